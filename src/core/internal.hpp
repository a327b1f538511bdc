// Declarations shared inside the library: the lock, owning helpers and the
// variable and PATH lists.  Not installed; nothing here is exported (the
// build hides every symbol that the public header does not declare).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>

#include "../tarnwick_env.h"

// ---- Frame ---------------------------------------------------------------

// Serialises the public operations within one process; also guards
// g_backup_seq.  Non-recursive: a public operation never calls another.
extern std::mutex g_mu;

struct free_deleter {
    void operator()(void *p) const noexcept { std::free(p); }
};
// A malloc'd string owned by one scope.
using owned_str = std::unique_ptr<char, free_deleter>;

// Sets "out of memory" and returns -1, for the many places that report it.
int fail_oom() noexcept;

// Outcome of an internal step that must tell its callers more than 0 / -1.
enum class status {
    ok,
    missing,        // the file does not exist: an empty store, say
    damaged,        // the file was read whole but does not parse or has the wrong shape
    read_error,     // the file could not be opened, read whole, or is no regular file
    out_of_memory,  // never to be mistaken for a shorter result
    failed,         // any other failure; the message is in the slot
};

// A growing malloc'd text; append() gives false once memory runs out.
struct text_buf {
    char *data = nullptr;
    size_t len = 0;
    size_t cap = 0;

    text_buf() = default;
    text_buf(const text_buf &) = delete;
    text_buf &operator=(const text_buf &) = delete;
    ~text_buf() { std::free(data); }

    // Makes room for extra more bytes plus a NUL, growing to twice what is needed.
    bool reserve(size_t extra) noexcept;
    bool append(const char *s, size_t n) noexcept;
    bool append(const char *s) noexcept;
    bool append(char c) noexcept { return append(&c, 1); }
    void clear() noexcept {
        len = 0;
        if (data != nullptr) data[0] = '\0';
    }
};

// The clock behind every time stamp (export scripts, backups).  Tests may
// replace it to get fixed texts.
extern time_t (*g_clock)(time_t *);

// t in UTC with a strftime format, into out; "" when it cannot be formatted.
void format_utc(time_t t, const char *format, char *out, size_t size) noexcept;

// Buffer size for data-directory and file paths inside the library.
constexpr size_t k_path_buf = 8192;

// ---- Lists -----------------------------------------------------------------

// A malloc'd array of records with a count and a capacity, owned by one
// scope; release frees the first count records and then the array.
template <typename T, void (*release)(T *, size_t)>
struct owned_array {
    T *items = nullptr;
    size_t count = 0;
    size_t cap = 0;

    owned_array() = default;
    owned_array(const owned_array &) = delete;
    owned_array &operator=(const owned_array &) = delete;
    owned_array(owned_array &&other) noexcept { *this = static_cast<owned_array &&>(other); }
    owned_array &operator=(owned_array &&other) noexcept {
        if (this != &other) {
            clear();
            items = other.items;
            count = other.count;
            cap = other.cap;
            other.items = nullptr;
            other.count = other.cap = 0;
        }
        return *this;
    }
    ~owned_array() { release(items, count); }
    void clear() noexcept {
        release(items, count);
        items = nullptr;
        count = cap = 0;
    }
};

// Doubles an array's capacity (16 records first).  False, leaving the array
// as it was, when the size would overflow or memory runs out.
template <typename T>
bool grow_array(T **items, size_t *cap) noexcept {
    size_t new_cap = *cap == 0 ? 16 : *cap * 2;
    if (new_cap < *cap || new_cap > SIZE_MAX / sizeof(T)) return false;
    void *p = std::realloc(*items, new_cap * sizeof(T));
    if (p == nullptr) return false;
    *items = static_cast<T *>(p);
    *cap = new_cap;
    return true;
}

// The label of stored records.  Inside the library a record may point its
// source at this one static text instead of a copy of it (a store of 100,000
// variables then needs 100,000 fewer allocations); such records are released
// with kv_record_free, never with env_kv_free_all, and never reach the host.
extern const char k_overlay_label[];

