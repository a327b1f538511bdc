// THROWAWAY stand-in for the batch functions, so the tool's commands can be
// built and tested before the real ones are merged.  Not for main.
#include "apply.hpp"

#include <rapidjson/document.h>

#include <string>
#include <utility>
#include <vector>

#include "change.hpp"
#include "internal.hpp"
#include "json.hpp"
#include "merged_view.hpp"
#include "names.hpp"
#include "path_edit.hpp"
#include "store.hpp"

namespace {

struct edit {
    std::string op, name, value;
    int index = -1;
};
using vars = std::vector<std::pair<std::string, std::string>>;

int fail_change(size_t n) {
    std::string m = env_last_error();
    env_set_error("change %zu: %s", n, m.c_str());
    return -1;
}

int parse(const char *json, std::vector<edit> &out) {
    rapidjson::Document d;
    d.Parse(json != nullptr ? json : "");
    if (d.HasParseError() || !d.IsArray()) {
        env_set_error("changes must be a JSON array of edits");
        return -1;
    }
    for (auto &v : d.GetArray()) {
        edit e;
        auto s = [&](const char *k) {
            auto it = v.FindMember(k);
            return it != v.MemberEnd() && it->value.IsString()
                       ? std::string(it->value.GetString(), it->value.GetStringLength())
                       : std::string();
        };
        e.op = s("op");
        e.name = s("name");
        e.value = s("value");
        if (e.op.rfind("path", 0) == 0) e.name = s("entry");
        auto it = v.FindMember("index");
        if (it != v.MemberEnd() && it->value.IsInt()) e.index = it->value.GetInt();
        out.push_back(e);
    }
    return 0;
}

vars::iterator find(vars &vs, const std::string &name) {
    for (auto it = vs.begin(); it != vs.end(); ++it)
        if (env_name_casecmp(it->first.c_str(), name.c_str()) == 0) return it;
    return vs.end();
}

void upsert(vars &vs, const std::string &name, const std::string &value) {
    auto it = find(vs, name);
    if (it != vs.end())
        it->second = value;
    else
        vs.emplace_back(name, value);
}

int path_op(vars &vs, const std::string &start, const edit &e) {
    auto it = find(vs, "PATH");
    std::string text = it != vs.end() ? it->second : start;
    std::vector<std::string> l;
    size_t from = 0;
    for (size_t at; (at = text.find(':', from)) != std::string::npos; from = at + 1)
        l.push_back(text.substr(from, at - from));
    l.push_back(text.substr(from));
    size_t i = 0;
    while (i < l.size() && l[i] != e.name) ++i;
    if (e.op == "path_add") {
        if (e.name.empty() || e.name[0] != '/') {
            env_set_error("refused: PATH entry '%s' is not an absolute path", e.name.c_str());
            return -1;
        }
        if (i != l.size()) {
            env_set_error("refused: duplicate PATH entry '%s'", e.name.c_str());
            return -1;
        }
        size_t k = e.index >= 0 && static_cast<size_t>(e.index) <= l.size() ? e.index : l.size();
        l.insert(l.begin() + k, e.name);
    } else {
        if (i == l.size()) {
            env_set_error("PATH entry not found: '%s'", e.name.c_str());
            return -1;
        }
        if (e.op == "path_del") {
            std::vector<std::string> kept;
            for (auto &x : l)
                if (x != e.name) kept.push_back(x);
            l = kept;
        } else {
            l.erase(l.begin() + i);
            size_t t = static_cast<size_t>(e.index) < l.size() ? e.index : l.size();
            l.insert(l.begin() + t, e.name);
        }
    }
    std::string joined;
    for (size_t k = 0; k < l.size(); ++k) joined += (k ? ":" : "") + l[k];
    if (check_path_has_entries(joined.c_str()) != 0) return -1;
    upsert(vs, "PATH", joined);
    return 0;
}

int one(scope_id scope, vars &vs, const std::string &start, const edit &e) {
    if (e.op == "set") {
        if (env_validate_name(e.name.c_str()) != 0) return -1;
        if (env_name_is_path(e.name.c_str()) && check_path_has_entries(e.value.c_str()) != 0)
            return -1;
        if (check_value_length(e.name.c_str(), e.value.c_str()) != 0) return -1;
        upsert(vs, e.name, e.value);
        return 0;
    }
    if (e.op == "del") {
        if (env_validate_name(e.name.c_str()) != 0) return -1;
        if (env_name_is_protected(e.name.c_str())) {
            env_set_error(
                "refused: '%s' is a protected name (PATH/SystemRoot/WINDIR/TEMP/TMP) — "
                "deleting bricks shells",
                e.name.c_str());
            return -1;
        }
        vars kept;
        for (auto &x : vs)
            if (env_name_casecmp(x.first.c_str(), e.name.c_str()) != 0) kept.push_back(x);
        if (kept.size() == vs.size()) {
            env_set_error("variable '%s' not found in %s store", e.name.c_str(),
                          scope_info(scope).name);
            return -1;
        }
        vs = kept;
        return 0;
    }
    if (e.op == "path_add" || e.op == "path_del" || e.op == "path_move")
        return path_op(vs, start, e);
    env_set_error("unknown op '%s'", e.op.c_str());
    return -1;
}

int simulate(scope_id scope, const kv_list &store, const std::vector<edit> &edits, vars &vs) {
    for (size_t i = 0; i < store.count; ++i) upsert(vs, store.items[i].name, store.items[i].value);
    char *raw = nullptr;
    std::string start;
    if (logical_path(scope, store, &raw) == 0) start = raw;
    std::free(raw);
    for (size_t i = 0; i < edits.size(); ++i)
        if (one(scope, vs, start, edits[i]) != 0) return fail_change(i + 1);
    return 0;
}

}  // namespace

