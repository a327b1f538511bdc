// Byte strings as the hosts show them: control bytes and text that is not
// UTF-8 escaped, so that every value can be told apart and none can send a
// terminal or a label commands.  Shared by the tool and the window.
#pragma once

#include <string>

// s with backslashes, control bytes (C0, DEL, C1) and bytes that are not
// valid UTF-8 written as escapes (\n, \t, \\, \xNN, \u0085); valid UTF-8
// text is kept as it is.
std::string escaped(const std::string &s);

// s for a line the user pastes into a shell: control bytes and invalid UTF-8
// escaped as escaped() does, but a backslash kept as it is, since the quoting
// the line already has (inside single quotes, '\'' for a quote) needs it.
std::string pasteable(const std::string &s);

// s quoted for a POSIX shell when it needs quoting.
std::string shell_quoted(const std::string &s);

// s in single quotes, each quote written '\'' as the export script writes it.
std::string single_quoted(const std::string &s);
