// The one-edit operations of a scope's store.
#pragma once

#include <cstdint>

#include "../util/scope.hpp"
#include "path_edit.hpp"

// Sets name to value: the name checked, a PATH with no entry and a value too
// long for a process refused, then one change.  0, or -1 with the message.
int set_variable(scope_id scope, const char *name, const char *value) noexcept;

// Deletes every record of name (any letter case); protected names refused.
// 0, or -1 with the message.
int delete_variable(scope_id scope, const char *name) noexcept;

// Adds, removes or moves a PATH entry (see edited_path).  0, or -1 with the
// message.
int edit_path(scope_id scope, const char *entry, path_edit op, int32_t index) noexcept;
