// The road every change of a store takes: open it (lock and load), back it up,
// and finish it (export script and broadcast).
#pragma once

#include "files.hpp"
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
int open_change(store_change &change, const char *scope, damaged_store policy) noexcept;

// Writes the backup of the opened change's store.  0, or -1 with its message.
int backup_change(store_change &change) noexcept;

// open_change (refusing a damaged store) followed by backup_change.
int begin_change(store_change &change, const char *scope) noexcept;

// Regenerates the export script and then the session file of the context
// from saved.  0, or -1 with the failing file's message.
int emit_generated_files(const op_context &ctx, const kv_list &saved) noexcept;

// Ends a change whose store is saved and applied: regenerates the generated
// files from saved, drops the lock and broadcasts.  0, or -1 with the
// failing file's message.
int finish_change(store_change &change, const kv_list &saved) noexcept;

// Stores new_path as the opened change's PATH and runs the rest of the chain:
// backup, store, process (never changed for PATH on this platform), export,
// broadcast.  0, or -1 with the failing step's message.
int write_path(store_change &change, const char *new_path) noexcept;

// Rewrites the scope's generated files from its store as a change would,
// under the data-directory lock, with no backup and the store untouched.  A
// store that cannot be read or parsed is refused with its message.  0, or
// -1 with the failing step's message.
int regenerate_files(const char *scope) noexcept;
