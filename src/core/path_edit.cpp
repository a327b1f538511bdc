// PATH as a list: add an entry at a position, remove an entry, move an entry.
// A stored PATH may stand on the PATH the loading shell already has (the
// entry $PATH): edits of its own entries keep that reference where it is,
// and only an edit that must touch an inherited entry stores the whole PATH.
// Nothing here ever writes a PATH built from a list cut short by lack of
// memory.
#include "path_edit.hpp"

#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "../platform/os.hpp"
#include "internal.hpp"
#include "names.hpp"

namespace {

// One entry of the PATH an edit works on, as the listing shows it.
struct path_item {
    std::string_view text;
    int32_t ref = -1;          // -1: the stored value's own entry; else its reference's number
    size_t ordinal = 0;        // its place among the entries of that reference
    bool placeholder = false;  // a reference to an empty PATH: it holds its place, no position
};

// A stored PATH with each reference replaced by the inherited PATH's entries.
struct expanded_path {
    std::vector<path_item> items;
    std::vector<std::string_view> refs;  // each reference as spelled: $PATH or ${PATH}
    std::vector<size_t> ref_entries;     // how many entries each one stands for
};

// Calls f with every piece of text cut at sep, empty pieces included; an
// empty text has no piece.
template <typename F>
void for_each_piece(std::string_view text, char sep, F f) {
    if (text.empty()) return;
    for (size_t start = 0;;) {
        size_t end = sep != '\0' ? text.find(sep, start) : std::string_view::npos;
        f(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return;
        start = end + 1;
    }
}

expanded_path expand(std::string_view stored, std::string_view inherited, char sep) {
    expanded_path out;
    for_each_piece(stored, sep, [&](std::string_view piece) {
        if (!is_path_reference(piece.data(), piece.size())) {
            out.items.push_back({piece});
            return;
        }
        const int32_t ref = static_cast<int32_t>(out.refs.size());
        out.refs.push_back(piece);
        size_t n = 0;
        for_each_piece(inherited, sep, [&](std::string_view e) {
            out.items.push_back({e, ref, n++});
        });
        if (n == 0) out.items.push_back({piece, ref, 0, true});
        out.ref_entries.push_back(n);
    });
    return out;
}

size_t visible_count(const std::vector<path_item> &items) {
    size_t n = 0;
    for (const path_item &item : items) n += item.placeholder ? 0 : 1;
    return n;
}

size_t find_entry(const std::vector<path_item> &items, std::string_view entry) {
    for (size_t i = 0; i < items.size(); ++i)
        if (!items[i].placeholder && items[i].text == entry) return i;
    return items.size();
}

// Where an entry goes to stand at position k (counted over the entries
// shown, 0..n): the start, the end, or before the k-th shown entry.
size_t insertion_point(const std::vector<path_item> &items, size_t k) {
    if (k == 0) return 0;
    size_t seen = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].placeholder) continue;
        if (seen++ == k) return i;
    }
    return items.size();
}

int not_found(const char *entry) noexcept {
    env_set_error("PATH entry not found: '%s'", entry);
    return -1;
}

// Inserts entry at index (0..n; anything else appends), refusing a repeat.
int add_entry(std::vector<path_item> &items, const char *entry, int32_t index) {
    if (find_entry(items, entry) != items.size()) {
        env_set_error("refused: duplicate PATH entry '%s'", entry);
        return -1;
    }
    const size_t n = visible_count(items);
    const size_t k = index >= 0 && static_cast<size_t>(index) <= n ? static_cast<size_t>(index) : n;
    items.insert(items.begin() + static_cast<ptrdiff_t>(insertion_point(items, k)), {entry});
    return 0;
}

// Removes every entry equal to entry.
int del_entry(std::vector<path_item> &items, const char *entry) {
    size_t kept = 0;
    for (const path_item &item : items)
        if (item.placeholder || item.text != entry) items[kept++] = item;
    const bool removed = kept != items.size();
    items.resize(kept);
    return removed ? 0 : not_found(entry);
}

// Moves the first entry equal to entry to new_index (past the end: the end).
int move_entry(std::vector<path_item> &items, const char *entry, int32_t new_index) {
    const size_t i = find_entry(items, entry);
    if (i == items.size()) return not_found(entry);
    const path_item moved = items[i];
    items.erase(items.begin() + static_cast<ptrdiff_t>(i));
    const size_t rest = visible_count(items);
    const size_t t = static_cast<size_t>(new_index) < rest ? static_cast<size_t>(new_index) : rest;
    items.insert(items.begin() + static_cast<ptrdiff_t>(insertion_point(items, t)), moved);
    return 0;
}

// True when every reference still stands for the whole inherited PATH, in
// its order and in one piece, so that the stored form can keep it.
bool references_intact(const expanded_path &path) {
    std::vector<size_t> next(path.refs.size(), 0);
    std::vector<size_t> last_at(path.refs.size(), 0);
    for (size_t i = 0; i < path.items.size(); ++i) {
        const path_item &item = path.items[i];
        if (item.ref < 0) continue;
        const size_t r = static_cast<size_t>(item.ref);
        if (item.ordinal != next[r] || (next[r] > 0 && last_at[r] + 1 != i)) return false;
        ++next[r];
        last_at[r] = i;
    }
    for (size_t r = 0; r < path.refs.size(); ++r)
        if (next[r] != (path.ref_entries[r] == 0 ? 1 : path.ref_entries[r])) return false;
    return true;
}

