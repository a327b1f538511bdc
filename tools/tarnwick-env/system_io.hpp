// The tool's dealings with the system beyond the library: writing its
// streams, reading a whole stream, and what it needs to let the user edit a
// text in their own editor (a private temporary file that is removed
// however the tool ends, the editor the user chose, run on it, and a
// yes-or-no question on the terminal).
#pragma once

#include <cstdio>
#include <string>

// How writing an output stream went.
enum class written { ok, closed_pipe, failed };

// Writes all of text to fd.  SIGPIPE is ignored while the tool runs, so a
// reader that went away shows as EPIPE here, after which the rest is still
// said on the other stream.
written write_all(int fd, const std::string &text);

// Appends the whole of a stream to text.  False (errno says why) when it
// cannot be read.
bool read_all(std::FILE *stream, std::string &text);

// A file only its owner may read (mode 0600) in $TMPDIR, else /tmp, that is
// removed when this goes, and also when SIGINT, SIGTERM or SIGHUP ends the
// tool meanwhile.  One at a time.
class temp_file {
public:
    temp_file() = default;
    ~temp_file();
    temp_file(const temp_file &) = delete;
    temp_file &operator=(const temp_file &) = delete;

    // Creates the file (its name ends in suffix) holding text.  False, with
    // the reason in why, when it cannot be made.
    bool create(const std::string &text, const char *suffix, std::string &why);

    // The whole file as it is now (an editor may have replaced it).  False,
    // with the reason in why, when it cannot be read.
    bool read(std::string &text, std::string &why) const;

    const std::string &path() const { return path_; }

private:
    std::string path_;
};

// $VISUAL, else $EDITOR (either when set and not empty), else "editor" when
// a program of that name is in PATH, else "vi".
std::string chosen_editor();

// Runs editor on file as sh -c '<editor> "$1"' sh FILE, so an editor given
// with arguments works, with the terminal the tool has; the tool ignores
// SIGINT and SIGQUIT meanwhile, as the editor takes them.  "" when it
// exited 0, else what went wrong ("exited with status 2").
std::string run_editor(const std::string &editor, const std::string &file);

// Writes question and " " to standard error, reads a line from standard
// input and tells whether it starts with y or Y; an empty line gives
// yes_by_default; the end of the input or a read error gives false.
bool ask(const std::string &question, bool yes_by_default);
