// Declarations shared inside the library: the lock, owning helpers and the
// internal steps.  Not installed; nothing here is exported (the build hides
// every symbol that the public header does not declare).
#pragma once

#include <cstddef>
#include <cstdlib>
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

// ---- Variable lists --------------------------------------------------------

// Owns an env_kv array for the duration of one call.
struct kv_list {
    env_kv *items = nullptr;
    size_t count = 0;
    size_t cap = 0;

    kv_list() = default;
    kv_list(const kv_list &) = delete;
    kv_list &operator=(const kv_list &) = delete;
    kv_list(kv_list &&other) noexcept { *this = static_cast<kv_list &&>(other); }
    kv_list &operator=(kv_list &&other) noexcept;
    ~kv_list() { env_kv_free_all(items, count); }

    int push(const char *name, const char *value, const char *source) noexcept {
        return env_kv_push(&items, &count, &cap, name, value, source);
    }
    // Hands the array to a caller that releases it with env_kv_free_all.
    void release_to(env_kv **list_out, size_t *count_out) noexcept;
    void clear() noexcept;
};

// ---- PATH entry lists ------------------------------------------------------

// Releases each record's strings, then the array.
void path_entries_free(path_entry *list, size_t count) noexcept;

// Owns a path_entry array for the duration of one call.
struct path_list {
    path_entry *items = nullptr;
    size_t count = 0;
    size_t cap = 0;

    path_list() = default;
    path_list(const path_list &) = delete;
    path_list &operator=(const path_list &) = delete;
    ~path_list() { path_entries_free(items, count); }

    // Appends a copy of entry with the given source label and flags 0.
    // 0, or -1 with the list unchanged when memory runs out.
    int push(const char *entry, size_t entry_len, const char *source) noexcept;
    void clear() noexcept;
};

// Cuts text at every sep into out, empty segments included (n separators give
// n + 1 entries, each with source "path").  Returns 0, or -1 when memory runs
// out, in which case out is left empty: a list cut short must never be joined
// back into a PATH.
int path_split(const char *text, char sep, path_list &out) noexcept;

// Joins the entries with sep between neighbours; a new owned string, or null
// when memory runs out.
char *path_join(const path_entry *list, size_t count, char sep) noexcept;

// ---- Files -------------------------------------------------------------------

// "%s/%s" of dir and name into buf.  0, or -1 with "path too long" when it
// does not fit (a null name gives -1 without a message).
int env_join_path(char *buf, size_t size, const char *dir, const char *name) noexcept;

// ---- Platform ----------------------------------------------------------------

// Buffer size for data-directory and file paths inside the library.
constexpr size_t k_path_buf = 8192;

// Where the system scope's native variables are read from.  Only tests change
// it, to point at fixtures; the shipped library always reads /etc/environment.
const char *etc_environment_path() noexcept;
void set_etc_environment_path(const char *path) noexcept;

// Appends the variables of the system environment file to list.  Returns 0,
// or -1 when a record could not be copied for want of memory.
int parse_etc_environment(kv_list &list) noexcept;

// The scope's native variables into list (emptied first).  0, or -1 with
// "out of memory"; the list is then empty.
int native_vars(const char *scope, kv_list &list) noexcept;
