// Util: the shell-word scanner shared by the reach report, the start-up file
// scanner and the /etc/environment reader, so that they agree on what an
// assignment's name and value, a reference and a quoted value are.  Pure
// text: it touches no file and no environment; whatever a word may refer to
// (HOME, say) is passed in.
//
// The line pieces never allocate (the platform's scanners call them from
// noexcept code); the word scanner builds strings and may throw
// std::bad_alloc.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// ---- Pieces of a line --------------------------------------------------------

// text without its leading and trailing blanks.
std::string_view trim_blanks(std::string_view text) noexcept;

// text without a pair of like quotes ("..." or '...') around all of it, as
// the simple readers take a value; text as it was when it is not quoted
// whole (a lone quote stays).
std::string_view strip_matching_quotes(std::string_view text) noexcept;

// The length of the shell name ([A-Za-z_][A-Za-z0-9_]*) at text[at]; 0 when
// none starts there.
size_t shell_name_length(std::string_view text, size_t at) noexcept;

// The length of a reference to name at text[at]: "${name}", or "$name" not
// followed by a name character; 0 when neither stands there.
size_t shell_reference_length(std::string_view text, size_t at, std::string_view name) noexcept;

// Where the name of an assignment would start in line: after the leading
// blanks and, with export_word, after an "export" and the blanks after it.
size_t assignment_name_start(std::string_view line, bool export_word) noexcept;

struct shell_assignment {
    std::string_view name;
    std::string_view value;  // everything after the '=', as written
};

// "[export] NAME=VALUE" at the start of a shell line (with export_word), or
// "NAME=VALUE" as an environment.d file writes it: NAME a shell name with
// the '=' right after it.  Views into line.
bool scan_assignment(std::string_view line, bool export_word, shell_assignment &out) noexcept;

// ---- Words of a shell line -----------------------------------------------------

// One token of a shell line: a word, with quotes removed and how its first
// character was quoted (0, '\'', '"' or '\\'), or an operator (";", "&&", ...).
struct shell_token {
    std::string text;
    bool is_word;
    char first_quote;
    bool one_part = true;  // a word quoted (or not) all the way: "$X" but not "$X"Y
};

// Cuts a line into words and operators as a shell would; stops at a comment.
// A word left open by a quote ends the line.
std::vector<shell_token> shell_tokens(std::string_view line);

// The text of a word with a leading ~, $HOME or ${HOME} replaced by home
// and, when data_home is given, a leading $XDG_DATA_HOME or ${XDG_DATA_HOME}
// by *data_home, as the shell would expand them; empty when it starts with
// one whose value is empty (unset).  Quoted, ~ stays, and single-quoted or
// escaped, nothing is replaced.
std::string expand_word_start(const shell_token &word, std::string_view home,
                              const std::string_view *data_home);

// The entries a PATH assignment's value gives: its first shell word, quotes
// removed and $HOME or ${HOME} (outside single quotes) replaced by home,
// split at every ':' (quoted or not), empty entries and those that are only
// $PATH or ${PATH} left out, appended to out.  False when the value does not
// refer to $PATH.
bool path_value_entries(std::string_view value, std::string_view home,
                        std::vector<std::string> &out);
