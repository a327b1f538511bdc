// The changes document written with RapidJSON's writer, which escapes what
// JSON must and passes every other byte through.
#include "changes.hpp"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

// kind should be set or del; for del, changes_json leaves the value out.
host_edit host_edit::of_variable(op kind, const std::string &name, const std::string &value) {
    host_edit e;
    e.kind = kind;
    e.name = name;
    e.value = value;
    return e;
}

// An index given with path_del is kept in the edit but not written by changes_json.
host_edit host_edit::of_path(op kind, const std::string &entry, std::optional<int32_t> index) {
    host_edit e;
    e.kind = kind;
    e.entry = entry;
    e.index = index;
    return e;
}

host_edit host_edit::path_clean(bool all) {
    host_edit e;
    e.kind = op::path_clean;
    e.all = all;
    return e;
}

std::string changes_json(const std::vector<host_edit> &edits) {
    using op = host_edit::op;
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> w(out);
    auto text = [&w](const char *key, const std::string &s) {
        w.Key(key);
        // The explicit length carries a value past a zero byte, where a plain C string would end.
        w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    };
    // In the order of host_edit::op.
    static const char *const k_ops[] = {"set",      "del",       "path_add",
                                        "path_del", "path_move", "path_clean"};
    w.StartArray();
    for (const host_edit &e : edits) {
        w.StartObject();
        w.Key("op");
        // Indexes by the enum's value, so a new op needs its name at the same place in k_ops:
        // path_del is 3 and k_ops[3] is "path_del".
        w.String(k_ops[static_cast<int>(e.kind)]);
        switch (e.kind) {
            case op::set:
                text("name", e.name);
                text("value", e.value);
                break;
            case op::del:
                text("name", e.name);
                break;
            case op::path_add:
            case op::path_move:
                text("entry", e.entry);
                // Tests whether an index is there, not its value: 0 is written, and none leaves
                // the member out.
                if (e.index) {
                    w.Key("index");
                    w.Int(*e.index);
                }
                break;
            case op::path_del:
                text("entry", e.entry);
                break;
            case op::path_clean:
                // Left out when false, the library's default.
                if (e.all) {
                    w.Key("all");
                    w.Bool(true);
                }
                break;
        }
        w.EndObject();
    }
    w.EndArray();
    // Copied out with its size, before the buffer goes with this function; no edits give "[]".
    return std::string(out.GetString(), out.GetSize());
}
