// The one road every change of a store takes, for one edit or many: the
// checks that need no store, the store opened once, each edit applied in
// order to the loaded copy with its own checks, then once: backup, store,
// process, export script, session file, broadcast.  A refused edit leaves
// everything as it was; a preview stops before anything is written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../util/scope.hpp"
#include "change.hpp"
#include "internal.hpp"
#include "path_edit.hpp"

enum class edit_op { set, del, path_add, path_del, path_move, path_clean, replace_all };

// One edit; which members count depends on op.
struct edit {
    edit_op op;
    const char *name = nullptr;   // set, del
    const char *value = nullptr;  // set
    const char *entry = nullptr;  // path_*
    int32_t index = -1;           // path_add (outside 0..n: the end), path_move
    bool all = false;             // path_clean: inherited entries too
    kv_list *vars = nullptr;      // replace_all: the new store, taken over
};

struct run_options {
    damaged_store policy = damaged_store::refuse;
    // "change N: " before the message of a refused edit (a batch says which).
    bool numbered = false;
};

// Runs the edits as one change; edits that leave the store as it was
// write nothing (no backup, no file, the process untouched).  0, or -1 with
// the message.  With preview, nothing is written and *preview gets the
// compact JSON {"scope", "changes"} of what the change would do (an owned
// string), followed by "path_clean" when an edit cleaned the PATH.
int run_edits(scope_id scope, const edit *edits, size_t count, const run_options &options,
              char **preview = nullptr) noexcept;

// The one-edit operations, each a batch of one.  Sets name to value: the
// name checked, a PATH with no entry and a value too long for a process
// refused.  0, or -1 with the message.
int set_variable(scope_id scope, const char *name, const char *value) noexcept;

// Deletes every record of name (any letter case); protected names refused.
// 0, or -1 with the message.
int delete_variable(scope_id scope, const char *name) noexcept;

// Adds, removes or moves a PATH entry (see edited_path).  0, or -1 with the
// message.
int edit_path(scope_id scope, const char *entry, path_edit op, int32_t index) noexcept;

// Applies the edits of a changes document as one change.  0, or -1 with
// the message.
int apply_changes(scope_id scope, const char *changes_json) noexcept;

// What apply_changes would change, as a compact JSON text (an owned
// string), or null with the message.
char *preview_changes(scope_id scope, const char *changes_json) noexcept;
