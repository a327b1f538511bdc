// Variable lists (env_kv) and PATH entry lists: growth by doubling, lookup by
// case-insensitive name, and the split and join of PATH texts.  Nothing here
// writes the error slot; callers word their own failures.
#include "lists.hpp"

#include <cstdint>
#include <cstring>

namespace {

// Keeps growing heap arrays of variables and PATH entries, finds a variable by linear scan, and
// cuts PATH text into entries and joins them again. The push functions make room first, then copy
// or take over the strings, and raise the count only with a complete record, so the free functions
// can walk the first count records. A variable's source is either a heap copy or the static
// k_overlay_label, and kv_record_free is the one release that tells them apart.
char *dup_bytes(const char *s, size_t len) noexcept {
    char *copy = static_cast<char *>(std::malloc(len + 1));
    if (copy == nullptr) return nullptr;
    if (len > 0) std::memcpy(copy, s, len);
    copy[len] = '\0';
    return copy;
}

}  // namespace

extern "C" {

// All three strings are copied before a record is written, so a failed push leaves the count and
// records as they were, though the array may already have grown and moved.
int env_kv_push(env_kv **list, size_t *count, size_t *cap, const char *name, const char *value,
                const char *source) {
    if (list == nullptr || count == nullptr || cap == nullptr) return -1;
    if (*count >= *cap && !grow_array(list, cap)) return -1;
    char *n = env_strdup(name);
    char *v = env_strdup(value);
    char *s = env_strdup(source);
    // env_strdup turns a null text into "", so a null here means memory ran out; free ignores
    // nulls, so this releases whichever copies succeeded.
    if (n == nullptr || v == nullptr || s == nullptr) {
        std::free(n);
        std::free(v);
        std::free(s);
        return -1;
    }
    (*list)[*count] = env_kv{n, v, s};
    ++*count;
    return 0;
}

// The first match wins. The result points into the array itself, so a later push that moves the
// array leaves it dangling.
env_kv *env_kv_find(const env_kv *list, size_t count, const char *name) {
    if (list == nullptr || name == nullptr) return nullptr;
    for (size_t i = 0; i < count; ++i)
        if (env_name_casecmp(list[i].name, name) == 0) return const_cast<env_kv *>(&list[i]);
    return nullptr;
}

void env_kv_free_all(env_kv *list, size_t count) {
    if (list == nullptr) return;
    for (size_t i = 0; i < count; ++i) {
        std::free(list[i].name);
        std::free(list[i].value);
        std::free(list[i].source);
    }
    std::free(list);
}

}  // extern "C"

void kv_list::release_to(env_kv **list_out, size_t *count_out) noexcept {
    *list_out = items;
    *count_out = count;
    // With items null and count 0 the destructor finds nothing to release, so the caller is the
    // only owner.
    items = nullptr;
    count = cap = 0;
}

const char k_overlay_label[] = "overlay";

void kv_record_free(env_kv &rec) noexcept {
    std::free(rec.name);
    std::free(rec.value);
    // The test is on the address, not the text: a heap copy that reads "overlay" is still freed.
    if (rec.source != k_overlay_label) std::free(rec.source);
    rec = env_kv{nullptr, nullptr, nullptr};
}

void kv_records_free(env_kv *list, size_t count) {
    if (list == nullptr) return;
    for (size_t i = 0; i < count; ++i) kv_record_free(list[i]);
    std::free(list);
}

int kv_list::push_owned(char *name, char *value, const char *source) noexcept {
    char *s = nullptr;
    // s stays null unless there is both room and a label, so either failure falls through to the
    // frees below. The caller gives up name and value whatever the result.
    if ((count < cap || grow_array(&items, &cap)) &&
        (s = source == k_overlay_label ? const_cast<char *>(k_overlay_label)
                                       : env_strdup(source)) != nullptr) {
        items[count++] = env_kv{name, value, s};
        return 0;
    }
    std::free(name);
    std::free(value);
    return -1;
}

int kv_list::adopt(env_kv rec) noexcept {
    if (count < cap || grow_array(&items, &cap)) {
        items[count++] = rec;
        return 0;
    }
    // rec may carry the static label as its source, which a plain free of all three strings would
    // break on.
    kv_record_free(rec);
    return -1;
}

void path_entries_free(path_entry *list, size_t count) {
    if (list == nullptr) return;
    for (size_t i = 0; i < count; ++i) {
        std::free(list[i].entry);
        std::free(list[i].source);
    }
    std::free(list);
}

// entry_len bounds the copy, so entry needs no NUL after it: path_split passes slices of a longer
// text.
int path_list::push(const char *entry, size_t entry_len, const char *source) noexcept {
    if (count >= cap && !grow_array(&items, &cap)) return -1;
    char *e = dup_bytes(entry, entry_len);
    char *s = env_strdup(source);
    if (e == nullptr || s == nullptr) {
        std::free(e);
        std::free(s);
        return -1;
    }
    items[count++] = path_entry{e, 0, 0, s};
    return 0;
}

// With ':' as sep, "/a::/b" gives "/a", "" and "/b", and "/a:" gives "/a" and ""; null or empty
// text gives no entries at all.
int path_split(const char *text, char sep, path_list &out) noexcept {
    out.clear();
    if (text == nullptr || text[0] == '\0') return 0;
    const char *start = text;
    for (;;) {
        // A NUL separator would match the terminator itself: no cut at all.
        const char *end = sep != '\0' ? std::strchr(start, sep) : nullptr;
        size_t len = end != nullptr ? static_cast<size_t>(end - start) : std::strlen(start);
        if (out.push(start, len, "path") != 0) {
            out.clear();
            return -1;
        }
        if (end == nullptr) return 0;
        start = end + 1;
    }
}

// A null entry joins as an empty one. For "/a", "" and "/b" total starts at 3 and gains 2, 0 and
// 2, making 7 bytes: six for "/a::/b" and one for the NUL.
char *path_join(const path_entry *list, size_t count, char sep) noexcept {
    if (count == 0 || list == nullptr) return env_strdup("");
    // count - 1 separators plus the NUL: one byte per record.
    size_t total = count;
    for (size_t i = 0; i < count; ++i) {
        size_t len = list[i].entry != nullptr ? std::strlen(list[i].entry) : 0;
        // An unsigned sum that wraps comes out smaller than it was; going on would allocate too
        // little for the copies below.
        if (total + len < total) return nullptr;
        total += len;
    }
    char *out = static_cast<char *>(std::malloc(total));
    if (out == nullptr) return nullptr;
    char *p = out;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) *p++ = sep;
        if (list[i].entry != nullptr) {
            size_t len = std::strlen(list[i].entry);
            std::memcpy(p, list[i].entry, len);
            p += len;
        }
    }
    *p = '\0';
    return out;
}

size_t kv_text_bytes(const env_kv *list, size_t count) noexcept {
    size_t bytes = 0;
    for (size_t i = 0; i < count; ++i)
        bytes += std::strlen(list[i].name) + std::strlen(list[i].value);
    return bytes;
}

const char *kv_name_key(const void *items, size_t i) noexcept {
    return static_cast<const env_kv *>(items)[i].name;
}

const char *path_entry_key(const void *items, size_t i) noexcept {
    return static_cast<const path_entry *>(items)[i].entry;
}
