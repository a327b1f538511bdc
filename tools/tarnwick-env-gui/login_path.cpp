// The entries ~/.profile puts in front of PATH, replayed from the reach
// report's record of its assignments.
#include "login_path.hpp"

#include <rapidjson/document.h>
#include <algorithm>

#include "library_text.hpp"
#include "path_reference.hpp"

namespace {

// A value as a start-up file writes it, as the library reads it for the
// listing: quotes around the whole value removed, $HOME and ${HOME} (the
// plain one only before '/', ':' or the end) read as the home directory.
std::string as_login_reads(const std::string &written, const std::string &home) {
    std::string value = written;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    std::string out;
    for (size_t i = 0; i < value.size();) {
        if (value.compare(i, 7, "${HOME}") == 0) {
            out += home;
            i += 7;
        } else if (value.compare(i, 5, "$HOME") == 0 &&
                   (i + 5 == value.size() || value[i + 5] == '/' || value[i + 5] == ':')) {
            out += home;
            i += 5;
        } else {
            out += value[i++];
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> login_prepends(const std::string &reach_json, const std::string &home) {
    rapidjson::Document d;
    d.Parse(reach_json.c_str(), reach_json.size());
    if (d.HasParseError() || !d.IsObject()) return {};
    const std::string profile = home + "/.profile";
    // Each assignment in turn: what stands before the PATH it extends goes
    // in front of what earlier ones put there; one that does not extend
    // PATH starts it anew.
    std::vector<std::string> before;
    for (const auto &v : json_array(d, "vars").GetArray()) {
        if (json_string(v, "name") != "PATH") continue;
        for (const auto &a : json_array(v, "assigned").GetArray()) {
            if (json_string(a, "file") != profile) continue;
            const std::vector<std::string> pieces =
                split_entries(as_login_reads(json_string(a, "value"), home), ':');
            const auto ref = std::find_if(pieces.begin(), pieces.end(), is_path_reference);
            std::vector<std::string> next;
            for (auto p = pieces.begin(); p != ref; ++p)
                if (!p->empty()) next.push_back(*p);
            if (ref != pieces.end()) next.insert(next.end(), before.begin(), before.end());
            before = std::move(next);
        }
    }
    return before;
}
