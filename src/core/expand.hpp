// Expansion of $NAME, ${NAME} and %NAME% references in a value, for display.
#pragma once

#include <cstddef>

#include "internal.hpp"

// value with its $NAME, ${NAME} and %NAME% references replaced by their
// values in list (first match ignoring case; found through index when given),
// in one pass.  An owned string, or null when memory runs out.
char *expand_value(const char *value, const env_kv *list, size_t count,
                   const string_index *index) noexcept;
