// Reading the command line: options anywhere before "--", a command's
// literal arguments, the usage errors of options and arguments (with the
// nearest word for one that names no command or scope), and the invocation.
#include "args.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "escape.hpp"
#include "output.hpp"
#include "tarnwick_env.h"

namespace {

// The number of single-byte insertions, deletions and substitutions that
// turn a into b.
size_t edit_distance(const std::string &a, const std::string &b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// "; did you mean 'WORD'?" for the known word nearest to word, when it is
// within two edits (the first of equally near ones); else "".  prefix goes
// before the suggested word ("path " for a path command).
std::string did_you_mean(const std::string &word, const std::vector<const char *> &known,
                         const std::string &prefix = "") {
    const char *best = nullptr;
    size_t best_distance = 3;
    for (const char *k : known) {
        const size_t d = edit_distance(word, k);
        if (d < best_distance) best = k, best_distance = d;
    }
    return best != nullptr ? "; did you mean '" + prefix + best + "'?" : "";
}

// The words a command line may start with.
const std::vector<const char *> k_first_words = {
    "list",  "get",  "set",    "del",    "path", "backups", "diff",    "restore",
    "reach", "edit", "import", "export", "hook", "enable",  "session", "help"};

// word with its ASCII capitals in lower case.
std::string lowered(const std::string &word) {
    std::string lower = word;
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The command that a word other tools give it names (any letter case), or
// a command in another letter case; else null.  Distance alone would offer
// nothing for "unset" or "remove".
const char *command_for(const std::string &word) {
    static const struct {
        const char *word, *command;
    } k_words[] = {
        {"unset", "del"}, {"rm", "del"}, {"remove", "del"}, {"delete", "del"}, {"add", "set"}};
    const std::string lower = lowered(word);
    for (const auto &w : k_words)
        if (lower == w.word) return w.command;
    for (const char *c : k_first_words)
        if (lower == c && word != c) return c;
    return nullptr;
}

// Scopes are taken in any letter case; suggest from the lower-case word.
std::string scope_hint(const std::string &scope) {
    return did_you_mean(lowered(scope), {"user", "system"});
}

// Takes a word that is no option: a word of the command's name until one
// is found, an argument after it.
outcome take_word(parsed &p, const std::string &word, output &io) {
    if (p.cmd != nullptr) {
        p.args.push_back(word);
        return std::nullopt;
    }
    p.words.push_back(word);
    if (p.words[0] == "help") {
        // "help" and "help COMMAND", as git takes them.
        if (p.words.size() > 2) return usage_error(io, "help takes one command name");
        return std::nullopt;
    }
    std::string name = p.words[0];
    if (p.words.size() == 2) name += " " + p.words[1];
    if (const command *c = find_command(name)) {
        p.cmd = c;
        io.usage = c->usage;
    } else if (p.words.size() == 2 || (name != "path" && name != "enable" && name != "session")) {
        return unknown_command(io, p.words);
    }
    return std::nullopt;
}

// The options that take no value: each switches one setting on.
const struct {
    const char *short_form;  // null for none
    const char *long_form;
    bool parsed::*setting;
} k_switches[] = {
    {"-j", "--json", &parsed::json},
    {"-q", "--quiet", &parsed::quiet},
    {nullptr, "--dry-run", &parsed::dry_run},
    {nullptr, "--stored", &parsed::stored_only},
    {"-y", "--yes", &parsed::yes},
    {"-f", "--missing-ok", &parsed::missing_ok},
    {nullptr, "--all", &parsed::all},
    {nullptr, "--now", &parsed::now},
    {"-h", "--help", &parsed::help},
    {nullptr, "--version", &parsed::version},
};

// Whether word is a long option, as spelled before any "=VALUE".  Spelled
// so, a word is an option even where a command takes its arguments
// literally: "set user A --dry-run" must not store "--dry-run" (after "--"
// it would).
bool is_long_option(const std::string &word) {
    const std::string name = word.substr(0, word.find('='));
    for (const auto &s : k_switches)
        if (name == s.long_form) return true;
    return name == "--color" || name == "--format";
}

// Takes an option word (and, for an option that needs a value given as
// the next word, that word: *used is then 2); one the tool does not know is
// a usage error.
outcome take_option(parsed &p, const std::string &a, const std::string *next, size_t *used,
                    output &io) {
    *used = 1;
    for (const auto &s : k_switches) {
        if (a == s.long_form || (s.short_form != nullptr && a == s.short_form)) {
            p.*s.setting = true;
            return std::nullopt;
        }
    }
    if (a == "--color" || a.rfind("--color=", 0) == 0) {
        // The value is optional, so only "--color=WHEN" gives one (as
        // getopt_long takes an optional value): "--color" alone is always.
        p.colour = a == "--color" ? "always" : a.substr(8);
        if (p.colour != "auto" && p.colour != "always" && p.colour != "never")
            return usage_error(
                io, "--color must be auto, always or never, not '" + escaped(p.colour) + "'");
    } else if (a == "--format" || a.rfind("--format=", 0) == 0) {
        if (a == "--format" && next == nullptr)
            return usage_error(io, "option '--format' needs a value: dotenv, sh or json");
        p.format = a == "--format" ? *next : a.substr(9);
        if (a == "--format") *used = 2;
        if (p.format != "dotenv" && p.format != "sh" && p.format != "json")
            return usage_error(
                io, "--format must be dotenv, sh or json, not '" + escaped(p.format) + "'");
    } else {
        return usage_error(io, "unknown option '" + escaped(a) + "'");
    }
    return std::nullopt;
}

// Usage errors of the names and assignments among a command's arguments, in
// the library's words for a name no store can hold.
outcome check_names(const command &cmd, const std::vector<std::string> &a, output &io) {
    if (cmd.has(k_name_second) && env_validate_name(a[1].c_str()) != 0)
        return usage_error(io, env_last_error());
    for (size_t i = 1; i < a.size() && (cmd.has(k_names_rest) || cmd.has(k_assignments)); ++i) {
        const size_t eq = cmd.has(k_assignments) ? a[i].find('=') : a[i].size();
        if (eq == std::string::npos)
            return usage_error(
                io, "'" + escaped(a[i]) + "' is no NAME=VALUE; after one, every word must be one");
        if (env_validate_name(a[i].substr(0, eq).c_str()) != 0)
            return usage_error(io, env_last_error());
    }
    return std::nullopt;
}

// Whether output is coloured: "always", "never", or for "auto" on a
// terminal unless NO_COLOR is set or TERM is dumb.
bool colour_wanted(const std::string &when) {
    const char *no_color = std::getenv("NO_COLOR");
    const char *term = std::getenv("TERM");
    return when == "always" || (when == "auto" && isatty(STDOUT_FILENO) &&
                                (no_color == nullptr || no_color[0] == '\0') &&
                                (term == nullptr || std::strcmp(term, "dumb") != 0));
}

}  // namespace

int unknown_command(output &io, const std::vector<std::string> &words) {
    const std::string name = words.size() == 2 ? words[0] + " " + words[1] : words[0];
    std::string hint;
    if (words.size() == 2 && words[0] == "path")
        hint = did_you_mean(words[1], {"add", "del", "move", "clean"}, "path ");
    else if (words.size() == 2 && words[0] == "session")
        hint = did_you_mean(words[1], {"apply", "status"}, "session ");
    else if (words.size() == 2)
        hint = did_you_mean(words[1], {"session"}, "enable ");
    else if (const char *ours = command_for(words[0]))
        hint = std::string("; did you mean '") + ours + "'?";
    else
        hint = did_you_mean(words[0], k_first_words);
    return usage_error(io, "unknown command '" + escaped(name) + "'" + hint);
}

outcome parse_options(const std::vector<std::string> &args, output &io, parsed &p) {
    bool options_done = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // The first "--" ends the options wherever it stands, even among a
        // command's literal arguments, and is dropped (as GNU tools take it).
        if (a == "--" && !options_done) {
            options_done = true;
            continue;
        }
        const bool value_place = !options_done && p.cmd != nullptr && p.cmd->literal_from &&
                                 p.args.size() >= *p.cmd->literal_from;
        const bool literal = value_place && !is_long_option(a);
        p.option_for_value = p.option_for_value || (value_place && !literal);
        size_t used = 1;
        const outcome done =
            options_done || literal || a.empty() || a[0] != '-' || a == "-"
                ? take_word(p, a, io)
                : take_option(p, a, i + 1 < args.size() ? &args[i + 1] : nullptr, &used, io);
        if (done) return done;
        i += used - 1;
    }
    return std::nullopt;
}

outcome check_arguments(const command &cmd, const parsed &p, output &io) {
    const struct {
        bool given;
        command_flag taken;
        const char *option;
    } k_given[] = {{p.json, k_takes_json, "--json"},
                   {p.dry_run, k_takes_dry_run, "--dry-run"},
                   {p.stored_only, k_takes_stored, "--stored"},
                   {p.yes, k_takes_yes, "--yes"},
                   {!p.format.empty(), k_takes_format, "--format"},
                   {p.missing_ok, k_takes_missing_ok, "--missing-ok"},
                   {p.all, k_takes_all, "--all"},
                   {p.now, k_takes_now, "--now"}};
    for (const auto &o : k_given)
        if (o.given && !cmd.has(o.taken))
            return usage_error(io, std::string("option '") + o.option + "' does not apply here");
    if (p.stored_only && p.json)
        return usage_error(io, "option '--stored' does not apply to the JSON document");
    const std::vector<std::string> &a = p.args;
    if (a.size() < cmd.min_args || a.size() > cmd.max_args)
        return usage_error(io, std::string("wrong number of arguments") +
                                   (p.option_for_value && a.size() < cmd.min_args
                                        ? " (a value spelled as an option goes after --)"
                                        : ""));
    if (cmd.scope_in(a) && canonical_scope(a[0]) == nullptr)
        return usage_error(
            io, "scope must be 'user' or 'system', not '" + escaped(a[0]) + "'" + scope_hint(a[0]));
    return check_names(cmd, a, io);
}

invocation invocation_of(const command &cmd, const parsed &p, output &io) {
    invocation inv;
    static_cast<options &>(inv) = p;
    inv.args = p.args;
    inv.scope = cmd.scope_in(p.args) ? p.args[0] : "user";
    inv.io = &io;
    inv.st.colour = colour_wanted(p.colour);
    return inv;
}
