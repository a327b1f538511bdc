// tarnwick-env: the command-line host of libtarnwick_env.  It uses only the
// library's public header.  Exit status: 0 success, 1 the operation failed
// (the library's message on stderr) or output could not be written, 2 usage
// error.  Output is gathered and written at the end (and by edit before it
// asks the user), so that a full disk is always seen and never leaves a
// half line behind a zero exit; a reader that closed the pipe ends the tool
// by SIGPIPE, as it ends git or ls.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formats.hpp"
#include "render.hpp"
#include "session_link.hpp"
#include "system_io.hpp"
#include "take.hpp"
#include "tarnwick_env.h"

namespace {

const char *const k_tool = "tarnwick-env";

enum exit_code { k_ok = 0, k_failed = 1, k_usage = 2 };

// An exit status to end with at once; none: go on.
using outcome = std::optional<int>;

// What a command prints, written when it is done (or before it waits for
// the user), and how writing each stream went so far.
struct output {
    std::string out, err;
    written out_state = written::ok, err_state = written::ok;
};

// Writes what has been gathered and empties it.  A stream that failed, or
// whose reader went away, is not written again; standard output failing is
// said on standard error.
void say(output &io) {
    if (io.out_state == written::ok) {
        io.out_state = write_all(STDOUT_FILENO, io.out);
        if (io.out_state == written::failed) io.err += std::string(k_tool) + ": write error\n";
    }
    if (io.err_state == written::ok) io.err_state = write_all(STDERR_FILENO, io.err);
    io.out.clear();
    io.err.clear();
}

// Everything a command is run with.
struct invocation {
    std::vector<std::string> args;  // positional arguments after the command
    bool json = false;
    bool quiet = false;
    bool dry_run = false;
    bool stored_only = false;  // list --stored
    bool missing_ok = false;   // del -f: names not stored are skipped
    bool all = false;          // path clean --all: inherited entries too
    std::string format;        // export --format=, "" when not given
    bool yes = false;          // edit -y: apply without asking
    style st;
    output *io = nullptr;
};

// What a command takes beyond its positional arguments, and what those
// are, as bits of command::flags.
enum command_flag : unsigned {
    k_takes_json = 1u << 0,         // -j prints the library's document
    k_takes_dry_run = 1u << 1,      // --dry-run
    k_takes_stored = 1u << 2,       // --stored
    k_scope_first = 1u << 3,        // argument 0, when given, is a scope
    k_name_second = 1u << 4,        // argument 1 is a variable name
    k_names_rest = 1u << 5,         // arguments 1 and on are variable names
    k_assignments = 1u << 6,        // arguments 1 and on are NAME=VALUE words
    k_takes_format = 1u << 7,       // --format=
    k_scope_before = 1u << 8,       // argument 0 is a scope when another follows it
    k_takes_yes = 1u << 9,          // -y, --yes
    k_takes_missing_ok = 1u << 10,  // -f, --missing-ok
    k_takes_all = 1u << 11,         // --all
};

struct command {
    const char *name;  // "path add" for the subcommands of path
    const char *usage;
    const char *summary;  // null: not listed in --help
    int (*run)(invocation &inv);
    size_t min_args, max_args;
    unsigned flags;  // command_flag bits
    // Positional arguments from this one on are taken as they are, even when
    // they start with "-" (a value, a PATH entry, an index).
    std::optional<size_t> literal_from;

