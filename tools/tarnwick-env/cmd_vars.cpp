// The commands on a scope's variables: list, get, set, del, and import and
// export, which carry the stored variables in and out as text.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "changes.hpp"
#include "cmd.hpp"
#include "cmd_common.hpp"
#include "escape.hpp"
#include "formats.hpp"
#include "output.hpp"
#include "render.hpp"
#include "system_io.hpp"
#include "take.hpp"
#include "tarnwick_env.h"

namespace {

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

// "A", "A and B", "A, B and C".
std::string in_words(const std::vector<std::string> &names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

// The names whose stored values the sets leave as they are, each once as the
// store spells it; empty unless that is every name set (a name set twice
// counts with its last value).  Told from the listing read before the change.
std::vector<std::string> all_held(const std::vector<host_edit> &sets, const listing_doc &before) {
    std::unordered_map<std::string, const std::string *> last;
    last.reserve(sets.size());
    for (const host_edit &e : sets) last[name_key(e.name)] = &e.value;
    std::vector<std::string> held;
    for (const host_edit &e : sets) {
        const std::optional<listing_var> var = before.var(e.name);
        if (!var || var->source != "overlay" || var->value != *last[name_key(e.name)]) return {};
    }
    std::vector<std::string> names;
    for (const host_edit &e : sets) names.push_back(e.name);
    for (const std::string &name : each_once(names)) held.push_back(before.var(name)->name);
    return held;
}

// What env_apply of changes would change, as diff shows a restore's.
int show_preview(invocation &inv, const std::string &scope, const std::string &changes) {
    const std::string preview = take(env_apply_preview(scope.c_str(), changes.c_str()));
    if (preview.empty()) return failed(*inv.io);
    inv.io->out += render_diff(preview.c_str(), inv.st);
    return k_ok;
}

// Sets each name to its value as one change (env_set for one name, which
// keeps the process's spelling), and says what came of it.
int set_all(invocation &inv, const std::vector<host_edit> &sets) {
    const std::string &scope = inv.scope;
    if (inv.dry_run) return show_preview(inv, scope, changes_json(sets));
    const listing_doc before = listing_of(scope);
    const bool done = sets.size() == 1
                          ? env_set(scope.c_str(), sets[0].name.c_str(), sets[0].value.c_str())
                          : env_apply(scope.c_str(), changes_json(sets).c_str());
    if (!done) return failed(*inv.io);
    const std::vector<std::string> held = all_held(sets, before);
    if (!held.empty())
        return nothing_changed(inv,
                               in_words(held) + (held.size() == 1 ? " already holds that value."
                                                                  : " already hold those values."));
    std::vector<std::string> names;
    for (const host_edit &e : sets) names.push_back(e.name);
    changed(inv, "Set " + in_words(each_once(names)) + " in the " + scope + " store.", before);
    after_sets(inv, scope, names, before);
    return k_ok;
}

// The first line the export script is generated with: a file that opens
// with it is shell code, not a .env file.
const char *const k_export_script_first_line =
    "# tarnwick-envvar-editor - sourceable export block\n";

}  // namespace

int cmd_list(invocation &inv) {
    std::string listing, store_problem;
    if (!read_listing(inv.scope.c_str(), listing, store_problem)) return failed(*inv.io);
    warn(inv, store_problem);
    inv.io->out +=
        inv.json ? listing + "\n" : render_listing(listing.c_str(), inv.st, inv.stored_only);
    return k_ok;
}

int cmd_get(invocation &inv) {
    std::string listing, store_problem;
    if (!read_listing(inv.scope.c_str(), listing, store_problem)) return failed(*inv.io);
    // Without the store no value can be told: it may set or replace any name.
    if (!store_problem.empty()) return fail(*inv.io, store_problem);
    const std::optional<listing_var> var = listing_doc(listing).var(inv.args[1]);
    if (!var)
        return fail(*inv.io, escaped(inv.args[1]) + " is not set in " + canonical_scope(inv.scope));
    inv.io->out += var->value + "\n";  // raw: the value as a program would see it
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
    return set_all(inv, {host_edit::of_variable(host_edit::op::set, inv.args[1], value)});
}

// set SCOPE NAME=VALUE...: every assignment in one change.
int cmd_set_many(invocation &inv) {
    std::vector<host_edit> edits;
    for (size_t i = 1; i < inv.args.size(); ++i) {
        const std::string &word = inv.args[i];
        const size_t eq = word.find('=');
        edits.push_back(
            host_edit::of_variable(host_edit::op::set, word.substr(0, eq), word.substr(eq + 1)));
    }
    return set_all(inv, edits);
}

// del SCOPE NAME...: each name once (in any letter case), through env_del
// for one, as one change for more.  With --missing-ok the names the store
// does not hold are left out first, as rm -f leaves out missing files.
int cmd_del(invocation &inv) {
    const std::string &scope = inv.scope;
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
    std::vector<host_edit> edits;
    for (const std::string &name : names)
        edits.push_back(host_edit::of_variable(host_edit::op::del, name));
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

// import [SCOPE] FILE|-: the assignments of a .env file, as one change.
int cmd_import(invocation &inv) {
    const std::string &scope = inv.scope;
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

int cmd_export(invocation &inv) {
    const std::string scope = canonical_scope(inv.scope);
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
