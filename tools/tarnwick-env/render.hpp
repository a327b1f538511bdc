// Readable views of the library's JSON documents for the command-line tool.
// Every text taken from a document is escaped before it reaches the
// terminal, so control bytes and invalid UTF-8 are shown, never obeyed.
#pragma once

#include <string>

struct style {
    bool colour = false;  // ANSI colours, only on a terminal without NO_COLOR
};

// s with backslashes, control bytes (C0, DEL, C1) and bytes that are not
// valid UTF-8 written as escapes (\n, \t, \\, \xNN, \u0085); valid UTF-8
// text is kept as it is.
std::string escaped(const std::string &s);

// The listing document as text, or an empty string when it does not parse.
std::string render_listing(const char *json, const style &st);

// The backups document as a table, or an empty string when it does not parse.
std::string render_backups(const char *json, const style &st);

// The "export_file" of a listing, or "" when it is null or absent.
std::string export_file_of(const char *json);

// The message of the listing's "export" warning for name (why the export
// script leaves it out), or "" when there is none.
std::string export_warning_of(const char *json, const std::string &name);

// s quoted for a POSIX shell when it needs quoting.
std::string shell_quoted(const std::string &s);
