// The name rules beyond the public header: the longest NAME=VALUE string a
// process environment can hold.
#pragma once

#include <cstddef>

// Linux refuses to start a program whose environment holds a "NAME=VALUE"
// string longer than MAX_ARG_STRLEN (131072 bytes with its NUL), so a shell
// that took such a value could start nothing.
constexpr size_t k_max_env_string = 131071;

// True when "name=value" fits k_max_env_string.
bool fits_process_environment(const char *name, const char *value) noexcept;

// 0 when name=value fits; else -1 with "value of '%s' is too long: %zu bytes
// with its name, at most 131071".
int check_value_length(const char *name, const char *value) noexcept;
