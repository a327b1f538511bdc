// The PATH a login gets, from the ENV_PATH line of /etc/login.defs (as login
// and su set it), for a PATH edit in a scope that has no PATH yet: starting
// from nothing would leave shells unable to find ls.
#include "os.hpp"

#include <cstring>

#include "../util/ascii.hpp"
#include "../util/name_index.hpp"
#include "../util/text_buf.hpp"

namespace {

// What login itself falls back to.
constexpr const char k_default_login_path[] = "/usr/local/bin:/usr/bin:/bin";
constexpr size_t k_line_max = 4095;

// Tests point this at fixtures; the library itself never changes it.
const char *g_login_defs_path = "/etc/login.defs";

}  // namespace

const char *login_defs_path() noexcept {
    return g_login_defs_path;
}

void set_login_defs_path(const char *path) noexcept {
    g_login_defs_path = path != nullptr ? path : "/etc/login.defs";
}

int login_path(owned_str &out) noexcept {
    out.reset();
    file_contents file = read_whole_file(g_login_defs_path);
    if (file.outcome == status::out_of_memory) return fail_oom();
    if (file.outcome == status::read_error) {
        char why[256];
        env_set_error("cannot read /etc/login.defs: %s", read_failure_text(file, why, sizeof why));
        return -1;
    }
    // "ENV_PATH <blanks> [PATH=]value"; like login, the last such line counts.
    const char *value = k_default_login_path;
    size_t value_len = sizeof k_default_login_path - 1;
    if (file.outcome == status::ok) {
        for_each_line_piece(
            file.text.get(), file.len, k_line_max, false, [&](const char *line, size_t len) {
                const char *p = line, *end = line + len;
                while (end > p && (end[-1] == '\n' || end[-1] == '\r' || is_blank(end[-1]))) --end;
                while (p < end && is_blank(*p)) ++p;
                if (end - p < 9 || std::memcmp(p, "ENV_PATH", 8) != 0 || !is_blank(p[8]))
                    return true;
                p += 8;
                while (p < end && is_blank(*p)) ++p;
                if (end - p >= 5 && std::memcmp(p, "PATH=", 5) == 0) p += 5;
                if (p < end && std::memchr(p, '\0', end - p) == nullptr) {
                    value = p;
                    value_len = static_cast<size_t>(end - p);
                }
                return true;
            });
    }
    char *copy = static_cast<char *>(std::malloc(value_len + 1));
    if (copy == nullptr) return fail_oom();
    std::memcpy(copy, value, value_len);
    copy[value_len] = '\0';
    out.reset(copy);
    return 0;
}
