// edit: the stored variables as a .env text in the user's editor, then what
// the edited text changes shown, on a terminal confirmed, and applied as one
// change; a text that does not read may be edited again.
#include <unistd.h>

#include <optional>
#include <string>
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

// An edit of the stored variables in the user's editor, from start to end.
struct edit_session {
    explicit edit_session(invocation &i)
        : inv(i), scope(i.scope), before(""), terminal(isatty(STDIN_FILENO) == 1) {}

    invocation &inv;
    const std::string &scope;        // as given, for the messages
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
std::optional<std::vector<host_edit>> edits_asked(edit_session &s, outcome &done) {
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
int edit_applied(edit_session &s, const std::vector<host_edit> &edits, size_t count) {
    std::vector<std::string> sets, dels;
    for (const host_edit &e : edits) (e.kind == host_edit::op::set ? sets : dels).push_back(e.name);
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

}  // namespace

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
