// PATH as a list: add an entry at a position, remove an entry, move an entry.
// Each edit reads the effective PATH and writes the new one within one hold
// of the data-directory lock, and never writes a PATH built from a list cut
// short by lack of memory.
#include "path_edit.hpp"

#include <algorithm>
#include <cstring>

#include "internal.hpp"
#include "names.hpp"

namespace {

size_t find_entry(const path_list &l, const char *entry, size_t from = 0) noexcept {
    for (size_t i = from; i < l.count; ++i)
        if (env_plat_path_eq(l.items[i].entry, entry)) return i;
    return l.count;
}

int not_found(const char *entry) noexcept {
    env_set_error("PATH entry not found: '%s'", entry);
    return -1;
}

// Inserts entry at index (0..n; anything else appends), refusing a repeat.
int add_entry(path_list &l, const char *entry, int32_t index) noexcept {
    if (find_entry(l, entry) != l.count) {
        env_set_error("refused: duplicate PATH entry '%s'", entry);
        return -1;
    }
    size_t n = l.count;
    size_t k = index >= 0 && static_cast<size_t>(index) <= n ? static_cast<size_t>(index) : n;
    if (l.push(entry, std::strlen(entry), "overlay") != 0) return fail_oom();
    std::rotate(l.items + k, l.items + n, l.items + n + 1);
    return 0;
}

// Removes every entry equal to entry.
int del_entry(path_list &l, const char *entry) noexcept {
    size_t kept = 0;
    for (size_t i = 0; i < l.count; ++i) {
        if (env_plat_path_eq(l.items[i].entry, entry)) {
            std::free(l.items[i].entry);
            std::free(l.items[i].source);
        } else {
            l.items[kept++] = l.items[i];
        }
    }
    bool removed = kept != l.count;
    l.count = kept;
    return removed ? 0 : not_found(entry);
}

// Moves the first entry equal to entry to new_index (past the end: the end).
int move_entry(path_list &l, const char *entry, int32_t new_index) noexcept {
    size_t i = find_entry(l, entry);
    if (i == l.count) return not_found(entry);
    size_t t =
        static_cast<size_t>(new_index) < l.count ? static_cast<size_t>(new_index) : l.count - 1;
    if (i < t)
        std::rotate(l.items + i, l.items + i + 1, l.items + t + 1);
    else
        std::rotate(l.items + t, l.items + i, l.items + i + 1);
    return 0;
}

// An entry to add must name one directory wherever the shell stands: a
// relative one makes every command depend on the current directory, and
// one holding the separator would become two entries that no later edit
// could name.
int check_new_entry(const char *entry, char sep) noexcept {
    if (entry[0] != '/') {
        env_set_error("refused: PATH entry '%s' is not an absolute path", entry);
        return -1;
    }
    if (std::strchr(entry, sep) != nullptr) {
        env_set_error("refused: PATH entry '%s' holds the separator '%c'", entry, sep);
        return -1;
    }
    return 0;
}

}  // namespace

int check_path_has_entries(const char *value) noexcept {
    const char sep = env_plat_path_sep();
    for (const char *p = value; *p != '\0'; ++p)
        if (*p != sep) return 0;
    env_set_error("refused: PATH would have no entries — an empty PATH bricks shells");
    return -1;
}

int check_path_edit(const char *entry, path_edit op, int32_t index) noexcept {
    if (entry == nullptr || entry[0] == '\0') {
        env_set_error("empty PATH entry");
        return -1;
    }
    if (op == path_edit::move && index < 0) {
        env_set_error("new_index must be >= 0");
        return -1;
    }
    return op == path_edit::add ? check_new_entry(entry, env_plat_path_sep()) : 0;
}

int edited_path(const char *path, const char *entry, path_edit op, int32_t index,
                owned_str &out) noexcept {
    out.reset();
    const char sep = env_plat_path_sep();
    path_list entries;
    if (path_split(path, sep, entries) != 0) return fail_oom();
    int rc = op == path_edit::add   ? add_entry(entries, entry, index)
             : op == path_edit::del ? del_entry(entries, entry)
                                    : move_entry(entries, entry, index);
    if (rc != 0) return -1;
    owned_str joined(path_join(entries.items, entries.count, sep));
    if (joined == nullptr) return fail_oom();
    if (check_path_has_entries(joined.get()) != 0) return -1;
    if (check_value_length("PATH", joined.get()) != 0) return -1;
    out = static_cast<owned_str &&>(joined);
    return 0;
}

bool is_path_reference(const char *entry, size_t len) noexcept {
    return (len == 5 && std::memcmp(entry, "$PATH", 5) == 0) ||
           (len == 7 && std::memcmp(entry, "${PATH}", 7) == 0);
}
