// The two scopes as a type, and one table of what differs between them, so
// that no module tests a scope's text again.
#pragma once

enum class scope_id { user, system };

// What differs per scope.
struct scope_row {
    const char *name;          // "user" or "system": the canonical text
    const char *store_file;    // in the data directory
    const char *export_file;   // in <data>/exports
    const char *session_file;  // in <data>/exports, beside the export script
    const char *session_link;  // the name the session file is linked as in environment.d
    const char *native_label;  // the source label of the scope's native variables
};

// The row of a scope.
const scope_row &scope_info(scope_id scope) noexcept;

// The scope a lower-layer text names: "system" (any case) is the system
// scope, anything else the user scope.
scope_id scope_or_user(const char *text) noexcept;

// Decodes a caller's scope text (any letter case) into out; false for
// anything that is neither "user" nor "system".
bool scope_from_text(const char *text, scope_id &out) noexcept;
