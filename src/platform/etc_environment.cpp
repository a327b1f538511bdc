// Reader of the system-wide environment file (NAME=VALUE lines).  It reads
// and never writes the file, interprets no escapes or references, and works
// in fixed buffers: memory is taken only for the copies put into the list.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "../core/internal.hpp"

namespace {
constexpr size_t k_line_buf = 8192;
constexpr size_t k_max_name = 255;
constexpr size_t k_max_value = 4095;

// Tests point this at fixtures; the library itself never changes it.
const char *g_etc_environment_path = "/etc/environment";

bool is_blank(char c) noexcept {
    return c == ' ' || c == '\t';
}

// Parses one line (or one 8191-byte piece of a longer line).  Returns 0 when
// the line was used or ignored, -1 when its record could not be copied.
int parse_line(char *line, kv_list &list) noexcept {
    char *p = line;
    while (is_blank(*p)) ++p;
    if (*p == '\0' || *p == '\n' || *p == '#') return 0;
    char *eq = std::strchr(p, '=');
    if (eq == nullptr) return 0;

    char *name_end = eq;
    while (name_end > p && is_blank(name_end[-1])) --name_end;
    size_t name_len = static_cast<size_t>(name_end - p);
    if (name_len == 0 || name_len > k_max_name) return 0;
    char name[k_max_name + 1];
    std::memcpy(name, p, name_len);
    name[name_len] = '\0';

    char *value = eq + 1;
    while (is_blank(*value)) ++value;
    char *value_end = value + std::strlen(value);
    while (value_end > value &&
           (is_blank(value_end[-1]) || value_end[-1] == '\r' || value_end[-1] == '\n'))
        --value_end;
    size_t value_len = static_cast<size_t>(value_end - value);
    if (value_len > 1 && value[0] == value_end[-1] && (value[0] == '"' || value[0] == '\'')) {
        ++value;
        value_len -= 2;
    }
    if (value_len > k_max_value) value_len = k_max_value;
    value[value_len] = '\0';
    return list.push(name, value, "etc-environment");
}
}  // namespace

const char *etc_environment_path() noexcept {
    return g_etc_environment_path;
}

void set_etc_environment_path(const char *path) noexcept {
    g_etc_environment_path = path != nullptr ? path : "/etc/environment";
}

int parse_etc_environment(kv_list &list) noexcept {
    FILE *f = std::fopen(g_etc_environment_path, "r");
    // A missing or unreadable file simply has no variables; a file that could
    // not be opened for want of memory must not look empty.
    if (f == nullptr) return errno == ENOMEM ? -1 : 0;
    char line[k_line_buf];
    int rc = 0;
    while (rc == 0 && std::fgets(line, sizeof line, f) != nullptr) rc = parse_line(line, list);
    std::fclose(f);
    return rc;
}
