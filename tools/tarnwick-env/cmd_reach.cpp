// The commands on who loads the exports: reach reports each loader and what
// overrides the stored values, hook prints the line a shell needs, and
// enable session links the session file for the desktop session.
#include <string>

#include "cmd.hpp"
#include "cmd_common.hpp"
#include "escape.hpp"
#include "output.hpp"
#include "render.hpp"
#include "session_link.hpp"
#include "take.hpp"
#include "tarnwick_env.h"

int cmd_reach(invocation &inv) {
    char *text = env_reach(inv.scope.c_str());
    if (text == nullptr) return failed(*inv.io);
    // A store that cannot be read leaves its message, as a listing does.
    warn(inv, env_last_error());
    return show_document(inv, take(text), render_reach);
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
    const char *scope = canonical_scope(inv.scope);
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
