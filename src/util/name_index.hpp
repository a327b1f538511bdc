// Finding the first of many strings equal to a key in constant expected
// time, byte for byte or as env_name_casecmp compares names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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

    // Forgets every key.
    void clear() noexcept {
        std::free(slots_);
        slots_ = nullptr;
        mask_ = used_ = 0;
    }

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

// Indexes every item of a list (items, count) under index's key, the first
// of equal keys winning.  False when memory runs out.
template <typename List>
bool index_all(string_index &index, const List &list) noexcept {
    if (!index.reserve(list.count)) return false;
    for (size_t i = 0; i < list.count; ++i)
        if (!index.add(list.items, i)) return false;
    return true;
}
