// The files of one operation, found once at its start: the data directory
// and every path under it.  Every step takes its paths from here, so a
// change that sets HOME or XDG_DATA_HOME in the process still writes every
// one of its files where it began.
#pragma once

#include "../util/scope.hpp"
#include "internal.hpp"

struct op_context {
    scope_id scope = scope_id::user;
    owned_str data_dir;      // null when it could not be found or created
    owned_str store_file;    // <data>/user-env.json or system-env.json
    owned_str exports_dir;   // <data>/exports
    owned_str export_file;   // <exports>/user-env.sh or system-env.sh
    owned_str session_file;  // <exports>/user-env.conf or system-env.conf
    owned_str backup_dir;    // <data>/backups
    owned_str lock_file;     // <data>/.lock
    owned_str session_link;  // where the session reads the session file from; may be null
    mutable bool exports_dir_made = false;  // created (or found) once, for both generated files

    bool resolved() const noexcept { return data_dir != nullptr; }
};

// Finds the data directory (creating it, mode 0700, as env_plat_data_dir
// does) and every path under it.  ok; out_of_memory with "out of memory";
// failed with the data directory's message or "path too long".  Every path
// is left null unless ok.  A
// session link that cannot be resolved (no HOME) is no failure: it stays
// null.
status open_context(op_context &ctx, scope_id scope) noexcept;

// The same for tests and tools of this tree that only need the paths: the
// context, resolved or not, any message in the slot.
op_context open_context(scope_id scope) noexcept;
// The same from a scope's text ("system" in any case, else user).
op_context open_context(const char *scope_text) noexcept;
