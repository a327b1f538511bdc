// The start-up file scanner: the text of one start-up file in, the steps
// the report follows out, in the order the shell meets them (assignments,
// loads of the export script, files sourced), each with the shells that may
// run it.  A pure function of its text and the paths the loading line may
// name: it reads no file, runs nothing and asks the environment nothing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The shells the report's loaders run, as bits: ~/.profile and /etc/profile
// are read by sh (dash on Debian), the bash loaders by bash, zsh by zsh.
constexpr unsigned k_sh = 1, k_bash = 2, k_zsh = 4, k_any = k_sh | k_bash | k_zsh;

// A simple assignment of a line: with shell, "[export] NAME=VALUE"; in an
// environment.d file, "NAME=VALUE".
struct scanned_assignment {
    std::string name;
    std::string value;  // as written: everything after "=", line feed and CR removed
    size_t line;
};

// One thing a file does that the report follows, in the order the shell
// meets it.
struct scan_step {
    enum kind_t { assigns, loads, sources } kind;
    size_t line;
    size_t ref;               // assigns: index into assignments; sources: into sourced
    unsigned shells = k_any;  // the shells that may run it, as the "if" blocks around it say
};

// What a file's text holds for the report.
struct scanned_text {
    std::vector<scanned_assignment> assignments;
    std::vector<std::string> sourced;  // the paths its "." and "source" lines name
    std::vector<scan_step> steps;
};

// The values the loading line may refer to.
struct scan_target {
    std::string script;         // the export script's path; empty when it has none
    std::string home;           // HOME, empty when unset
    std::string xdg_data_home;  // XDG_DATA_HOME, empty when unset
};

// Scans text[0, len) line by line, long lines in pieces of 4095 bytes as
// fgets with a 4096-byte buffer returns them.  With shell, each line's
// assignment at its start, then each "." or "source" at the start of a
// command (the line's, or after ";" or "&&", also after "then", "do", "if",
// "elif" or "else") that names target.script (a load) or another file by an
// absolute path, written out or from ~, $HOME or ${HOME} (a source); the
// export script may also be named from $XDG_DATA_HOME.  A block under "if"
// that tests BASH_VERSION or ZSH_VERSION counts only for that shell (its
// "else" for the others).  Without shell (an environment.d file), only the
// "NAME=VALUE" lines.  With complete_only (a read that stopped short), a
// last line without its line feed is left out.  Throws std::bad_alloc.
scanned_text scan_startup_text(const char *text, size_t len, bool shell, bool complete_only,
                               const scan_target &target);
