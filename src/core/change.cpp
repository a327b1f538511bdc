// The road every change takes: files, data-directory lock, store (a damaged
// one is refused, or kept aside by a restore); then one commit of its edits:
// backup, store, process, export script, session file, broadcast.  Nothing
// is rolled back when a later step fails.
#include "change.hpp"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>

#include "../platform/os.hpp"
#include "backups.hpp"
#include "export_script.hpp"
#include "internal.hpp"
#include "session_file.hpp"
#include "store.hpp"

namespace {

// Moves a damaged store out of the way under a name that exists nowhere yet,
// so that nothing it held is lost.  0, or -1 with a message.
int keep_damaged_store(const op_context &ctx) noexcept {
    const char *link = ctx.store_file.get();
    char path[k_path_buf];
    // A store that is a symbolic link keeps its link: the file it points to
    // is the one moved aside, and the restored store is written there anew.
    if (resolve_final_link(link, path, sizeof path) != 0) {
        env_set_error("cannot keep damaged store %s aside", link);
        return -1;
    }
    char stamp[32];
    format_utc(time_now(), "%Y%m%d-%H%M%S", stamp, sizeof stamp);
    char aside[k_path_buf + 64];
    for (int n = 0; n < 1000; ++n) {
        if (n == 0)
            std::snprintf(aside, sizeof aside, "%s.damaged-%s", path, stamp);
        else
            std::snprintf(aside, sizeof aside, "%s.damaged-%s-%d", path, stamp, n);
        if (rename_no_replace(path, aside) == 0) return 0;
        if (errno != EEXIST) break;
    }
    env_set_error("cannot keep damaged store %s aside", path);
    return -1;
}

// Removes the temporary files that a process killed in the middle of a
// write left behind.  Only a holder of the data-directory lock writes, so
// while we hold it every temporary file there is stale.
void sweep_stale_temporaries(const op_context &ctx) noexcept {
    for (const char *dir : {ctx.data_dir.get(), ctx.exports_dir.get(), ctx.backup_dir.get()}) {
        auto sweep = [dir](const char *name) {
            if (!is_temporary_name(name)) return true;
            char path[k_path_buf];
            int n = std::snprintf(path, sizeof path, "%s/%s", dir, name);
            if (n > 0 && static_cast<size_t>(n) < sizeof path) (void)remove_file(path);
            return true;
        };
        (void)scan_dir(dir, sweep);
    }
}

}  // namespace

int open_change(store_change &change, scope_id scope, damaged_store policy) noexcept {
    // Every file of the change is found here, once: a change that sets
    // HOME or XDG_DATA_HOME must not move its later files elsewhere.
    const status found = open_context(change.ctx, scope);
    if (found == status::out_of_memory) return -1;
    if (found != status::ok || ensure_backup_dir(change.ctx) != 0) {
        env_set_error("cannot create backup directory");
        return -1;
    }
    if (change.lock.acquire(change.ctx.lock_file.get(), change.ctx.data_dir.get()) != 0) return -1;
    sweep_stale_temporaries(change.ctx);
    store_problem problem;
    const status st = store_read(change.ctx, change.store, problem);
    if (st == status::damaged && policy == damaged_store::keep_aside) {
        change.kept_aside = true;
        return keep_damaged_store(change.ctx);
    }
    report_store_problem(change.ctx, st, problem);
    return st == status::ok || st == status::missing ? 0 : -1;
}

namespace {

// Regenerates the export script and then the session file from saved.
int emit_generated_files(const op_context &ctx, const kv_list &saved) noexcept {
    // The two generated files always come from the same saved store.
    if (emit_export(ctx, saved) != 0) return -1;
    return emit_session(ctx, saved);
}

}  // namespace

int finish_change(store_change &change) noexcept {
    int rc = emit_generated_files(change.ctx, change.store);
    change.lock.release();
    if (rc != 0) return -1;
    broadcast_change();
    return 0;
}

int regenerate_files(scope_id scope) noexcept {
    store_change change;
    if (open_change(change, scope, damaged_store::refuse) != 0) return -1;
    return finish_change(change);
}
