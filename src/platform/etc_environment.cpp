// Reader of the system-wide environment file (NAME=VALUE lines).  It reads
// and never writes the file, and interprets no escapes or references; lines
// are taken in 8191-byte pieces, as a fixed line buffer would give them.
#include "os.hpp"

#include <cstring>

#include "../util/ascii.hpp"
#include "../util/name_index.hpp"
#include "../util/text_buf.hpp"

namespace {
constexpr size_t k_line_buf = 8192;
constexpr size_t k_max_name = 255;
constexpr size_t k_max_value = 4095;

// Tests point this at fixtures; the library itself never changes it.
const char *g_etc_environment_path = "/etc/environment";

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
    return list.push(name, value, scope_info(scope_id::system).native_label);
}
}  // namespace

const char *etc_environment_path() noexcept {
    return g_etc_environment_path;
}

void set_etc_environment_path(const char *path) noexcept {
    g_etc_environment_path = path != nullptr ? path : "/etc/environment";
}

status parse_etc_environment(kv_list &list, char *why, size_t why_size) noexcept {
    file_contents file = read_whole_file(g_etc_environment_path);
    switch (file.outcome) {
        case status::missing:
        case status::not_regular:  // a FIFO or device is no file of settings
            return status::ok;
        case status::out_of_memory:
            return status::out_of_memory;
        default:  // ok, or a read error: what was read counts
            break;
    }
    // After a read error only the lines read whole count: a line cut short
    // could be a PATH missing its tail.
    const bool complete_only = file.outcome == status::read_error;
    char line[k_line_buf];
    bool ok = for_each_line_piece(file.text.get(), file.len, k_line_buf - 1, complete_only,
                                  [&](const char *piece, size_t len) {
                                      std::memcpy(line, piece, len);
                                      line[len] = '\0';
                                      return parse_line(line, list) == 0;
                                  });
    if (!ok) return status::out_of_memory;
    if (file.outcome == status::read_error) {
        read_failure_text(file, why, why_size);
        return status::read_error;
    }
    return status::ok;
}
