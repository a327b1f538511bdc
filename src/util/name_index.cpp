// The open-addressing index behind every match of many names against a list.
#include "name_index.hpp"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "../tarnwick_env.h"
#include "owning.hpp"

// Maps string keys to positions in an array the caller keeps, by linear probing over a table whose
// size is a power of two. The constructor fills the byte table that hash reads, so folding costs
// one lookup per byte. Lookups and insertions share probe, which needs a table with a free slot:
// insertions grow it first, and find returns early when there is no table. Slots hold no keys, so
// the indexed strings must still be in the array, unchanged, at each call.
string_index::string_index(key_fn key, bool fold_case) noexcept : key_(key), fold_(fold_case) {
    for (int c = 0; c < 256; ++c)
        fold_table_[c] = static_cast<unsigned char>(fold_case ? std::tolower(c) : c);
}

size_t string_index::hash(const char *key) const noexcept {
    // FNV-1a over the bytes, folded the way env_name_casecmp folds them, so
    // names that compare equal always hash alike.
    uint64_t h = 1469598103934665603ull;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(key); *p; ++p)
        h = (h ^ fold_table_[*p]) * 1099511628211ull;
    // The low bits choose the slot and only 32 bits are stored, so higher bits are mixed down into
    // them.
    return static_cast<size_t>(h ^ (h >> 29));
}

bool string_index::equal(const char *a, const char *b) const noexcept {
    return fold_ ? env_name_casecmp(a, b) == 0 : std::strcmp(a, b) == 0;
}

// The slot holding key, or the free slot where it would go.
size_t string_index::probe(const void *items, const char *key, uint32_t h) const noexcept {
    size_t i = h & mask_;
    // Strings are compared only when all 32 stored bits agree. At most half the slots are taken,
    // so the walk always reaches a free one.
    while (slots_[i].index_plus_one != 0 &&
           (slots_[i].hash != h || !equal(key_(items, slots_[i].index_plus_one - 1), key)))
        i = (i + 1) & mask_;
    return i;
}

bool string_index::grow(size_t want) noexcept {
    // Keep the table at most half full.
    size_t cap = slots_ == nullptr ? 64 : mask_ + 1;
    // A table of 64 holds up to 32 keys; a want of 33 doubles it to 128.
    while (cap / 2 < want) {
        if (cap > SIZE_MAX / 2 / sizeof(slot)) return false;
        cap *= 2;
    }
    if (slots_ != nullptr && cap == mask_ + 1) return true;
    slot *fresh = static_cast<slot *>(std::calloc(cap, sizeof(slot)));
    if (fresh == nullptr) return false;
    slot *old = slots_;
    size_t old_cap = slots_ == nullptr ? 0 : mask_ + 1;
    slots_ = fresh;
    mask_ = cap - 1;
    for (size_t s = 0; s < old_cap; ++s) {
        if (old[s].index_plus_one == 0) continue;
        // The stored hash is enough to place an old slot again: its keys are already distinct, so
        // no string is read.
        size_t i = old[s].hash & mask_;
        while (slots_[i].index_plus_one != 0) i = (i + 1) & mask_;
        slots_[i] = old[s];
    }
    std::free(old);
    return true;
}

bool string_index::reserve(size_t n) noexcept {
    return grow(n);
}

size_t string_index::find(const void *items, const char *key, size_t *hash_out) const noexcept {
    if (key == nullptr) return npos;
    size_t h = hash(key);
    // Given even when there is no table yet, so the first add can reuse it; a null key returns
    // before this and leaves hash_out untouched.
    if (hash_out != nullptr) *hash_out = h;
    if (slots_ == nullptr) return npos;
    size_t idx = slots_[probe(items, key, static_cast<uint32_t>(h))].index_plus_one;
    return idx == 0 ? npos : idx - 1;
}

size_t string_index::find_or_add(const void *items, const char *key, size_t i) noexcept {
    if (key == nullptr) return npos;
    // Growing moves the slots, so it must come before probe picks one.
    if ((slots_ == nullptr || (used_ + 1) * 2 > mask_ + 1) && !grow(used_ + 1)) return npos;
    // i + 1 has to fit in 32 bits: UINT32_MAX would wrap to 0, the mark of a free slot.
    if (i >= UINT32_MAX) return npos;
    const uint32_t h = static_cast<uint32_t>(hash(key));
    // key is passed in directly because item i need not be in the array yet; it must be there
    // before the next lookup reads it.
    size_t s = probe(items, key, h);
    if (slots_[s].index_plus_one != 0) return slots_[s].index_plus_one - 1;
    slots_[s] = slot{static_cast<uint32_t>(i + 1), h};
    ++used_;
    return i;
}

bool string_index::add(const void *items, size_t i) noexcept {
    const char *key = key_(items, i);
    return key == nullptr || add(items, i, hash(key));
}

bool string_index::add(const void *items, size_t i, size_t h) noexcept {
    const char *key = key_(items, i);
    // An item without a key is left out, and that counts as success.
    if (key == nullptr) return true;
    if ((slots_ == nullptr || (used_ + 1) * 2 > mask_ + 1) && !grow(used_ + 1)) return false;
    if (i >= UINT32_MAX) return false;
    size_t s = probe(items, key, static_cast<uint32_t>(h));
    if (slots_[s].index_plus_one == 0) {
        slots_[s] = slot{static_cast<uint32_t>(i + 1), static_cast<uint32_t>(h)};
        ++used_;
    }
    return true;
}
