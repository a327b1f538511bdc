// The PATH edits of a scope: add, remove or move an entry.
#pragma once

#include <cstdint>

#include "../util/scope.hpp"

enum class path_edit { add, del, move };

// The PATH operations; returns 0 or -1 with the message.
int edit_path(scope_id scope, const char *entry, path_edit op, int32_t index) noexcept;

// 0 when a PATH value holds at least one entry that is not empty; else -1
// with "refused: PATH would have no entries — an empty PATH bricks shells"
// (a shell then finds no command, or searches the current directory).
int check_path_has_entries(const char *value) noexcept;