// Releases a record's strings, leaving the static label alone.
void kv_record_free(env_kv &rec) noexcept;
void kv_records_free(env_kv *list, size_t count);

// Owns an env_kv array for the duration of one call.
struct kv_list : owned_array<env_kv, kv_records_free> {
    int push(const char *name, const char *value, const char *source) noexcept {
        return env_kv_push(&items, &count, &cap, name, value, source);
    }
    // Appends a record that takes over name and value (malloc'd; released
    // here on failure) with a copy of source (k_overlay_label itself is
    // kept, not copied).  0, or -1 when memory runs out.
    int push_owned(char *name, char *value, const char *source) noexcept;
    // Appends a record that takes over all three strings (released here on
    // failure).  0, or -1 when memory runs out.
    int adopt(env_kv rec) noexcept;
    // Hands the array to a caller that releases it with env_kv_free_all
    // (only lists without the static label: the native variables).
    void release_to(env_kv **list_out, size_t *count_out) noexcept;
};

// Finds the first of many strings equal to a key in constant expected time,
// so that matching n names against a list costs O(n), not O(n^2).  It holds
// indices into the caller's array (which may move when it grows: each call
// takes the current array) and compares keys either byte for byte or as
// env_name_casecmp does.  Keeps the first index added for each key.
class string_index {
public:
    using key_fn = const char *(*)(const void *items, size_t i);
    static constexpr size_t npos = static_cast<size_t>(-1);

    string_index(key_fn key, bool fold_case) noexcept;
    string_index(const string_index &) = delete;
    string_index &operator=(const string_index &) = delete;
    ~string_index() { std::free(slots_); }

    // Makes room for n keys in all, so that adding them never rehashes.
    // False when memory runs out.
    bool reserve(size_t n) noexcept;
    // The first index added whose key equals key, or npos.  With hash_out,
    // also the key's hash, for an add that follows.
    size_t find(const void *items, const char *key, size_t *hash_out = nullptr) const noexcept;
    // Adds item i unless an equal key is there already.  False when memory
    // runs out (the index is then unchanged).
    bool add(const void *items, size_t i) noexcept;
    // The same for an item whose key's hash find() has just given.
    bool add(const void *items, size_t i, size_t hash) noexcept;
    // One probe for both: the first index whose key equals key; or, when
    // there is none, records i (the index the caller is about to append key
    // at) and gives i.  npos when memory runs out.
    size_t find_or_add(const void *items, const char *key, size_t i) noexcept;

private:
    struct slot {
        uint32_t index_plus_one;  // 0 marks a free slot
        uint32_t hash;            // compared before the keys themselves
    };
    size_t hash(const char *key) const noexcept;
    bool equal(const char *a, const char *b) const noexcept;
    size_t probe(const void *items, const char *key, uint32_t h) const noexcept;
    bool grow(size_t want) noexcept;

    key_fn key_;
    bool fold_;
    unsigned char fold_table_[256];  // tolower of every byte, read once
    slot *slots_ = nullptr;
    size_t mask_ = 0;  // capacity - 1 (a power of two), 0 when empty
    size_t used_ = 0;
};

// Key functions for the two list kinds.
const char *kv_name_key(const void *items, size_t i) noexcept;
const char *path_entry_key(const void *items, size_t i) noexcept;

// ---- PATH entry lists ------------------------------------------------------

// Releases each record's strings, then the array.
void path_entries_free(path_entry *list, size_t count);

// Owns a path_entry array for the duration of one call.
struct path_list : owned_array<path_entry, path_entries_free> {
    // Appends a copy of entry with the given source label and flags 0.
    // 0, or -1 with the list unchanged when memory runs out.
    int push(const char *entry, size_t entry_len, const char *source) noexcept;
};

// Cuts text at every sep into out, empty segments included (n separators give
// n + 1 entries, each with source "path").  Returns 0, or -1 when memory runs
// out, in which case out is left empty: a list cut short must never be joined
// back into a PATH.
int path_split(const char *text, char sep, path_list &out) noexcept;

// Joins the entries with sep between neighbours; a new owned string, or null
// when memory runs out.
char *path_join(const path_entry *list, size_t count, char sep) noexcept;
