// A scope's session-file variables pushed to the running session (the
// systemd user manager and the session bus's activation environment), and
// what the running manager still holds differently.  Decides what is pushed,
// remembers it per scope and writes the reports; the bus itself is
// platform/session_bus.
#pragma once

#include "../util/scope.hpp"
#include "internal.hpp"

// Why a stored record is not pushed to the running session: the session
// file's own reason, or one of the push's ("the value holds control
// characters", ...); null when it is pushed.
const char *push_skip_reason(const env_kv &rec) noexcept;

// A name a push may set or unset: a shell name (the names the manager and
// the bus take) that is not the login session's own.
bool is_pushable_name(const char *name) noexcept;

// True when value holds a control byte (below 0x20, or DEL).
bool has_control_bytes(const char *value) noexcept;

// The report of env_session_apply after pushing: {"scope", "systemd":
// {"state", "message"}, "activation": {...}, "pushed", "unset", "skipped":
// [{"name", "reason"}], "message"}.  Null with the store's own message when
// it cannot be read, or "out of memory".
char *build_session_apply(scope_id scope) noexcept;

// The report of env_session_diff: {"scope", "changes", "systemd": "present"
// | "absent" | "failed"}, with "message" after a "failed" one.  Null as
// build_session_apply.
char *build_session_diff(scope_id scope) noexcept;
