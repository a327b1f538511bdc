// Many edits of a scope's store applied as one change, and their preview.
#pragma once

#include "../util/scope.hpp"

// Applies the edits of a changes document as one change.  0, or -1 with
// the message.
int apply_changes(scope_id scope, const char *changes_json) noexcept;

// What apply_changes would change, as a compact JSON text (an owned
// string), or null with the message.
char *preview_changes(scope_id scope, const char *changes_json) noexcept;
