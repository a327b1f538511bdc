// The road every change of a store takes: open it (files, lock, store), then
// commit a list of edits once: backup, store, process, export script,
// session file, broadcast.  Nothing is rolled back when a later step fails.
#pragma once

#include <cstddef>

#include "../platform/os.hpp"
#include "context.hpp"
#include "internal.hpp"

// What a change does with a store file that exists but cannot be parsed.
enum class damaged_store {
    refuse,      // fail with the store's message and write nothing
    keep_aside,  // move it to "<store>.damaged-YYYYMMDD-HHMMSS[-N]" and go on from an empty store
};

// One change of a scope's store in progress: its files found once, the
// backup directory created, the data directory locked and the store loaded.
struct store_change {
    op_context ctx;
    data_dir_lock lock;
    kv_list store;
};

// Opens a change: files and backup directory ("cannot create backup
// directory"), data-directory lock, store.  0, or -1 with the failing step's
// message.
int open_change(store_change &change, scope_id scope, damaged_store policy) noexcept;

// One edit of a store, applied after the backup.
struct store_edit {
    enum class kind {
        set,          // name = value (the first record of the name keeps its spelling)
        del,          // every record of name, any letter case; none is "not found"
        replace_all,  // the store becomes *vars (taken over)
    };
    kind what;
    const char *name = nullptr;
    const char *value = nullptr;
    kv_list *vars = nullptr;
};

// Commits the edits to the opened change, in order: backup of the store as
// loaded, each edit, the store saved, the process changed as the edits say
// (a set in the user scope under the stored spelling with no other
// spelling; a delete of every spelling dropped, in either scope; a
// replace-all sets each name once, first spelling with its last value;
// protected names never), the export script and session file regenerated,
// the lock dropped, broadcast.  0, or -1 with the failing step's message
// (the steps before it stay done).
int commit_change(store_change &change, const store_edit *edits, size_t count) noexcept;

// Rewrites the scope's generated files from its store as a change would,
// under the data-directory lock, with no backup and the store untouched.  A
// store that cannot be read or parsed is refused with its message.  0, or
// -1 with the failing step's message.
int regenerate_files(scope_id scope) noexcept;
