// The road every change takes: backup directory, data-directory lock, store
// (a damaged one is refused, or kept aside by a restore), backup; then the
// caller's own store update and process change; then the export script, the
// session file and the broadcast.  Nothing is rolled back when a later step fails.
#include "change.hpp"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "backups.hpp"
#include "export_script.hpp"
#include "files.hpp"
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
    format_utc(g_clock(nullptr), "%Y%m%d-%H%M%S", stamp, sizeof stamp);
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
        DIR *d = ::opendir(dir);
        if (d == nullptr) continue;
        while (struct dirent *e = ::readdir(d)) {
            if (!is_temporary_name(e->d_name)) continue;
            char path[k_path_buf];
            int n = std::snprintf(path, sizeof path, "%s/%s", dir, e->d_name);
            if (n > 0 && static_cast<size_t>(n) < sizeof path) (void)::unlink(path);
        }
        ::closedir(d);
    }
}

}  // namespace

int open_change(store_change &change, const char *scope, damaged_store policy) noexcept {
    // Every file of the change is found here, once: a change that sets
    // HOME or XDG_DATA_HOME must not move its later files elsewhere.
    const status found = open_context(change.ctx, scope);
    if (found == status::out_of_memory) return -1;
    if (found != status::ok || ensure_backup_dir(change.ctx) != 0) {
        env_set_error("cannot create backup directory");
        return -1;
    }
    if (change.lock.acquire(change.ctx) != 0) return -1;
    sweep_stale_temporaries(change.ctx);
    status st = store_load(change.ctx, change.store);
    if (st == status::damaged && policy == damaged_store::keep_aside) {
        if (keep_damaged_store(change.ctx) != 0) return -1;
        env_clear_error();  // the damaged store's message no longer applies
        return 0;
    }
    return st == status::ok || st == status::missing ? 0 : -1;
}

int backup_change(store_change &change) noexcept {
    return make_backup(change.ctx.scope, change.store, change.ctx.backup_dir.get());
}

int begin_change(store_change &change, const char *scope) noexcept {
    if (open_change(change, scope, damaged_store::refuse) != 0) return -1;
    return backup_change(change);
}

int emit_generated_files(const op_context &ctx, const kv_list &saved) noexcept {
    // The two generated files always come from the same saved store.
    if (emit_export(ctx, saved) != 0) return -1;
    return emit_session(ctx, saved);
}

int finish_change(store_change &change, const kv_list &saved) noexcept {
    int rc = emit_generated_files(change.ctx, saved);
    change.lock.release();
    if (rc != 0) return -1;
    env_plat_broadcast();
    return 0;
}

int write_path(store_change &change, const char *new_path) noexcept {
    if (backup_change(change) != 0) return -1;
    if (store_upsert(change.store, "PATH", new_path) != 0) return -1;
    if (store_save(change.ctx, change.store) != 0) return -1;
    // The process PATH is protected; only a system-scope refusal counts.
    if (env_plat_native_set(change.ctx.scope, "PATH", new_path) != 0 &&
        env_valid_scope(change.ctx.scope) == 2)
        return -1;
    return finish_change(change, change.store);
}

int regenerate_files(const char *scope) noexcept {
    store_change change;
    if (open_change(change, scope, damaged_store::refuse) != 0) return -1;
    return finish_change(change, change.store);
}
