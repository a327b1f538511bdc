// The inherited PATH as the hosts see it in the library's documents.
#include "path_reference.hpp"

#include "json_member.hpp"
#include "tarnwick_env.h"

bool is_path_reference(const std::string &entry) {
    // Only the whole entry counts: "$PATH/bin" is no reference.
    return entry == "$PATH" || entry == "${PATH}";
}

bool holds_path_reference(const std::string &path, char separator) {
    size_t from = 0;
    for (;;) {
        const size_t at = path.find(separator, from);
        // On the last entry at is npos, and substr cuts the huge length to what is left:
        // "/a:$PATH" is read as "/a", then "$PATH".
        if (is_path_reference(path.substr(from, at - from))) return true;
        if (at == std::string::npos) return false;
        from = at + 1;
    }
}

bool stores_whole_path(const char *json, char separator) {
    rapidjson::Document d;
    d.Parse(json);
    if (d.HasParseError() || !d.IsObject()) return false;
    for (const auto &c : json_array(d, "changes").GetArray()) {
        // The first change of PATH decides the result; later ones are not looked at.
        if (!env_name_is_path(json_string(c, "name").c_str())) continue;
        const auto old = c.FindMember("old"), now = c.FindMember("new");
        // A missing or null old value means no PATH was stored, so it was inherited whole.
        const bool stood_on_inherited = old == c.MemberEnd() || !old->value.IsString() ||
                                        holds_path_reference(json_string(c, "old"), separator);
        return stood_on_inherited && now != c.MemberEnd() && now->value.IsString() &&
               !holds_path_reference(json_string(c, "new"), separator);
    }
    return false;
}

std::vector<std::string> expand_path_references(const std::string &path, char separator,
                                                const std::vector<std::string> &inherited) {
    std::vector<std::string> out;
    // Without this the loop would give one empty entry for an empty value. Empty entries inside a
    // longer value are kept: "/a::/b" gives three.
    if (path.empty()) return out;
    size_t from = 0;
    for (;;) {
        const size_t at = path.find(separator, from);
        const std::string entry = path.substr(from, at - from);
        if (is_path_reference(entry))
            out.insert(out.end(), inherited.begin(), inherited.end());
        else
            out.push_back(entry);
        if (at == std::string::npos) return out;
        from = at + 1;
    }
}
