// Variable lists (env_kv) and PATH entry lists owned by one scope, and the
// split and join of PATH texts.  Nothing here writes the error slot.
#pragma once

#include <cstddef>

#include "../tarnwick_env.h"
#include "owning.hpp"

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

// The bytes of every name and value of a list: what a text that writes each
// of them once needs at least, to reserve it in one step.
size_t kv_text_bytes(const env_kv *list, size_t count) noexcept;

// Key functions of the two list kinds, for a string_index.
const char *kv_name_key(const void *items, size_t i) noexcept;
const char *path_entry_key(const void *items, size_t i) noexcept;
