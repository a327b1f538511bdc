// The commands on the backups: backups lists them, diff shows what restoring
// one would change, restore puts the user store back as one holds it.
#include <string>

#include "cmd.hpp"
#include "cmd_common.hpp"
#include "output.hpp"
#include "render.hpp"
#include "take.hpp"
#include "tarnwick_env.h"

int cmd_backups(invocation &inv) {
    return show_document(inv, take(env_backups()), render_backups);
}

int cmd_diff(invocation &inv) {
    return show_document(inv, take(env_backup_diff(inv.args[0].c_str())), render_diff);
}

int cmd_restore(invocation &inv) {
    if (inv.dry_run) return cmd_diff(inv);
    if (inv.json) return usage_error(*inv.io, "option '--json' applies only with --dry-run");
    const listing_doc before = listing_of("user");
    if (!env_restore(inv.args[0].c_str())) return failed(*inv.io);
    return changed(inv, "Restored the user store from " + inv.args[0] + ".", before);
}
