// Opening a change of a store (files, lock, store, a damaged one refused or
// kept aside) and finishing it (generated files, broadcast).  apply.hpp
// holds the road between the two.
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
    bool kept_aside = false;  // a damaged store was moved aside: the change starts from none
};

// Opens a change: files and backup directory ("cannot create backup
// directory"), data-directory lock, store.  0, or -1 with the failing step's
// message.
int open_change(store_change &change, scope_id scope, damaged_store policy) noexcept;

// Ends a change whose store is saved and applied: the export script and the
// session file regenerated from the saved store, the lock dropped, the
// broadcast.  0, or -1 with the failing file's message.
int finish_change(store_change &change) noexcept;

// Rewrites the scope's generated files from its store as a change would,
// under the data-directory lock, with no backup and the store untouched.  A
// store that cannot be read or parsed is refused with its message.  0, or
// -1 with the failing step's message.
int regenerate_files(scope_id scope) noexcept;
