// The commands on a scope's PATH: path add, del and move, each one edit
// previewed first, and path clean, which removes missing and repeated
// entries as one change.
#include <rapidjson/document.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "active_environment.hpp"
#include "changes.hpp"
#include "cmd.hpp"
#include "cmd_common.hpp"
#include "escape.hpp"
#include "formats.hpp"
#include "json_member.hpp"
#include "output.hpp"
#include "render.hpp"
#include "take.hpp"
#include "tarnwick_env.h"

namespace {

// text as a whole decimal integer that fits an int32_t, into *out.
bool parse_index(const std::string &text, int32_t *out) {
    if (text.empty()) return false;
    char *end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

// The usage error of an INDEX that is no integer.
int bad_index(invocation &inv, const std::string &text) {
    return usage_error(*inv.io, "INDEX must be an integer, not '" + escaped(text) + "'");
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

// A PATH edit in a scope without a stored PATH starts from the process's
// PATH, which holds an activated virtual environment's bin directory: warns,
// from the scope's listing after the edit, when the store now keeps such an
// entry for every future shell.
void warn_environment_entries(invocation &inv, const listing_doc &listing) {
    const std::string &scope = inv.scope;
    for (const environment_entry &e : active_environment_entries(listing.stored_path()))
        inv.io->err += "Warning: the stored PATH keeps " + escaped(e.entry) +
                       " from the active environment (" + e.variable +
                       "); remove it with: " + k_tool + " path del " + canonical_scope(scope) +
                       " " + pasteable(shell_quoted(e.entry)) + "\n";
}

// Reports a PATH edit, from the scope's listing after it.
int path_changed(invocation &inv, const std::string &what, const listing_doc &listing) {
    changed(inv, what, listing);
    warn_environment_entries(inv, listing);
    return k_ok;
}

// A PATH edit of the tool's commands, previewed first: a dry run shows the
// preview; a move to where the entry stands says that nothing changed;
// an edit that stores the whole PATH where the scope stood on the
// inherited one says so.  run makes the edit through its one-edit
// function, whose message a refusal gives (a preview refused leaves it to
// say why); what words the change from the listing after it.
int path_edit(invocation &inv, const host_edit &edit, const std::function<int()> &run,
              const std::function<std::string(const listing_doc &)> &what) {
    const std::string &scope = inv.scope;
    const std::string changes = changes_json({edit});
    const std::string preview = take(env_apply_preview(scope.c_str(), changes.c_str()));
    if (inv.dry_run) {
        if (preview.empty()) return failed(*inv.io);
        inv.io->out += render_diff(preview.c_str(), inv.st);
        note_whole_path(inv, preview);
        return k_ok;
    }
    if (!preview.empty() && change_count(preview.c_str()) == 0) {
        const std::optional<size_t> at = listing_of(scope).path_position(edit.entry);
        return nothing_changed(inv, at ? edit.entry + " is already at position " +
                                             std::to_string(*at) + " of the " + scope + " PATH."
                                       : "the " + scope + " PATH is already as asked.");
    }
    if (!run()) return failed(*inv.io);
    note_whole_path(inv, preview);
    const listing_doc after = listing_of(scope);
    return path_changed(inv, what(after), after);
}

// One PATH entry that cleaning takes away.
struct path_removal {
    size_t index;       // its position in the PATH before
    std::string entry;  // never ""
    std::string why;    // "missing" (no such directory) or "repeat"
    bool inherited;     // an entry of the inherited PATH (cleaned with --all)
};

// What the library's clean of a PATH does, as its preview records it.
struct path_cleaning {
    std::vector<path_removal> removed;  // in PATH order
    // The entries that stay although they may be missing or repeated, each
    // once: "" (the current directory) and those that are no absolute path.
    std::vector<std::string> kept;
    size_t inherited_left = 0;  // inherited entries that would go, left alone
};

// The record of the one path_clean in a preview of env_apply.
path_cleaning cleaning_of(const std::string &preview) {
    path_cleaning c;
    rapidjson::Document d;
    d.Parse(preview.c_str(), preview.size());
    if (d.HasParseError() || !d.IsObject()) return c;
    const rapidjson::Value &cleans = json_array(d, "path_clean");
    if (cleans.Empty() || !cleans[0].IsObject()) return c;
    const rapidjson::Value &clean = cleans[0];
    for (const auto &r : json_array(clean, "removed").GetArray())
        c.removed.push_back({static_cast<size_t>(json_int(r, "index")), json_string(r, "entry"),
                             json_string(r, "why"), json_int(r, "inherited") != 0});
    for (const auto &entry : json_array(clean, "kept_relative").GetArray())
        if (entry.IsString()) c.kept.emplace_back(entry.GetString(), entry.GetStringLength());
    c.inherited_left = static_cast<size_t>(json_int(clean, "inherited_left"));
    return c;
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

}  // namespace

int cmd_path_add(invocation &inv) {
    const auto &a = inv.args;
    const std::string entry = path_entry_arg(a[1]);
    int32_t index = -1;
    if (a.size() > 2 && !parse_index(a[2], &index)) return bad_index(inv, a[2]);
    // The library's edit takes any index outside 0..n for the end.
    const std::optional<int32_t> at = a.size() > 2 ? std::optional<int32_t>(index) : std::nullopt;
    return path_edit(
        inv, host_edit::of_path(host_edit::op::path_add, entry, at),
        [&] { return env_path_add(inv.scope.c_str(), entry.c_str(), index); },
        [&](const listing_doc &) { return "Added " + entry + " to the " + inv.scope + " PATH."; });
}

int cmd_path_del(invocation &inv) {
    const auto &a = inv.args;
    const std::string entry = path_entry_arg(a[1]);
    return path_edit(
        inv, host_edit::of_path(host_edit::op::path_del, entry),
        [&] { return env_path_del(inv.scope.c_str(), entry.c_str()); },
        [&](const listing_doc &) {
            return "Removed " + entry + " from the " + inv.scope + " PATH.";
        });
}

int cmd_path_move(invocation &inv) {
    const auto &a = inv.args;
    const std::string entry = path_entry_arg(a[1]);
    int32_t index = 0;
    if (!parse_index(a[2], &index)) return bad_index(inv, a[2]);
    return path_edit(
        inv, host_edit::of_path(host_edit::op::path_move, entry, index),
        [&] { return env_path_move(inv.scope.c_str(), entry.c_str(), index); },
        [&](const listing_doc &after) {
            // Past the end means the end, as the library decides: say where
            // the listing now shows the entry (the index asked for, should
            // it not).
            const std::optional<size_t> at = after.path_position(entry);
            return "Moved " + entry + " to position " +
                   std::to_string(at ? *at : static_cast<size_t>(index)) + " of the " + inv.scope +
                   " PATH.";
        });
}

// path clean SCOPE: the library's clean of the PATH (the absolute entries
// that are no existing directory, and the later repeats of those that
// are, removed as one change; inherited entries only with --all), said
// from its preview.
int cmd_path_clean(invocation &inv) {
    const std::string &scope = inv.scope;
    const std::string changes = changes_json({host_edit::path_clean(inv.all)});
    const std::string preview = take(env_apply_preview(scope.c_str(), changes.c_str()));
    if (preview.empty()) return failed(*inv.io);
    const path_cleaning clean = cleaning_of(preview);
    note_kept(inv, clean);
    const std::string whose = " from the " + scope + " PATH";
    if (clean.removed.empty()) {
        if (!inv.quiet || inv.dry_run) inv.io->out += "Nothing to remove" + whose + ".\n";
        return k_ok;
    }
    const std::string entries = counted(clean.removed.size(), "entry", "entries");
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
