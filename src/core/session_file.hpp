// The session file of a scope: what its export script exports, written as a
// systemd environment.d file, so that a desktop session gets it at login.
#pragma once

#include <cstddef>

#include "context.hpp"
#include "internal.hpp"

// Why the session file leaves a stored record out: any reason the export
// script has, then "empty value" (environment.d cannot write one) or "not
// valid UTF-8" (systemd's generator drops such a value and then aborts,
// losing the whole session environment); null when it writes it.
const char *session_skip_reason(const env_kv &rec) noexcept;

// True when text is UTF-8 as systemd accepts it: no overlong form, no
// surrogate, nothing above U+10FFFF and no noncharacter (U+FDD0..U+FDEF,
// U+xxFFFE, U+xxFFFF).
bool is_session_utf8(const char *text) noexcept;

// Rewrites the context's session file from the store as saved.  0, or -1 with
// "cannot resolve session path", "out of memory" or "failed to write session
// file %s".
int emit_session(const op_context &ctx, const kv_list &store) noexcept;
