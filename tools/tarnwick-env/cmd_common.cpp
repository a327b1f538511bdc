// What the commands of more than one group share: reading the scope's
// listing and stored variables, confirming a change, and the notes and
// warnings that follow one.
#include "cmd_common.hpp"

#include <optional>
#include <unordered_set>

#include "escape.hpp"
#include "output.hpp"
#include "path_reference.hpp"
#include "take.hpp"
#include "tarnwick_env.h"

namespace {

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

}  // namespace

bool read_listing(const char *scope, std::string &listing, std::string &store_problem) {
    char *text = env_list(scope);
    if (text == nullptr) return false;
    store_problem = env_last_error();
    listing = take(text);
    return true;
}

listing_doc listing_of(const std::string &scope) {
    return listing_doc(take(env_list(scope.c_str())));
}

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

int show_document(invocation &inv, const std::string &text,
                  std::string (*render)(const char *json, const style &st)) {
    if (text.empty()) return failed(*inv.io);
    inv.io->out += inv.json ? text + "\n" : render(text.c_str(), inv.st);
    return k_ok;
}

void print_load_hint(invocation &inv, const listing_doc &listing) {
    if (inv.quiet) return;
    const std::string script = listing.export_file();
    if (!script.empty())
        inv.io->out += "Load it into a shell with:  . " + pasteable(single_quoted(script)) + "\n";
}

int changed(invocation &inv, const std::string &what, const listing_doc &listing) {
    if (inv.quiet) return k_ok;
    inv.io->out += escaped(what) + "\n";
    print_load_hint(inv, listing);
    return k_ok;
}

int nothing_changed(invocation &inv, const std::string &why) {
    if (!inv.quiet) inv.io->out += "Nothing changed: " + escaped(why) + "\n";
    return k_ok;
}

std::string stored_spelling(const listing_doc &listing, const std::string &name) {
    const std::optional<listing_var> var = listing.var(name);
    return var && var->source == "overlay" ? var->name : "";
}

std::vector<std::string> each_once(const std::vector<std::string> &names) {
    std::vector<std::string> once;
    std::unordered_set<std::string> seen;
    seen.reserve(names.size());
    for (const std::string &name : names)
        if (seen.insert(name_key(name)).second) once.push_back(name);
    return once;
}

void note_whole_path(invocation &inv, const std::string &preview) {
    if (stores_whole_path(preview.c_str(), env_plat_path_sep())) inv.io->err += k_whole_path_note;
}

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

void after_dels(invocation &inv, const std::string &scope, const std::vector<std::string> &names,
                const listing_doc &before) {
    for (const std::string &name : each_once(names))
        if (moves_data_dir(scope, name)) warn_data_dir_moved(inv, name, before);
}
