#include "formats.hpp"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

using json_out = rapidjson::Writer<rapidjson::StringBuffer>;

// Strings go with their length and unchecked, so bytes that are not UTF-8
// pass through as the library's own writer passes them.
void put(json_out &w, const std::string &s) {
    w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
}

void put(json_out &w, const char *key, const std::string &s) {
    w.Key(key);
    put(w, s);
}

}  // namespace

tool_edit set_edit(const std::string &name, const std::string &value) {
    return tool_edit{"set", name, value, std::nullopt};
}

tool_edit del_edit(const std::string &name) {
    return tool_edit{"del", name, "", std::nullopt};
}

std::string changes_json(const std::vector<tool_edit> &edits) {
    rapidjson::StringBuffer buf;
    json_out w(buf);
    w.StartArray();
    for (const tool_edit &e : edits) {
        const std::string op = e.op;
        w.StartObject();
        put(w, "op", op);
        const bool path = op.rfind("path_", 0) == 0;
        put(w, path ? "entry" : "name", e.subject);
        if (op == "set") put(w, "value", e.value);
        if (e.index) {
            w.Key("index");
            w.Int(*e.index);
        }
        w.EndObject();
    }
    w.EndArray();
    return std::string(buf.GetString(), buf.GetSize());
}
