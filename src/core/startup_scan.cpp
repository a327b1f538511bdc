// The start-up file scanner.  Lines are read as text with the shell
// tokenizer of util/shell_scan; nothing is run.
#include "startup_scan.hpp"

#include <string_view>

#include "../platform/os.hpp"
#include "../util/shell_scan.hpp"

namespace {

// Long lines are cut in pieces of this size, as the PATH scan of
// ~/.bashrc and ~/.profile (platform/rc_files.cpp) cuts them.
constexpr size_t k_piece_max = 4095;

// What a condition says of the shell running it: the shells in which it may
// be true and those in which it may be false.
struct condition {
    unsigned may_hold = k_any, may_fail = k_any;
};

// The condition of an "if" or "elif" at tokens[i], when it is only a test
// that BASH_VERSION or ZSH_VERSION is set and not empty (each shell sets its
// own and no other): [ -n "$X" ], [ "$X" ], test -n "$X", test "$X", or the
// same in [[ ]], with $X or ${X}, then ";" or the line's end.  Anything else,
// a compound or a negation too, says nothing.  Unquoted, [ -n $X ] becomes
// [ -n ] where X is unset, and that holds; only [[ ]], which does not split
// words (and which sh lacks), takes -n with the name unquoted.
condition shell_condition(const std::vector<shell_token> &t, size_t i) {
    auto keyword = [&](size_t k, const char *w) {
        return k < t.size() && t[k].is_word && t[k].first_quote == 0 && t[k].text == w;
    };
    const bool single = keyword(i, "["), doubled = keyword(i, "[[");
    if (!single && !doubled && !keyword(i, "test")) return {};
    size_t k = i + 1;
    const bool non_empty = keyword(k, "-n");
    if (non_empty) ++k;
    if (k >= t.size() || !t[k].is_word || !t[k].one_part) return {};
    const shell_token &v = t[k++];
    if (v.first_quote != '"' && !(v.first_quote == 0 && (doubled || !non_empty))) return {};
    unsigned shell;
    if (v.text == "$BASH_VERSION" || v.text == "${BASH_VERSION}")
        shell = k_bash;
    else if (v.text == "$ZSH_VERSION" || v.text == "${ZSH_VERSION}")
        shell = k_zsh;
    else
        return {};
    if ((single && !keyword(k++, "]")) || (doubled && !keyword(k++, "]]"))) return {};
    if (k < t.size() && (t[k].is_word || t[k].text != ";")) return {};
    return {shell, k_any & ~shell};
}

// The "if" blocks open at a point of a file, innermost last, and so which
// shells may run the lines there.  A branch is run by the shells that reach
// its "if", for which no earlier condition of that "if" surely held, and in
// which its own condition may hold: the body of a bash test is bash's, its
// "else" everyone else's, and a neutral condition leaves the set as it was.
class shell_guards {
public:
    unsigned shells() const { return frames_.empty() ? k_any : frames_.back().branch; }

    void open(condition c) {
        const unsigned outer = shells();
        frames_.push_back({c, outer, outer});
    }
    void next_condition(condition c) {
        if (frames_.empty()) return;
        frames_.back().pending = c;
        frames_.back().branch = frames_.back().untaken;  // who runs the condition
    }
    void enter() {
        if (frames_.empty()) return;
        frame &f = frames_.back();
        f.branch = f.untaken & f.pending.may_hold;
        f.untaken &= f.pending.may_fail;
        f.pending = {};
    }
    void otherwise() {
        if (!frames_.empty()) frames_.back().branch = frames_.back().untaken;
    }
    void close() {
        if (!frames_.empty()) frames_.pop_back();
    }

private:
    struct frame {
        condition pending;  // the condition before its "then"
        unsigned untaken;   // the shells that may still take a later branch
        unsigned branch;    // the shells that may run the lines here
    };
    std::vector<frame> frames_;
};

// Records the assignment at the start of line, when it holds one: with
// shell, "[export] NAME=VALUE"; in an environment.d file, "NAME=VALUE".
void add_assignment(scanned_text &file, const std::string &line, bool shell, size_t line_no,
                    unsigned shells) {
    shell_assignment a;
    if (!scan_assignment(line, shell, a)) return;
    file.steps.push_back({scan_step::assigns, line_no, file.assignments.size(), shells});
    file.assignments.push_back({std::string(a.name), std::string(a.value), line_no});
}

// The steps of one shell line, in order: an assignment at its start, then
// each "." or "source" at the start of a command (the line's, or after ";"
// or "&&", also after "then", "do", "if", "elif" or "else") that names the
// export script (a load) or another file by an absolute path, written out
// or from ~, $HOME or ${HOME} (a source).  Each step carries the shells that
// may run it, as the "if" blocks around it say.
void scan_shell_line(const std::string &line, size_t line_no, scanned_text &file,
                     const scan_target &target, shell_guards &guards) {
    add_assignment(file, line, true, line_no, guards.shells());
    const std::vector<shell_token> tokens = shell_tokens(line);
    bool command_start = true;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const shell_token &tok = tokens[i];
        if (!tok.is_word) {
            command_start = tok.text == ";" || tok.text == "&&";
            continue;
        }
        if (!command_start) continue;
        if (tok.first_quote == 0) {
            const std::string &w = tok.text;
            if (w == "if") guards.open(shell_condition(tokens, i + 1));
            if (w == "elif") guards.next_condition(shell_condition(tokens, i + 1));
            if (w == "then") guards.enter();
            if (w == "else") guards.otherwise();
            if (w == "if" || w == "elif" || w == "then" || w == "else" || w == "do") continue;
            if (w == "fi") guards.close();
        }
        command_start = false;
        if (tok.first_quote != 0 || (tok.text != "." && tok.text != "source")) continue;
        if (i + 1 >= tokens.size() || !tokens[i + 1].is_word) continue;
        // The export script may be named from $XDG_DATA_HOME, as the data
        // directory is; another file only from HOME or written out.
        const shell_token &word = tokens[i + 1];
        const std::string_view data_home = target.xdg_data_home;
        if (!target.script.empty() &&
            expand_word_start(word, target.home, &data_home) == target.script) {
            file.steps.push_back({scan_step::loads, line_no, 0, guards.shells()});
            continue;
        }
        std::string path = expand_word_start(word, target.home, nullptr);
        if (path.empty() || path[0] != '/') continue;
        file.steps.push_back({scan_step::sources, line_no, file.sourced.size(), guards.shells()});
        file.sourced.push_back(std::move(path));
    }
}

}  // namespace

scanned_text scan_startup_text(const char *text, size_t len, bool shell, bool complete_only,
                               const scan_target &target) {
    scanned_text file;
    size_t line_no = 1;
    shell_guards guards;
    auto scan_piece = [&](const char *piece, size_t piece_len) {
        std::string line(piece, piece_len);
        const bool ends_line = !line.empty() && line.back() == '\n';
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (shell)
            scan_shell_line(line, line_no, file, target, guards);
        else
            add_assignment(file, line, false, line_no, k_any);
        if (ends_line) ++line_no;
        return true;
    };
    for_each_line_piece(text, len, k_piece_max, complete_only, scan_piece);
    return file;
}