int apply_changes(scope_id scope, const char *changes_json) noexcept {
    std::vector<edit> edits;
    if (parse(changes_json, edits) != 0) return -1;
    if (edits.empty()) return 0;
    store_change change;
    if (open_change(change, scope, damaged_store::refuse) != 0) return -1;
    vars after;
    if (simulate(scope, change.store, edits, after) != 0) return -1;
    std::vector<store_edit> list;
    bool path = false;
    for (const edit &e : edits) {
        if (e.op == "set") list.push_back({store_edit::kind::set, e.name.c_str(), e.value.c_str()});
        if (e.op == "del") list.push_back({store_edit::kind::del, e.name.c_str()});
        path = path || e.op.rfind("path", 0) == 0;
    }
    if (path) list.push_back({store_edit::kind::set, "PATH", find(after, "PATH")->second.c_str()});
    return commit_change(change, list.data(), list.size());
}

char *preview_changes(scope_id scope, const char *changes_json) noexcept {
    std::vector<edit> edits;
    if (parse(changes_json, edits) != 0) return nullptr;
    kv_list store;
    status st = store_load(open_context(scope), store);
    if (st != status::ok && st != status::missing) return nullptr;
    vars before, after;
    for (size_t i = 0; i < store.count; ++i)
        upsert(before, store.items[i].name, store.items[i].value);
    if (simulate(scope, store, edits, after) != 0) return nullptr;
    json_writer w(json_writer::style::compact);
    w.begin_object();
    w.key("scope");
    w.string(scope_info(scope).name);
    w.key("changes");
    w.begin_array();
    auto record = [&](const std::string &n, const char *change, const std::string *o,
                      const std::string *nw) {
        w.begin_object();
        w.key("name");
        w.string(n.c_str(), n.size());
        w.key("change");
        w.string(change);
        w.key("old");
        o ? w.string(o->c_str(), o->size()) : w.null();
        w.key("new");
        nw ? w.string(nw->c_str(), nw->size()) : w.null();
        w.end_object();
    };
    for (auto &a : after) {
        auto b = find(before, a.first);
        if (b == before.end())
            record(a.first, "added", nullptr, &a.second);
        else if (b->second != a.second)
            record(a.first, "changed", &b->second, &a.second);
    }
    for (auto &b : before)
        if (find(after, b.first) == after.end()) record(b.first, "removed", &b.second, nullptr);
    w.end_array();
    w.end_object();
    return w.finish(nullptr, "failed to build the preview");
}
