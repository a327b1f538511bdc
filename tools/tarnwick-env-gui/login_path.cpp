// What ~/.profile adds to PATH, replayed from the reach report's record of
// its assignments, split at the line that loads the export script.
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

namespace {

// One group of assignments replayed in turn: what stands before the PATH
// an assignment extends goes in front of what earlier ones put there, what
// stands after it behind; one that does not extend PATH starts it anew.
struct replay {
    std::vector<std::string> front, back;

    // True when the assignment does not extend PATH.
    bool assign(const std::vector<std::string> &pieces) {
        const auto ref = std::find_if(pieces.begin(), pieces.end(), is_path_reference);
        std::vector<std::string> next;
        for (auto p = pieces.begin(); p != ref; ++p)
            if (!p->empty()) next.push_back(*p);
        if (ref == pieces.end()) {
            front = std::move(next);
            back.clear();
            return true;
        }
        next.insert(next.end(), front.begin(), front.end());
        front = std::move(next);
        for (auto p = ref + 1; p != pieces.end(); ++p)
            if (!p->empty()) back.push_back(*p);
        return false;
    }
};

}  // namespace

profile_path read_profile_path(const std::string &reach_json, const std::string &home) {
    profile_path out;
    rapidjson::Document d;
    d.Parse(reach_json.c_str(), reach_json.size());
    if (d.HasParseError() || !d.IsObject()) return out;
    const std::string profile = home + "/.profile";
    // Where a login shell loads the script in ~/.profile: sh's reading
    // first, else bash's when ~/.profile is the file it picks.
    int loading_line = 0;
    for (const char *name : {"login-sh", "login-bash"}) {
        for (const auto &l : json_array(d, "loaders").GetArray())
            if (json_string(l, "loader") == name && json_int(l, "loads") != 0 &&
                json_string(l, "file") == profile) {
                loading_line = json_int(l, "line");
                break;
            }
        if (loading_line > 0) break;
    }
    out.loads = loading_line > 0;
    replay before, after;
    for (const auto &v : json_array(d, "vars").GetArray()) {
        if (json_string(v, "name") != "PATH") continue;
        for (const auto &a : json_array(v, "assigned").GetArray()) {
            if (json_string(a, "file") != profile) continue;
            const std::vector<std::string> pieces =
                split_entries(as_login_reads(json_string(a, "value"), home), ':');
            if (out.loads && json_int(a, "line") < loading_line) {
                before.assign(pieces);
                continue;
            }
            // PATH set anew after the script was loaded keeps nothing of
            // what came before.
            if (after.assign(pieces)) before = replay{};
        }
    }
    out.before_front = std::move(before.front);
    out.before_back = std::move(before.back);
    out.after_front = std::move(after.front);
    out.after_back = std::move(after.back);
    return out;
}