// The PATH to store: the references kept where they stand when they are
// intact, else every entry as the listing shows it.
owned_str join_items(const expanded_path &path, char sep) {
    const bool keep_refs = references_intact(path);
    std::string out;
    bool first = true;
    for (const path_item &item : path.items) {
        std::string_view text = item.text;
        if (keep_refs && item.ref >= 0) {
            if (item.ordinal != 0) continue;
            text = path.refs[static_cast<size_t>(item.ref)];
        } else if (item.placeholder) {
            continue;
        }
        if (!first) out += sep;
        out += text;
        first = false;
    }
    return owned_str(env_strdup(out.c_str()));
}

// True when the entry names a directory, as the listing's "exists" says.
bool is_existing_dir(std::string_view entry) {
    return stat_path(std::string(entry).c_str()).is_dir;
}

// Takes out of path what a clean removes, and says what it did.
void clean_items(expanded_path &path, bool all, path_clean_report &report) {
    std::unordered_set<std::string_view> seen, relative;
    std::vector<bool> go(path.items.size(), false);
    size_t position = 0;
    for (size_t i = 0; i < path.items.size(); ++i) {
        const path_item &item = path.items[i];
        if (item.placeholder) continue;
        const size_t at = position++;
        const bool repeat = !seen.insert(item.text).second;
        if (item.text.empty() || item.text[0] != '/') {
            if (relative.insert(item.text).second) report.kept_relative.emplace_back(item.text);
            continue;
        }
        const bool exists = is_existing_dir(item.text);
        if (exists && !repeat) continue;
        const bool inherited = item.ref >= 0;
        if (inherited && !all) {
            ++report.inherited_left;
            continue;
        }
        go[i] = true;
        report.removed.push_back({at, std::string(item.text), exists, inherited});
    }
    size_t kept = 0;
    for (size_t i = 0; i < path.items.size(); ++i)
        if (!go[i]) path.items[kept++] = path.items[i];
    path.items.resize(kept);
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

bool is_path_reference(const char *entry, size_t len) noexcept {
    return (len == 5 && std::memcmp(entry, "$PATH", 5) == 0) ||
           (len == 7 && std::memcmp(entry, "${PATH}", 7) == 0);
}

bool holds_path_reference(const char *path) noexcept {
    bool found = false;
    for_each_piece(path, path_separator(), [&](std::string_view piece) {
        found = found || is_path_reference(piece.data(), piece.size());
    });
    return found;
}

int check_path_has_entries(const char *value) noexcept {
    const char sep = path_separator();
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
    return op == path_edit::add ? check_new_entry(entry, path_separator()) : 0;
}

int expand_path_entries(const char *path, const char *inherited, char sep, path_list &out,
                        std::vector<int32_t> &inherited_flags) noexcept {
    out.clear();
    inherited_flags.clear();
    try {
        const expanded_path expanded = expand(path, inherited != nullptr ? inherited : "", sep);
        for (const path_item &item : expanded.items) {
            if (item.placeholder) continue;
            if (out.push(item.text.data(), item.text.size(), "path") != 0) throw std::bad_alloc();
            inherited_flags.push_back(item.ref >= 0 ? 1 : 0);
        }
        return 0;
    } catch (const std::bad_alloc &) {
        out.clear();
        inherited_flags.clear();
        return fail_oom();
    }
}

int expand_path_text(const char *path, const char *inherited, char sep, owned_str &out) noexcept {
    path_list entries;
    std::vector<int32_t> flags;
    if (expand_path_entries(path, inherited, sep, entries, flags) != 0) return -1;
    out.reset(path_join(entries.items, entries.count, sep));
    return out != nullptr ? 0 : fail_oom();
}

namespace {

// The PATH to store from the edited entries, with the checks every edited
// PATH passes.  0, or -1 with the message.
int finish_edit(const expanded_path &expanded, char sep, owned_str &out) {
    owned_str joined = join_items(expanded, sep);
    if (joined == nullptr) return fail_oom();
    if (check_path_has_entries(joined.get()) != 0) return -1;
    if (check_value_length("PATH", joined.get()) != 0) return -1;
    out = static_cast<owned_str &&>(joined);
    return 0;
}

}  // namespace

int edited_path(const char *path, const char *inherited, const char *entry, path_edit op,
                int32_t index, owned_str &out) noexcept {
    out.reset();
    const char sep = path_separator();
    try {
        expanded_path expanded = expand(path, inherited != nullptr ? inherited : "", sep);
        int rc = op == path_edit::add   ? add_entry(expanded.items, entry, index)
                 : op == path_edit::del ? del_entry(expanded.items, entry)
                                        : move_entry(expanded.items, entry, index);
        if (rc != 0) return -1;
        return finish_edit(expanded, sep, out);
    } catch (const std::bad_alloc &) {
        return fail_oom();
    }
}

int cleaned_path(const char *path, const char *inherited, bool all, owned_str &out,
                 path_clean_report &report) noexcept {
    out.reset();
    const char sep = path_separator();
    try {
        report = path_clean_report{};
        expanded_path expanded = expand(path, inherited != nullptr ? inherited : "", sep);
        clean_items(expanded, all, report);
        return report.removed.empty() ? 0 : finish_edit(expanded, sep, out);
    } catch (const std::bad_alloc &) {
        return fail_oom();
    }
}
