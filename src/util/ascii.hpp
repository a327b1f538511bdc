// Character tests and the name comparison every layer shares, so that the
// scanners of start-up files, /etc/environment, login.defs and the export
// script agree on what a blank and a shell name are.
#pragma once

// A blank as the shells and these files take it: space or tab.
inline bool is_blank(char c) noexcept {
    return c == ' ' || c == '\t';
}

// The first character of a shell name: an ASCII letter or '_' (never the
// locale's letters: a shell takes only these).
inline bool is_name_start(char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// A later character of a shell name: a name start or an ASCII digit.
inline bool is_name_char(char c) noexcept {
    return is_name_start(c) || (c >= '0' && c <= '9');
}

// True when name is a shell name: [A-Za-z_][A-Za-z0-9_]*.
bool is_shell_name(const char *name) noexcept;
