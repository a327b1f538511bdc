// Linking a scope's session file for the desktop session.
#include "session_link.hpp"

#include <rapidjson/document.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "escape.hpp"
#include "json_member.hpp"
#include "take.hpp"

namespace {

// The session file and the path to link it as, from the scope's reach report.
bool find_session_paths(const char *scope, session_link_result &r) {
    const std::string text = take(env_reach(scope));
    if (text.empty()) {
        r.message = env_last_error();
        return false;
    }
    rapidjson::Document d;
    d.Parse(text.c_str(), text.size());
    if (d.HasParseError() || !d.IsObject()) return false;
    r.file = json_string(d, "session_file");
    for (const auto &l : json_array(d, "loaders").GetArray())
        if (json_string(l, "loader") == "session") r.link = json_string(l, "add");
    if (r.file.empty() || r.link.empty())
        r.message = "cannot find where the session reads its environment (is HOME set?)";
    return r.message.empty();
}

// True when path is $HOME or lies under it, and that home is not root's:
// what lies in root's home only root can change.
bool lies_in_home(const std::string &path) {
    const char *home = std::getenv("HOME");
    struct stat st;
    if (home == nullptr || home[0] == '\0' || ::stat(home, &st) != 0 || st.st_uid == 0)
        return false;
    std::string dir(home);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (dir == "/") return false;  // a home of / would be every path
    return path == dir || (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
                           path[dir.size()] == '/');
}

}  // namespace

bool hands_everyone_a_home_file(const std::string &generated, const std::string &where) {
    return !generated.empty() && !where.empty() && lies_in_home(generated) && !lies_in_home(where);
}

session_link_result enable_session(const char *scope) {
    session_link_result r;
    // The session file is written first, so the link made below never
    // points at a file that is not there yet.
    if (!env_regenerate(scope)) {
        r.message = env_last_error();
        return r;
    }
    if (!find_session_paths(scope, r)) return r;
    if (hands_everyone_a_home_file(r.file, r.link)) {
        r.message = "not linking " + escaped(r.link) + " to " + escaped(r.file) +
                    ": every user's session, root's too, would read a file in a home that its "
                    "owner can write";
        return r;
    }
    char target[PATH_MAX];
    const ssize_t n = ::readlink(r.link.c_str(), target, sizeof target - 1);
    if (n >= 0 && r.file == std::string(target, static_cast<size_t>(n))) {
        r.what = session_link_result::outcome::already;
        return r;
    }
    struct stat st;
    if (n >= 0 || ::lstat(r.link.c_str(), &st) == 0) {
        r.message = escaped(r.link) + " exists and is not a link to " + escaped(r.file) +
                    "; not replacing it";
        return r;
    }
    const std::string dir = r.link.substr(0, r.link.rfind('/'));
    if (env_mkdir_p(dir.c_str()) != 0 || ::symlink(r.file.c_str(), r.link.c_str()) != 0) {
        r.message = "cannot link " + escaped(r.link) + ": " + std::strerror(errno);
        return r;
    }
    r.what = session_link_result::outcome::linked;
    return r;
}

std::string link_command(const std::string &file, const std::string &link) {
    return "ln -s " + pasteable(shell_quoted(file)) + " " + pasteable(shell_quoted(link));
}
