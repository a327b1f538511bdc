// What the platform backend offers the core beyond the public header: the
// system environment file, the scope's native variables and a login's PATH.
#pragma once

#include "../core/internal.hpp"

// Where the system scope's native variables are read from.  Only tests change
// it, to point at fixtures; the shipped library always reads /etc/environment.
const char *etc_environment_path() noexcept;
void set_etc_environment_path(const char *path) noexcept;

// Appends the variables of the system environment file to list.  ok (an
// absent file, or one that is no regular file, has none); read_error when
// the file could not be read whole: the list then holds the lines read
// before the failure and why its reason; out_of_memory when a record could
// not be copied.  Writes no message.
status parse_etc_environment(kv_list &list, char *why, size_t why_size) noexcept;

// The scope's native variables into list (emptied first).  ok;
// read_error with "cannot read /etc/environment: %s" and the lines read
// before the failure; out_of_memory with "out of memory" and an empty list.
status native_vars(const char *scope, kv_list &list) noexcept;

// Unsets from the process every variable whose name equals a name of list
// ignoring case but is spelled otherwise, so that each of list's names is
// held under its own spelling alone.  Protected names are never touched.
// 0, or -1 with "out of memory" (nothing is unset then).
int unset_other_spellings(const env_kv *list, size_t count) noexcept;

// Where the PATH a login gets is read from.  Only tests change it; the
// shipped library always reads /etc/login.defs.
const char *login_defs_path() noexcept;
void set_login_defs_path(const char *path) noexcept;

// The PATH a login gets: the value of the ENV_PATH line of login.defs (after
// its "PATH="), else "/usr/local/bin:/usr/bin:/bin", as an owned string in
// out.  0; or -1 with "cannot read /etc/login.defs: %s" or "out of memory".
int login_path(owned_str &out) noexcept;
