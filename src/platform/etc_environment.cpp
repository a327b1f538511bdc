// Reader of the system-wide environment file (NAME=VALUE lines).  It reads
// and never writes the file, and interprets no escapes or references; lines
// are taken in 8191-byte pieces, as a fixed line buffer would give them.
#include "os.hpp"

#include <cstring>
#include <string_view>

#include "../util/ascii.hpp"
#include "../util/shell_scan.hpp"

namespace {
constexpr size_t k_line_buf = 8192;
constexpr size_t k_max_name = 255;
constexpr size_t k_max_value = 4095;

// Tests point this at fixtures; the library itself never changes it.
const char *g_etc_environment_path = "/etc/environment";

// Parses one line (or one 8191-byte piece of a longer line).  Returns 0 when
// the line was used or ignored, -1 when its record could not be copied.
// This file is no shell's: a name is whatever stands before the first '='
// (blanks around it trimmed), "export" is part of it, and a value loses only
// its blanks, line ends and quotes around the whole of it.
int parse_line(std::string_view line, kv_list &list) noexcept {
    line = line.substr(0, line.find('\0'));  // a NUL byte ends the line
    const size_t eq = line.find('=');
    const std::string_view name = trim_blanks(line.substr(0, eq));
    const bool comment = !name.empty() && name.front() == '#';
    if (eq == std::string_view::npos || name.empty() || comment || name.size() > k_max_name)
        return 0;
    std::string_view value = line.substr(eq + 1);
    while (!value.empty() &&
           (is_blank(value.back()) || value.back() == '\r' || value.back() == '\n'))
        value.remove_suffix(1);
    value = strip_matching_quotes(trim_blanks(value)).substr(0, k_max_value);

    char name_copy[k_max_name + 1], value_copy[k_max_value + 1];
    std::memcpy(name_copy, name.data(), name.size());
    name_copy[name.size()] = '\0';
    std::memcpy(value_copy, value.data(), value.size());
    value_copy[value.size()] = '\0';
    return list.push(name_copy, value_copy, scope_info(scope_id::system).native_label);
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
    auto scan_piece = [&](const char *piece, size_t len) noexcept {
        return parse_line(std::string_view(piece, len), list) == 0;
    };
    bool ok =
        for_each_line_piece(file.text.get(), file.len, k_line_buf - 1, complete_only, scan_piece);
    if (!ok) return status::out_of_memory;
    if (file.outcome == status::read_error) {
        read_failure_text(file, why, why_size);
        return status::read_error;
    }
    return status::ok;
}
