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

// One change of a scope's store in progress: the backup directory resolved,
// the data directory locked and the store loaded.
struct store_change {
    const char *scope = nullptr;  // canonical "user" or "system"
    char backup_dir[4096] = "";
    data_dir_lock lock;
    kv_list store;
};

// Opens a change: backup directory ("cannot create backup directory"),
// data-directory lock, store.  0, or -1 with the failing step's message.
int open_change(store_change &change, const char *scope, damaged_store policy) noexcept;

// Writes the backup of the opened change's store.  0, or -1 with its message.
int backup_change(store_change &change) noexcept;

// open_change (refusing a damaged store) followed by backup_change.
int begin_change(store_change &change, const char *scope) noexcept;

// Ends a change whose store is saved and applied: regenerates the export
// script and the session file from saved, drops the lock and broadcasts.
// 0, or -1 with the failing file's message.
int finish_change(store_change &change, const kv_list &saved) noexcept;

// Stores new_path as the opened change's PATH and runs the rest of the chain:
// backup, store, process (never changed for PATH on this platform), export,
// broadcast.  0, or -1 with the failing step's message.
int write_path(store_change &change, const char *new_path) noexcept;