    bool has(command_flag f) const { return (flags & f) != 0; }
};

const command *g_running = nullptr;  // for the usage line of a usage error

int usage_error(output &io, const std::string &message, const command *cmd = g_running) {
    io.err += std::string(k_tool) + ": " + message + "\n";
    if (cmd != nullptr)
        io.err += std::string("usage: ") + k_tool + " " + cmd->usage + "\n";
    else
        io.err += std::string("Try '") + k_tool + " --help'.\n";
    return k_usage;
}

int fail(output &io, const std::string &message) {
    io.err += std::string(k_tool) + ": " + message + "\n";
    return k_failed;
}

int failed(output &io) {
    return fail(io, env_last_error());
}

// A warning on standard error; nothing for an empty message.
void warn(invocation &inv, const std::string &message) {
    if (!message.empty()) inv.io->err += "Warning: " + escaped(message) + "\n";
}

// The scope's listing into listing.  A store that cannot be read or parsed
// still gives a listing (of the native variables alone), its message left in
// the slot: that message goes to store_problem.  False, with the reason in
// the slot, when there is no listing.
bool read_listing(const char *scope, std::string &listing, std::string &store_problem) {
    char *text = env_list(scope);
    if (text == nullptr) return false;
    store_problem = env_last_error();
    listing = take(text);
    return true;
}

// Tells the user how to load what a change wrote into their shell, from
// the scope's listing.  The line is quoted as the hook line is, so that it
// can be pasted whatever the path holds.
void print_load_hint(invocation &inv, const listing_doc &listing) {
    if (inv.quiet) return;
    const std::string script = listing.export_file();
    if (!script.empty())
        inv.io->out += "Load it into a shell with:  . " + pasteable(single_quoted(script)) + "\n";
}

bool parse_index(const std::string &text, int32_t *out) {
    if (text.empty()) return false;
    char *end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

const char *canonical_scope(const std::string &scope) {
    switch (env_valid_scope(scope.c_str())) {
        case 1:
            return "user";
        case 2:
            return "system";
        default:
            return nullptr;
    }
}

// The scope's listing, parsed; an empty one when there is none.
listing_doc listing_of(const std::string &scope) {
    return listing_doc(take(env_list(scope.c_str())));
}

// Confirms a change and says how to load it, from a listing of the scope.
// A change reads it before it runs: the export script the change writes is
// the one named there, even when the change moves the data directory.
int changed(invocation &inv, const std::string &what, const listing_doc &listing) {
    if (inv.quiet) return k_ok;
    inv.io->out += escaped(what) + "\n";
    print_load_hint(inv, listing);
    return k_ok;
}

// The spelling the store keeps for name (as the listing shows it), or "".
std::string stored_spelling(const listing_doc &listing, const std::string &name) {
    const std::optional<listing_var> var = listing.var(name);
    return var && var->source == "overlay" ? var->name : "";
}

// True when a change of name in the scope moves the data directory of the
// programs that start after it (the library finds it from these two).
bool moves_data_dir(const std::string &scope, const std::string &name) {
    return env_valid_scope(scope.c_str()) == 1 &&
           (env_name_casecmp(name.c_str(), "XDG_DATA_HOME") == 0 ||
            env_name_casecmp(name.c_str(), "HOME") == 0);
}

// Warns that a change of name leaves the store behind in the data
// directory the listing read before the change names.
void warn_data_dir_moved(invocation &inv, const std::string &name, const listing_doc &listing) {
    const std::string script = listing.export_file();
    const size_t at = script.rfind("/exports/");
    if (at == std::string::npos) return;
    inv.io->err += "Warning: " + escaped(name) +
                   " moves the data directory of programs started after this; the stored "
                   "variables stay in " +
                   escaped(script.substr(0, at)) + "\n";
}

// The variable of this process's environment naming an active virtual
// environment that holds entry (VIRTUAL_ENV or CONDA_PREFIX), or null.
const char *active_environment_holding(const std::string &entry) {
    for (const char *var : {"VIRTUAL_ENV", "CONDA_PREFIX"}) {
        const char *value = std::getenv(var);
        std::string root = value != nullptr ? value : "";
        while (!root.empty() && root.back() == '/') root.pop_back();
        if (root.empty()) continue;
        if (entry == root || entry.rfind(root + "/", 0) == 0) return var;
    }
    return nullptr;
}

// A PATH edit in a scope without a stored PATH starts from the process's
// PATH, which holds an activated virtual environment's bin directory: warns,
// from the scope's listing after the edit, when the store now keeps such an
// entry for every future shell.
void warn_environment_entries(invocation &inv, const listing_doc &listing) {
    const std::string &scope = inv.args[0];
    const std::vector<std::string> entries = listing.stored_path();
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string &entry = entries[i];
        const char *var = active_environment_holding(entry);
        bool seen = false;
        for (size_t j = 0; j < i; ++j) seen = seen || entries[j] == entry;
        if (var == nullptr || seen) continue;
        inv.io->err += "Warning: the stored PATH keeps " + escaped(entry) +
                       " from the active environment (" + var + "); remove it with: " + k_tool +
                       " path del " + canonical_scope(scope) + " " +
                       pasteable(shell_quoted(entry)) + "\n";
    }
}

// Reports a PATH edit, from the scope's listing after it.
int path_changed(invocation &inv, const std::string &what, const listing_doc &listing) {
    changed(inv, what, listing);
    warn_environment_entries(inv, listing);
    return k_ok;
}

int cmd_list(invocation &inv) {
    const char *scope = inv.args.empty() ? "user" : inv.args[0].c_str();
    std::string listing, store_problem;
    if (!read_listing(scope, listing, store_problem)) return failed(*inv.io);
    warn(inv, store_problem);
    inv.io->out +=
        inv.json ? listing + "\n" : render_listing(listing.c_str(), inv.st, inv.stored_only);
    return k_ok;
}

int cmd_get(invocation &inv) {
    std::string listing, store_problem;
    if (!read_listing(inv.args[0].c_str(), listing, store_problem)) return failed(*inv.io);
    // Without the store no value can be told: it may set or replace any name.
    if (!store_problem.empty()) return fail(*inv.io, store_problem);
    const std::optional<listing_var> var = listing_doc(listing).var(inv.args[1]);
    if (!var)
        return fail(*inv.io,
                    escaped(inv.args[1]) + " is not set in " + canonical_scope(inv.args[0]));
    inv.io->out += var->value + "\n";  // raw: the value as a program would see it
    return k_ok;
}

// The whole of standard input, less one final line feed.  False when it
// cannot be read.
bool read_value_from_stdin(std::string &value) {
    if (!read_all(stdin, value)) return false;
    if (!value.empty() && value.back() == '\n') value.pop_back();
    return true;
}

// The whole of a file, or of standard input for "-".  False, with the
// reason in why, when it cannot be read.
bool read_input(const std::string &file, std::string &text, std::string &why) {
    std::FILE *stream = file == "-" ? stdin : std::fopen(file.c_str(), "rb");
    const bool whole = stream != nullptr && read_all(stream, text);
    if (!whole) why = std::strerror(errno);
    if (stream != nullptr && stream != stdin) std::fclose(stream);
    return whole;
}

// The names, each once (compared as the library compares them; the first
// spelling kept).
std::vector<std::string> each_once(const std::vector<std::string> &names) {
    std::vector<std::string> once;
    std::unordered_set<std::string> seen;
    seen.reserve(names.size());
    for (const std::string &name : names)
        if (seen.insert(name_key(name)).second) once.push_back(name);
    return once;
}

// "A", "A and B", "A, B and C".
std::string in_words(const std::vector<std::string> &names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

// What the tool says of a change that stores the whole PATH where the scope
// stood on the inherited one: what login shells add to PATH later is lost.
const char k_whole_path_note[] =
    "Note: this stores the whole PATH; entries that login shells add to PATH later will no "
    "longer be inherited\n";

// Says, for a set of PATH, when it stores the whole PATH where the scope
// stood on the inherited one before, as the PATH commands say it.
void note_whole_path_set(invocation &inv, const listing_doc &before, const listing_doc &after) {
    const char sep = env_plat_path_sep();
    const std::optional<listing_var> was = before.var("PATH"), now = after.var("PATH");
    const bool stood_on_inherited =
        !was || was->source != "overlay" || holds_path_reference(was->value, sep);
    if (stood_on_inherited && now && now->source == "overlay" &&
        !holds_path_reference(now->value, sep))
        inv.io->err += k_whole_path_note;
}

// What a change that set names says after its confirmation: the stored
// spelling each replaced, the data directory it moved, and each name the
// export script leaves out (stored, but it reaches no shell).
void after_sets(invocation &inv, const std::string &scope, const std::vector<std::string> &names,
                const listing_doc &before) {
    bool moved = false;
    for (const std::string &name : each_once(names)) {
        const std::string stored = stored_spelling(before, name);
        if (!inv.quiet && !stored.empty() && stored != name)
            inv.io->err +=
                "Note: names compare without regard to letter case; this replaced the stored " +
                escaped(stored) + "\n";
        if (moves_data_dir(scope, name)) {
            warn_data_dir_moved(inv, name, before);
            moved = true;
        }
    }
    // A listing now would look in the new data directory.
    if (moved) return;
    const listing_doc after = listing_of(scope);
    for (const std::string &name : each_once(names)) {
        const std::string why = after.export_warning(name);
        if (!why.empty()) inv.io->err += "Warning: " + escaped(name) + " " + why + "\n";
        // "$HOME/go" in single quotes reaches every shell as those 8 bytes.
        for (const std::string &message : after.reference_warnings(name))
            inv.io->err += "Warning: " + escaped(message) + "\n";
        if (env_name_is_path(name.c_str())) note_whole_path_set(inv, before, after);
    }
}

// What a change that deleted names says after its confirmation: the data
// directory it moved.
void after_dels(invocation &inv, const std::string &scope, const std::vector<std::string> &names,
                const listing_doc &before) {
    for (const std::string &name : each_once(names))
        if (moves_data_dir(scope, name)) warn_data_dir_moved(inv, name, before);
}

// What env_apply of changes would change, as diff shows a restore's.
int show_preview(invocation &inv, const std::string &scope, const std::string &changes);

// The names whose stored values the sets leave as they are, each once as the
// store spells it; empty unless that is every name set (a name set twice
// counts with its last value).  Told from the listing read before the change.
std::vector<std::string> all_held(const std::vector<tool_edit> &sets, const listing_doc &before) {
    std::unordered_map<std::string, const std::string *> last;
    last.reserve(sets.size());
    for (const tool_edit &e : sets) last[name_key(e.subject)] = &e.value;
    std::vector<std::string> held;
    for (const tool_edit &e : sets) {
        const std::optional<listing_var> var = before.var(e.subject);
        if (!var || var->source != "overlay" || var->value != *last[name_key(e.subject)]) return {};
    }
    std::vector<std::string> names;
    for (const tool_edit &e : sets) names.push_back(e.subject);
    for (const std::string &name : each_once(names)) held.push_back(before.var(name)->name);
    return held;
}

// Says that a change left the store as it was; the exit status of a run
// that asked for it.
int nothing_changed(invocation &inv, const std::string &why) {
    if (!inv.quiet) inv.io->out += "Nothing changed: " + escaped(why) + "\n";
    return k_ok;
}

// Sets each name to its value as one change (env_set for one name, which
// keeps the process's spelling), and says what came of it.
int set_all(invocation &inv, const std::vector<tool_edit> &sets) {
    const std::string &scope = inv.args[0];
    if (inv.dry_run) return show_preview(inv, scope, changes_json(sets));
    const listing_doc before = listing_of(scope);
    const bool done = sets.size() == 1
                          ? env_set(scope.c_str(), sets[0].subject.c_str(), sets[0].value.c_str())
                          : env_apply(scope.c_str(), changes_json(sets).c_str());
    if (!done) return failed(*inv.io);
    const std::vector<std::string> held = all_held(sets, before);
    if (!held.empty())
        return nothing_changed(inv,
                               in_words(held) + (held.size() == 1 ? " already holds that value."
                                                                  : " already hold those values."));
    std::vector<std::string> names;
    for (const tool_edit &e : sets) names.push_back(e.subject);
    changed(inv, "Set " + in_words(each_once(names)) + " in the " + scope + " store.", before);
    after_sets(inv, scope, names, before);
    return k_ok;
}

int cmd_set(invocation &inv) {
    std::string value = inv.args[2];
    if (value == "-") {
        value.clear();
        if (!read_value_from_stdin(value)) return fail(*inv.io, "cannot read standard input");
        if (value.find('\0') != std::string::npos)
            return usage_error(*inv.io, "the value on standard input holds a NUL byte");
    }
    return set_all(inv, {set_edit(inv.args[1], value)});
}

// set SCOPE NAME=VALUE...: every assignment in one change.
int cmd_set_many(invocation &inv) {
    std::vector<tool_edit> edits;
    for (size_t i = 1; i < inv.args.size(); ++i) {
        const std::string &word = inv.args[i];
        const size_t eq = word.find('=');
        edits.push_back(set_edit(word.substr(0, eq), word.substr(eq + 1)));
    }
    return set_all(inv, edits);
}

// del SCOPE NAME...: each name once (in any letter case), through env_del
// for one, as one change for more.  With --missing-ok the names the store
// does not hold are left out first, as rm -f leaves out missing files.
int cmd_del(invocation &inv) {
    const std::string &scope = inv.args[0];
    std::vector<std::string> names =
        each_once(std::vector<std::string>(inv.args.begin() + 1, inv.args.end()));
    std::string listing, store_problem;
    if (!read_listing(scope.c_str(), listing, store_problem)) return failed(*inv.io);
    const listing_doc before(listing);
    if (inv.missing_ok) {
        // Which names a store that cannot be read holds is not known.
        if (!store_problem.empty()) return fail(*inv.io, store_problem);
        std::vector<std::string> stored, missing;
        for (const std::string &name : names)
            (stored_spelling(before, name).empty() ? missing : stored).push_back(name);
        if (stored.empty() && !inv.dry_run)
            return nothing_changed(inv, in_words(missing) + (missing.size() == 1 ? " is" : " are") +
                                            " not in the " + scope + " store.");
        names = stored;
    }
    std::vector<tool_edit> edits;
    for (const std::string &name : names) edits.push_back(del_edit(name));
    if (inv.dry_run) return show_preview(inv, scope, changes_json(edits));
    const bool done = names.size() == 1 ? env_del(scope.c_str(), names[0].c_str())
                                        : env_apply(scope.c_str(), changes_json(edits).c_str());
    if (!done) return failed(*inv.io);
    // Any letter case deletes: say which record went.
    std::vector<std::string> gone;
    for (const std::string &name : names) {
        const std::string stored = stored_spelling(before, name);
        gone.push_back(stored.empty() ? name : stored);
    }
    changed(inv, "Deleted " + in_words(gone) + " from the " + scope + " store.", before);
    after_dels(inv, scope, names, before);
    return k_ok;
}

// The usage error of an INDEX that is no integer.
int bad_index(invocation &inv, const std::string &text) {
    return usage_error(*inv.io, "INDEX must be an integer, not '" + escaped(text) + "'");
}

// Says, from the preview of a PATH edit, when the edit stores the whole
// PATH where the scope stood on the inherited one before (no PATH stored,
// or one that held $PATH): what login shells add to PATH later is lost.
void note_whole_path(invocation &inv, const std::string &preview) {
    if (stores_whole_path(preview.c_str(), env_plat_path_sep())) inv.io->err += k_whole_path_note;
}

// ENTRY as a PATH command takes it: "~" or "~/..." at its start stands for
// $HOME, as a shell would expand it before the library (which refuses a
// relative entry) sees it.
std::string path_entry_arg(const std::string &entry) {
    const char *home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/' || (entry != "~" && entry.rfind("~/", 0) != 0))
        return entry;
    std::string root = home;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (entry == "~") return root;
    return (root == "/" ? "" : root) + entry.substr(1);
}

// A PATH edit of the tool's commands, previewed first: a dry run shows the
// preview; a move to where the entry stands says that nothing changed;
// an edit that stores the whole PATH where the scope stood on the
// inherited one says so.  run makes the edit through its one-edit
// function, whose message a refusal gives (a preview refused leaves it to
// say why); what words the change from the listing after it.
int path_edit(invocation &inv, const tool_edit &edit, const std::function<int()> &run,
              const std::function<std::string(const listing_doc &)> &what) {
    const std::string &scope = inv.args[0];
    const std::string changes = changes_json({edit});
    const std::string preview = take(env_apply_preview(scope.c_str(), changes.c_str()));
    if (inv.dry_run) {
        if (preview.empty()) return failed(*inv.io);
        inv.io->out += render_diff(preview.c_str(), inv.st);
        note_whole_path(inv, preview);
        return k_ok;
    }
    if (!preview.empty() && change_count(preview.c_str()) == 0) {
        const std::optional<size_t> at = listing_of(scope).path_position(edit.subject);
        return nothing_changed(inv, at ? edit.subject + " is already at position " +
                                             std::to_string(*at) + " of the " + scope + " PATH."
                                       : "the " + scope + " PATH is already as asked.");
    }
    if (!run()) return failed(*inv.io);
    note_whole_path(inv, preview);
    const listing_doc after = listing_of(scope);
    return path_changed(inv, what(after), after);
}

int cmd_path_add(invocation &inv) {
    const auto &a = inv.args;
    const std::string entry = path_entry_arg(a[1]);
    int32_t index = -1;
    if (a.size() > 2 && !parse_index(a[2], &index)) return bad_index(inv, a[2]);
    // The library's edit takes any index outside 0..n for the end.
    const std::optional<int32_t> at = a.size() > 2 ? std::optional<int32_t>(index) : std::nullopt;
    return path_edit(
        inv, tool_edit{"path_add", entry, "", at},
        [&] { return env_path_add(a[0].c_str(), entry.c_str(), index); },
        [&](const listing_doc &) { return "Added " + entry + " to the " + a[0] + " PATH."; });
}

int cmd_path_del(invocation &inv) {
    const auto &a = inv.args;
    const std::string entry = path_entry_arg(a[1]);
    return path_edit(
        inv, tool_edit{"path_del", entry, "", std::nullopt},
        [&] { return env_path_del(a[0].c_str(), entry.c_str()); },
        [&](const listing_doc &) { return "Removed " + entry + " from the " + a[0] + " PATH."; });
}

int cmd_path_move(invocation &inv) {
    const auto &a = inv.args;
    const std::string entry = path_entry_arg(a[1]);
    int32_t index = 0;
    if (!parse_index(a[2], &index)) return bad_index(inv, a[2]);
    return path_edit(
        inv, tool_edit{"path_move", entry, "", index},
        [&] { return env_path_move(a[0].c_str(), entry.c_str(), index); },
        [&](const listing_doc &after) {
            // Past the end means the end, as the library decides: say where
            // the listing now shows the entry (the index asked for, should
            // it not).
            const std::optional<size_t> at = after.path_position(entry);
            return "Moved " + entry + " to position " +
                   std::to_string(at ? *at : static_cast<size_t>(index)) + " of the " + a[0] +
                   " PATH.";
        });
}

// The entries cleaning removes, one a line as list shows them, escaped.
std::string removal_lines(const std::vector<path_removal> &removed) {
    std::string lines;
    for (const path_removal &r : removed)
        lines += "  " + std::to_string(r.index) + "  " + escaped(r.entry) + "  " + r.why +
                 (r.inherited ? "  inherited" : "") + "\n";
    return lines;
}

// Why entries that cleaning would take stay.
void note_kept(invocation &inv, const path_cleaning &clean) {
    if (inv.quiet) return;
    for (const std::string &entry : clean.kept)
        inv.io->err += entry.empty() ? "Note: the empty entry stays (it means the current "
                                       "directory); only setting PATH removes it\n"
                                     : "Note: " + escaped(entry) +
                                           " stays: it is no absolute path, so whether it names "
                                           "a directory cannot be judged\n";
    if (clean.inherited_left > 0)
        inv.io->err +=
            "Note: " + counted(clean.inherited_left, "inherited entry", "inherited entries") +
            " missing or repeated left alone; --all cleans them too, storing the "
            "whole PATH\n";
}

// path clean SCOPE: the entries that are no existing directory, and the
// later repeats of those that are, removed as one change; inherited
// entries only with --all.
int cmd_path_clean(invocation &inv) {
    const std::string &scope = inv.args[0];
    const listing_doc listing = listing_of(scope);
    const path_cleaning clean =
        clean_path(listing.own_path(), listing.stored_path(), inv.all, env_plat_path_sep());
    note_kept(inv, clean);
    const std::string whose = " from the " + scope + " PATH";
    if (clean.removed.empty()) {
        if (!inv.quiet || inv.dry_run) inv.io->out += "Nothing to remove" + whose + ".\n";
        return k_ok;
    }
    const std::string changes = changes_json(clean.edits);
    const std::string entries = counted(clean.removed.size(), "entry", "entries");
    // The library's checks, so that a change it would refuse says so.
    const std::string preview = take(env_apply_preview(scope.c_str(), changes.c_str()));
    if (preview.empty()) return failed(*inv.io);
    if (inv.dry_run) {
        inv.io->out += "Would remove " + entries + whose + ":\n" + removal_lines(clean.removed);
        note_whole_path(inv, preview);
        return k_ok;
    }
    if (!env_apply(scope.c_str(), changes.c_str())) return failed(*inv.io);
    note_whole_path(inv, preview);
    const listing_doc after = listing_of(scope);
    if (!inv.quiet) {
        inv.io->out += "Removed " + entries + whose + ":\n" + removal_lines(clean.removed);
        print_load_hint(inv, after);
    }
    warn_environment_entries(inv, after);
    return k_ok;
}

int cmd_backups(invocation &inv) {
    const std::string text = take(env_backups());
    if (text.empty()) return failed(*inv.io);
    inv.io->out += inv.json ? text + "\n" : render_backups(text.c_str(), inv.st);
    return k_ok;
}

int cmd_diff(invocation &inv) {
    const std::string text = take(env_backup_diff(inv.args[0].c_str()));
    if (text.empty()) return failed(*inv.io);
    inv.io->out += inv.json ? text + "\n" : render_diff(text.c_str(), inv.st);
    return k_ok;
}

int cmd_restore(invocation &inv) {
    if (inv.dry_run) return cmd_diff(inv);
    if (inv.json) return usage_error(*inv.io, "option '--json' applies only with --dry-run");
    const listing_doc before = listing_of("user");
    if (!env_restore(inv.args[0].c_str())) return failed(*inv.io);
    return changed(inv, "Restored the user store from " + inv.args[0] + ".", before);
}

int cmd_reach(invocation &inv) {
    const char *scope = inv.args.empty() ? "user" : inv.args[0].c_str();
    char *text = env_reach(scope);
    if (text == nullptr) return failed(*inv.io);
    // A store that cannot be read leaves its message, as a listing does.
    warn(inv, env_last_error());
    const std::string report = take(text);
    inv.io->out += inv.json ? report + "\n" : render_reach(report.c_str(), inv.st);
    return k_ok;
}

// The scope's stored variables, in the store's order and spelling (as the
// reach report names them), with their values from the listing (whose
// value of a stored name is the stored one), and that listing.  False, with
// the message said, when the store cannot be read: no list would be the
// store then.
bool read_stored(invocation &inv, const std::string &scope, std::vector<stored_var> &vars,
                 std::string &listing) {
    std::string problem;
    if (!read_listing(scope.c_str(), listing, problem)) {
        failed(*inv.io);
        return false;
    }
    if (!problem.empty()) {
        fail(*inv.io, problem);
        return false;
    }
    const std::string report = take(env_reach(scope.c_str()));
    if (report.empty()) {
        failed(*inv.io);
        return false;
    }
    vars = in_order_of(reach_doc(report).stored_names(), listing_doc(listing).stored_vars());
    return true;
}

int cmd_export(invocation &inv) {
    const std::string scope = canonical_scope(inv.args.empty() ? "user" : inv.args[0]);
    std::vector<stored_var> vars;
    std::string listing;
    if (!read_stored(inv, scope, vars, listing)) return k_failed;
    if (inv.format == "json") {
        inv.io->out += vars_json(scope, vars) + "\n";
    } else if (inv.format == "sh") {
        // What the export script writes, and a comment for each name it
        // leaves out.
        const listing_doc doc(listing);
        std::vector<std::string> left_out;
        for (const stored_var &v : vars) left_out.push_back(doc.export_warning(v.name));
        inv.io->out += sh_text(vars, left_out);
    } else {
        inv.io->out += dotenv_text(vars);
    }
    return k_ok;
}

// What env_apply of changes would change, as diff shows a restore's.
int show_preview(invocation &inv, const std::string &scope, const std::string &changes) {
    const std::string preview = take(env_apply_preview(scope.c_str(), changes.c_str()));
    if (preview.empty()) return failed(*inv.io);
    inv.io->out += render_diff(preview.c_str(), inv.st);
    return k_ok;
}

// The first line the export script is generated with: a file that opens
// with it is shell code, not a .env file.
const char *const k_export_script_first_line =
    "# tarnwick-envvar-editor - sourceable export block\n";

// import [SCOPE] FILE|-: the assignments of a .env file, as one change.
int cmd_import(invocation &inv) {
    const std::string scope = inv.args.size() == 2 ? inv.args[0] : "user";
    const std::string &file = inv.args.back();
    const std::string where = file == "-" ? "standard input" : escaped(file);
    std::string text, why;
    if (!read_input(file, text, why)) return fail(*inv.io, "cannot read " + where + ": " + why);
    // The library reads a text up to its first NUL.
    if (text.find('\0') != std::string::npos) return fail(*inv.io, where + " holds a NUL byte");
    if (text.rfind(k_export_script_first_line, 0) == 0)
        return fail(*inv.io, where +
                                 ": this is an export script; use: tarnwick-env restore or export "
                                 "--format=dotenv");
    const std::string changes = take(env_dotenv_changes(text.c_str()));
    if (changes.empty()) return fail(*inv.io, where + ": " + pasteable(env_last_error()));
    if (inv.dry_run) return show_preview(inv, scope, changes);
    // A file that sets only what the store holds already changes nothing,
    // and nothing is written for it.
    const std::string preview = take(env_apply_preview(scope.c_str(), changes.c_str()));
    if (preview.empty()) return failed(*inv.io);
    if (change_count(preview.c_str()) == 0) {
        if (!inv.quiet) inv.io->out += "Imported 0 variables; nothing changed.\n";
        return k_ok;
    }
    std::vector<std::string> names;
    for (const stored_var &v : set_edits_of(changes)) names.push_back(v.name);
    const size_t count = each_once(names).size();
    const listing_doc before = listing_of(scope);
    if (!env_apply(scope.c_str(), changes.c_str())) return failed(*inv.io);
    const std::string what = "Imported " + counted(count, "variable", "variables");
    changed(inv, what + " into the " + scope + " store.", before);
    after_sets(inv, scope, names, before);
    return k_ok;
}

// An edit of the stored variables in the user's editor, from start to end.
struct edit_session {
    explicit edit_session(invocation &i)
        : inv(i),
          scope(i.args.empty() ? "user" : i.args[0]),
          before(""),
          terminal(isatty(STDIN_FILENO) == 1) {}

    invocation &inv;
    std::string scope;               // as given, for the messages
    std::vector<stored_var> stored;  // what the text was made from
    std::vector<bool> written;       // which of them the text holds
    listing_doc before;              // the scope's listing before the edit
    temp_file file;
    bool terminal;  // standard input is a terminal: ask, and offer another edit
};

// The text an edit begins with: how to edit it, then the stored variables
// as export prints them.
std::string edit_text(edit_session &s) {
    return std::string("# The variables of the ") + canonical_scope(s.scope) +
           " store, one NAME=\"VALUE\" a line, as a .env file.\n"
           "# Change a value or add a line to set a variable; delete a line to delete it.\n"
           "# Lines that start with # are skipped.  Save and quit to go on.\n" +
           dotenv_text(s.stored, &s.written);
}

// A text that does not read, or an edit the library refuses: said, then on
// a terminal the user may edit the same text again (none: edit again).
outcome edit_again(edit_session &s, const std::string &message) {
    output &io = *s.inv.io;
    fail(io, message);
    if (s.terminal) {
        say(io);
        if (io.out_state == written::ok && ask("Edit again (your text is kept)? [Y/n]", true))
            return std::nullopt;
    }
    return fail(io, "nothing changed");
}

// The edits the text in the file asks for; none, with the message said or
// another edit to come (done), when it does not read.
std::optional<std::vector<tool_edit>> edits_asked(edit_session &s, outcome &done) {
    std::string text, why;
    if (!s.file.read(text, why)) {
        done = fail(*s.inv.io, "cannot read the edited file: " + why + "; nothing changed");
        return std::nullopt;
    }
    // The library reads a text up to its first NUL.
    if (text.find('\0') != std::string::npos) {
        done = edit_again(s, "the text holds a NUL byte");
        return std::nullopt;
    }
    const std::string sets = take(env_dotenv_changes(text.c_str()));
    if (sets.empty()) {
        // The line numbers count the whole file, the lines above the
        // variables included: the lines the user sees in the editor.
        done = edit_again(s, "the edited text: " + pasteable(env_last_error()));
        return std::nullopt;
    }
    return edits_to(set_edits_of(sets), s.stored, s.written);
}

// Confirms an applied edit: the count, the load hint, and what the names
// set and deleted need said.
int edit_applied(edit_session &s, const std::vector<tool_edit> &edits, size_t count) {
    std::vector<std::string> sets, dels;
    for (const tool_edit &e : edits)
        (std::strcmp(e.op, "set") == 0 ? sets : dels).push_back(e.subject);
    const std::string what = "Applied " + counted(count, "change", "changes");
    changed(s.inv, what + " to the " + s.scope + " store.", s.before);
    after_sets(s.inv, s.scope, sets, s.before);
    after_dels(s.inv, s.scope, dels, s.before);
    return k_ok;
}

// One round of an edit: the editor, then the changes its text asks for,
// shown, on a terminal confirmed, and applied.  An exit status when the
// edit is over; none to edit again.
outcome edit_round(edit_session &s) {
    output &io = *s.inv.io;
    const std::string editor = chosen_editor();
    const std::string ran = run_editor(editor, s.file.path());
    if (!ran.empty())
        return fail(io, "the editor '" + escaped(editor) + "' " + ran + "; nothing changed");
    outcome done;
    const auto edits = edits_asked(s, done);
    if (!edits) return done;
    if (edits->empty()) {
        if (!s.inv.quiet) io.out += "No changes.\n";
        return k_ok;
    }
    const std::string changes = changes_json(*edits);
    const std::string preview = take(env_apply_preview(s.scope.c_str(), changes.c_str()));
    if (preview.empty()) return edit_again(s, env_last_error());
    const size_t count = change_count(preview.c_str());
    const bool asking = count > 0 && s.terminal && !s.inv.yes;
    if (asking || !s.inv.quiet) io.out += render_diff(preview.c_str(), s.inv.st);
    if (count == 0) return k_ok;
    if (asking) {
        say(io);
        if (io.out_state != written::ok) return k_failed;
        if (!ask("Apply " + counted(count, "change", "changes") + "? [y/N]", false))
            return fail(io, "not applied; nothing changed");
    }
    if (!env_apply(s.scope.c_str(), changes.c_str())) return edit_again(s, env_last_error());
    return edit_applied(s, *edits, count);
}

// edit [SCOPE]: the stored variables as a .env text in the user's editor,
// then what the edited text changes, as one change.
int cmd_edit(invocation &inv) {
    edit_session s(inv);
    std::string listing, why;
    if (!read_stored(inv, s.scope, s.stored, listing)) return k_failed;
    s.before = listing_doc(listing);
    if (!s.file.create(edit_text(s), ".env", why))
        return fail(*inv.io, "cannot create a temporary file: " + why);
    for (;;)
        if (const outcome done = edit_round(s)) return *done;
}

int cmd_hook(invocation &inv) {
    if (!inv.args.empty() && inv.args[0] != "sh" && inv.args[0] != "bash" && inv.args[0] != "zsh")
        return usage_error(*inv.io,
                           "unknown shell '" + escaped(inv.args[0]) + "' (sh, bash or zsh)");
    const std::string text = take(env_reach("user"));
    if (text.empty()) return failed(*inv.io);
    // The same POSIX line serves every one of these shells.
    const std::string line = reach_doc(text).loader_member("bash", "add");
    if (line.empty()) return fail(*inv.io, "cannot resolve the export script's path");
    inv.io->out += line + "\n";
    return k_ok;
}

int cmd_enable_session(invocation &inv) {
    const char *scope = inv.args.empty() ? "user" : canonical_scope(inv.args[0]);
    const session_link_result r = enable_session(scope);
    if (r.what == session_link_result::outcome::failed) return fail(*inv.io, r.message);
    if (inv.quiet) return k_ok;
    if (r.what == session_link_result::outcome::already)
        inv.io->out += "The session already reads " + escaped(r.file) + ".\n";
    else
        inv.io->out += "Linked " + escaped(r.link) + " -> " + escaped(r.file) +
                       ".\nLog in again for the desktop session to see it.\n";
    return k_ok;
}

// Candidates for the shell completion scripts, one a line.
int cmd_complete(invocation &inv) {
    const std::string &kind = inv.args[0];
    std::string text;
    if (kind == "backups")
        text = take(env_backups());
    else if ((kind == "names" || kind == "entries") && inv.args.size() == 2)
        text = take(env_list(inv.args[1].c_str()));
    if (!text.empty()) inv.io->out += completion_words(text.c_str(), kind);
    return k_ok;
}

const command k_commands[] = {
    {"list", "list [SCOPE] [-j] [--stored]", "Show a scope's variables, PATH and warnings.",
     cmd_list, 0, 1, k_takes_json | k_takes_stored | k_scope_first, std::nullopt},
    {"get", "get SCOPE NAME", "Print NAME's effective value in the scope.", cmd_get, 2, 2,
     k_scope_first | k_name_second, std::nullopt},
    {"set", "set SCOPE NAME VALUE|-", "Set NAME in the store; - reads VALUE from stdin.", cmd_set,
     3, 3, k_scope_first | k_name_second | k_takes_dry_run, 2},
    // The form of set that the word after SCOPE chooses when it holds '='.
    {"set", "set SCOPE NAME=VALUE...", "Set each NAME to its VALUE, as one change.", cmd_set_many,
     2, SIZE_MAX, k_scope_first | k_assignments | k_takes_dry_run, 2},
    {"del", "del SCOPE NAME...", "Delete each NAME from the store, as one change.", cmd_del, 2,
     SIZE_MAX, k_scope_first | k_names_rest | k_takes_dry_run | k_takes_missing_ok, std::nullopt},
    {"path add", "path add SCOPE ENTRY [INDEX]", "Insert ENTRY into PATH (default: at the end).",
     cmd_path_add, 2, 3, k_scope_first | k_takes_dry_run, 1},
    {"path del", "path del SCOPE ENTRY", "Remove every occurrence of ENTRY from PATH.",
     cmd_path_del, 2, 2, k_scope_first | k_takes_dry_run, 1},
    {"path move", "path move SCOPE ENTRY INDEX", "Move ENTRY to position INDEX of PATH.",
     cmd_path_move, 3, 3, k_scope_first | k_takes_dry_run, 1},
    {"path clean", "path clean SCOPE [--dry-run]", "Remove missing and repeated PATH entries.",
     cmd_path_clean, 1, 1, k_scope_first | k_takes_dry_run | k_takes_all, std::nullopt},
    {"backups", "backups [-j]", "List the backups, newest first.", cmd_backups, 0, 0, k_takes_json,
     std::nullopt},
    {"diff", "diff BACKUP [-j]", "Show what restoring BACKUP would change.", cmd_diff, 1, 1,
     k_takes_json, std::nullopt},
    {"restore", "restore [--dry-run [-j]] BACKUP", "Restore the user store from BACKUP.",
     cmd_restore, 1, 1, k_takes_json | k_takes_dry_run, std::nullopt},
    {"reach", "reach [SCOPE] [-j]", "Show who loads the exports and overrides them.", cmd_reach, 0,
     1, k_takes_json | k_scope_first, std::nullopt},
    {"edit", "edit [SCOPE] [-y]", "Edit the stored variables in $VISUAL or $EDITOR.", cmd_edit, 0,
     1, k_scope_first | k_takes_yes, std::nullopt},
    {"import", "import [SCOPE] FILE|- [--dry-run]", "Set a .env file's variables, as one change.",
     cmd_import, 1, 2, k_scope_before | k_takes_dry_run, std::nullopt},
    {"export", "export [SCOPE] [--format=F]", "Print the stored variables: dotenv, sh or json.",
     cmd_export, 0, 1, k_scope_first | k_takes_format, std::nullopt},
    {"hook", "hook [sh|bash|zsh]", "Print the line that loads the user exports.", cmd_hook, 0, 1, 0,
     std::nullopt},
    {"enable session", "enable session [SCOPE]", "Link the session file for the desktop session.",
     cmd_enable_session, 0, 1, k_scope_first, std::nullopt},
    {"__complete", "__complete names|entries SCOPE | __complete backups", nullptr, cmd_complete, 1,
     2, 0, std::nullopt},
};

void print_tool_help(std::string &out) {
    out += std::string("Usage: ") + k_tool +
           " [OPTIONS] COMMAND [ARGS]\n\n"
           "View and edit environment variables in the user and system scopes.\n"
           "Changes go to the library's store, export script and session file, never\n"
           "to ~/.bashrc, ~/.profile or /etc/environment.  SCOPE is user or system.\n\n"
           "Commands:\n";
    char line[256];
    for (const command &c : k_commands) {
        if (c.summary == nullptr) continue;
        std::snprintf(line, sizeof line, "  %-28s %s\n", c.usage, c.summary);
        out += line;
    }
    out +=
        "\nOptions (anywhere before --):\n"
        "  -j, --json          print the library's JSON document unchanged\n"
        "  -q, --quiet         no load hint and no chatter; errors still on stderr\n"
        "      --color=WHEN    colour output: auto (default), always or never\n"
        "      --dry-run       set, del, path, import, restore: show the changes only\n"
        "  -f, --missing-ok    del: skip the names the store does not hold\n"
        "      --all           path clean: inherited entries too (stores the whole PATH)\n"
        "      --stored        list: only the variables the store sets\n"
        "      --format=F      export: dotenv (the default), sh or json (or --format F)\n"
        "  -y, --yes           edit: apply without asking\n"
        "  -h, --help          show this help, or a command's help after it\n"
        "      --version       show the version\n"
        "  --                  end of options: every later word is an argument (a value\n"
        "                      spelled as one of these long options goes after it)\n\n"
        "A PATH command's ENTRY may start with ~/ for $HOME.\n\n"
        "Exit status: 0 success, 1 the operation failed, 2 usage error.\n";
}

// A command's help: the usage of each of its forms, their summaries, its
// options.
void print_command_help(std::string &out, const command &c) {
    std::string usage = "Usage:", summaries;
    for (const command &form : k_commands) {
        if (std::strcmp(form.name, c.name) != 0) continue;
        usage += std::string(usage == "Usage:" ? " " : "\n       ") + k_tool + " " + form.usage;
        summaries += std::string(form.summary != nullptr ? form.summary : "") + "\n";
    }
    out += usage + "\n\n" + summaries;
    std::string options;
    if (c.has(k_takes_json))
        options += "  -j, --json     print the library's JSON document unchanged\n";
    if (c.has(k_takes_stored)) options += "      --stored   only the variables the store sets\n";
    if (c.has(k_takes_format)) options += "      --format=F dotenv (the default), sh or json\n";
    if (c.has(k_takes_yes)) options += "  -y, --yes      apply without asking\n";
    if (c.has(k_takes_dry_run)) options += "      --dry-run  show the changes, change nothing\n";
    if (c.has(k_takes_missing_ok))
        options += "  -f, --missing-ok  skip the names the store does not hold\n";
    if (c.has(k_takes_all))
        options += "      --all      inherited entries too: stores the whole PATH\n";
    if (!options.empty()) out += "\n" + options;
}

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
std::string did_you_mean(const std::string &word, std::initializer_list<const char *> known,
                         const std::string &prefix = "") {
    const char *best = nullptr;
    size_t best_distance = 3;
    for (const char *k : known) {
        const size_t d = edit_distance(word, k);
        if (d < best_distance) best = k, best_distance = d;
    }
    return best != nullptr ? "; did you mean '" + prefix + best + "'?" : "";
}

// The command that a word other tools give it names (any letter case), or
// a command in another letter case; else null.  Distance alone would offer
// nothing for "unset" or "remove".
const char *command_for(const std::string &word) {
    static const struct {
        const char *word, *command;
    } k_words[] = {
        {"unset", "del"}, {"rm", "del"}, {"remove", "del"}, {"delete", "del"}, {"add", "set"}};
    std::string lower = word;
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const auto &w : k_words)
        if (lower == w.word) return w.command;
    for (const char *c : {"list", "get", "set", "del", "path", "backups", "diff", "restore",
                          "reach", "edit", "import", "export", "hook", "enable", "help"})
        if (lower == c && word != c) return c;
    return nullptr;
}

// The usage error of a command name that is none.
int unknown_command(output &io, const std::vector<std::string> &words) {
    const std::string name = words.size() == 2 ? words[0] + " " + words[1] : words[0];
    std::string hint;
    if (words.size() == 2 && words[0] == "path")
        hint = did_you_mean(words[1], {"add", "del", "move", "clean"}, "path ");
    else if (words.size() == 2)
        hint = did_you_mean(words[1], {"session"}, "enable ");
    else if (const char *ours = command_for(words[0]))
        hint = std::string("; did you mean '") + ours + "'?";
    else
        hint = did_you_mean(
            words[0], {"list", "get", "set", "del", "path", "backups", "diff", "restore", "reach",
                       "edit", "import", "export", "hook", "enable", "help"});
    return usage_error(io, "unknown command '" + escaped(name) + "'" + hint, nullptr);
}

// Scopes are taken in any letter case; suggest from the lower-case word.
std::string scope_hint(const std::string &scope) {
    std::string lower = scope;
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return did_you_mean(lower, {"user", "system"});
}

const command *find_command(const std::string &name) {
    for (const command &c : k_commands)
        if (name == c.name) return &c;
    return nullptr;
}

// Ends the tool as a closed pipe ends git or ls: by SIGPIPE, with nothing
// said, so a pipeline sees the same status it sees for them.
[[noreturn]] void end_by_closed_pipe() {
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe_only;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    ::sigprocmask(SIG_UNBLOCK, &pipe_only, nullptr);
    ::raise(SIGPIPE);
    ::_exit(128 + SIGPIPE);  // what a shell reports for it, should the signal not end us
}

// Settings that may come anywhere before "--", the command and its
// positional arguments.
struct parsed {
    std::vector<std::string> words;  // the words naming the command, as given
    const command *cmd = nullptr;    // null until words name one
    std::vector<std::string> args;   // the positional arguments after it
    bool json = false, quiet = false, dry_run = false, stored = false, help = false,
         version = false, yes = false, missing_ok = false, all = false;
    bool option_for_value = false;  // a long option stood where a value may go
    std::string colour = "auto";
    std::string format;  // "" when not given
};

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
        if (p.words.size() > 2) return usage_error(io, "help takes one command name", nullptr);
        return std::nullopt;
    }
    std::string name = p.words[0];
    if (p.words.size() == 2) name += " " + p.words[1];
    if (const command *c = find_command(name)) {
        p.cmd = c;
        g_running = c;
    } else if (p.words.size() == 2 || (name != "path" && name != "enable")) {
        return unknown_command(io, p.words);
    }
    return std::nullopt;
}

