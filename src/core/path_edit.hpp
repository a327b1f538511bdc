// The PATH edits of a scope: add, remove or move an entry.
#pragma once

#include <cstdint>

enum class path_edit { add, del, move };

// The PATH operations; returns 0 or -1 with the message.
int edit_path(const char *scope, const char *entry, path_edit op, int32_t index) noexcept;