// The long options, as spelled before any "=VALUE".  Spelled so, a word is
// an option even where a command takes its arguments literally: "set user
// A --dry-run" must not store "--dry-run" (after "--" it would).
const char *const k_long_options[] = {"--json",   "--quiet", "--dry-run",   "--stored",
                                      "--yes",    "--help",  "--version",   "--color",
                                      "--format", "--all",   "--missing-ok"};

bool is_long_option(const std::string &word) {
    const std::string name = word.substr(0, word.find('='));
    for (const char *o : k_long_options)
        if (name == o) return true;
    return false;
}

// Takes an option word (and, for an option that needs a value given as
// the next word, that word: *used is then 2); one the tool does not know is
// a usage error.
outcome take_option(parsed &p, const std::string &a, const std::string *next, size_t *used,
                    output &io) {
    *used = 1;
    if (a == "-j" || a == "--json") {
        p.json = true;
    } else if (a == "-q" || a == "--quiet") {
        p.quiet = true;
    } else if (a == "--dry-run") {
        p.dry_run = true;
    } else if (a == "--stored") {
        p.stored = true;
    } else if (a == "-y" || a == "--yes") {
        p.yes = true;
    } else if (a == "-f" || a == "--missing-ok") {
        p.missing_ok = true;
    } else if (a == "--all") {
        p.all = true;
    } else if (a == "-h" || a == "--help") {
        p.help = true;
    } else if (a == "--version") {
        p.version = true;
    } else if (a == "--color" || a.rfind("--color=", 0) == 0) {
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

// The command is found first, so that its literal arguments (a value or
// entry that starts with "-") are known before options are read.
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

// What to do when the words name no whole command: "path" or "enable"
// alone, or no word at all.
int without_command(const parsed &p, output &io) {
    if (p.words.empty()) {
        if (!p.help) return usage_error(io, "no command given", nullptr);
        print_tool_help(io.out);
        return k_ok;
    }
    if (p.words[0] == "help") {
        if (p.words.size() == 1) {
            print_tool_help(io.out);
            return k_ok;
        }
        const command *c = find_command(p.words[1]);
        if (c == nullptr) return unknown_command(io, {p.words[1]});
        print_command_help(io.out, *c);
        return k_ok;
    }
    if (p.help && p.words[0] == "path") {
        for (const char *sub : {"path add", "path del", "path move", "path clean"}) {
            print_command_help(io.out, *find_command(sub));
            io.out += "\n";
        }
        return k_ok;
    }
    return usage_error(io,
                       "'" + p.words[0] + "' needs " +
                           (p.words[0] == "path" ? "add, del, move or clean" : "session"),
                       nullptr);
}

// Settles what runs: the version, a help text, a usage error, or (none)
// the command found.
outcome resolve_command(const parsed &p, output &io) {
    if (p.version) {
        io.out += std::string(k_tool) + " " + TARNWICK_ENV_VERSION + "\n";
        return k_ok;
    }
    if (p.cmd == nullptr) return without_command(p, io);
    if (p.help) {
        print_command_help(io.out, *p.cmd);
        return k_ok;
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

// Usage errors of options the command does not take and of its arguments.
outcome check_arguments(const command &cmd, const parsed &p, output &io) {
    if (p.json && !cmd.has(k_takes_json))
        return usage_error(io, "option '--json' does not apply here");
    if (p.dry_run && !cmd.has(k_takes_dry_run))
        return usage_error(io, "option '--dry-run' does not apply here");
    if (p.stored && !cmd.has(k_takes_stored))
        return usage_error(io, "option '--stored' does not apply here");
    if (p.yes && !cmd.has(k_takes_yes))
        return usage_error(io, "option '--yes' does not apply here");
    if (!p.format.empty() && !cmd.has(k_takes_format))
        return usage_error(io, "option '--format' does not apply here");
    if (p.missing_ok && !cmd.has(k_takes_missing_ok))
        return usage_error(io, "option '--missing-ok' does not apply here");
    if (p.all && !cmd.has(k_takes_all))
        return usage_error(io, "option '--all' does not apply here");
    if (p.stored && p.json)
        return usage_error(io, "option '--stored' does not apply to the JSON document");
    const std::vector<std::string> &a = p.args;
    if (a.size() < cmd.min_args || a.size() > cmd.max_args)
        return usage_error(io, std::string("wrong number of arguments") +
                                   (p.option_for_value && a.size() < cmd.min_args
                                        ? " (a value spelled as an option goes after --)"
                                        : ""));
    const bool scoped =
        (cmd.has(k_scope_first) && !a.empty()) || (cmd.has(k_scope_before) && a.size() >= 2);
    if (scoped && canonical_scope(a[0]) == nullptr)
        return usage_error(
            io, "scope must be 'user' or 'system', not '" + escaped(a[0]) + "'" + scope_hint(a[0]));
    return check_names(cmd, a, io);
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

int dispatch(const command &cmd, const parsed &p, output &io) {
    invocation inv;
    inv.args = p.args;
    inv.json = p.json;
    inv.quiet = p.quiet;
    inv.dry_run = p.dry_run;
    inv.stored_only = p.stored;
    inv.format = p.format;
    inv.yes = p.yes;
    inv.missing_ok = p.missing_ok;
    inv.all = p.all;
    inv.io = &io;
    inv.st.colour = colour_wanted(p.colour);
    return cmd.run(inv);
}

// The form of a command with more than one that its arguments choose: set's
// NAME=VALUE form when the word after SCOPE holds '=' (a name never does).
const command *form_of(const command *cmd, const std::vector<std::string> &args) {
    const bool assignments = args.size() >= 2 && args[1].find('=') != std::string::npos;
    for (const command &c : k_commands)
        if (std::strcmp(c.name, cmd->name) == 0 && c.has(k_assignments) == assignments) return &c;
    return cmd;
}

// Parses the options, settles what runs, checks the command's arguments
// and runs it.
int run(const std::vector<std::string> &args, output &io) {
    parsed p;
    if (const outcome done = parse_options(args, io, p)) return *done;
    if (p.cmd != nullptr) g_running = p.cmd = form_of(p.cmd, p.args);
    if (const outcome done = resolve_command(p, io)) return *done;
    if (const outcome done = check_arguments(*p.cmd, p, io)) return *done;
    return dispatch(*p.cmd, p, io);
}

}  // namespace

int main(int argc, char **argv) {
    ::signal(SIGPIPE, SIG_IGN);
    output io;
    int rc = run(std::vector<std::string>(argv + 1, argv + argc), io);
    say(io);
    if (io.out_state == written::closed_pipe || io.err_state == written::closed_pipe)
        end_by_closed_pipe();
    if (io.out_state != written::ok || io.err_state != written::ok) return k_failed;
    return rc;
}
