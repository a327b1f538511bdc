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
    if (st == status::damaged && policy == damaged_store::keep_aside)
        return keep_damaged_store(change.ctx);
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

// Ends a change whose store is saved and applied: the generated files, the
// lock, the broadcast.
int finish_change(store_change &change) noexcept {
    int rc = emit_generated_files(change.ctx, change.store);
    change.lock.release();
    if (rc != 0) return -1;
    env_plat_broadcast();
    return 0;
}

// Applies one edit to the loaded store; a delete keeps the records it drops
// in dropped, for the process.
int edit_store(store_change &change, const store_edit &e, kv_list &dropped) noexcept {
    switch (e.what) {
        case store_edit::kind::set:
            return store_upsert(change.store, e.name, e.value);
        case store_edit::kind::del:
            return store_drop_all(change.store, e.name, change.ctx.scope, dropped);
        case store_edit::kind::replace_all:
            change.store = static_cast<kv_list &&>(*e.vars);
            return 0;
    }
    return -1;
}

// Changes the process as one edit says.  dropped holds the records that
// edit's delete removed.
int edit_process(const store_change &change, const store_edit &e, const kv_list &dropped) noexcept {
    const char *scope = scope_info(change.ctx.scope).name;
    const bool user = change.ctx.scope == scope_id::user;
    switch (e.what) {
        case store_edit::kind::set: {
            // The name as the store spells it, and no other spelling of it:
            // the export script exports that one.
            const env_kv *stored = env_kv_find(change.store.items, change.store.count, e.name);
            if (stored == nullptr) return 0;  // a later edit of the batch deleted it
            if (env_plat_native_set(scope, stored->name, e.value) != 0) return -1;
            return user ? unset_other_spellings(stored, 1) : 0;
        }
        case store_edit::kind::del:
            // "foo" may have removed a stored "FOO": every spelling goes.
            (void)env_plat_native_del(scope, e.name);
            for (size_t i = 0; i < dropped.count; ++i)
                (void)env_plat_native_del(scope, dropped.items[i].name);
            return 0;
        case store_edit::kind::replace_all: {
            // Each name once, as the merged view sees a store that holds one
            // twice: the first spelling with the last value.
            kv_list effective;
            if (collapse_case_twins(change.store.items, change.store.count, effective) != 0)
                return -1;
            if (env_plat_apply_snapshot(effective.items, effective.count) != 0) return -1;
            return unset_other_spellings(effective.items, effective.count);
        }
    }
    return -1;
}

}  // namespace

int commit_change(store_change &change, const store_edit *edits, size_t count) noexcept {
    if (make_backup(change.ctx.scope, change.store, change.ctx.backup_dir.get()) != 0) return -1;
    // The records each delete drops stay until the process has lost their
    // spellings too.
    std::unique_ptr<kv_list[]> dropped(new (std::nothrow) kv_list[count + 1]);
    if (dropped == nullptr) return fail_oom();
    for (size_t i = 0; i < count; ++i)
        if (edit_store(change, edits[i], dropped[i]) != 0) return -1;
    if (store_save(change.ctx, change.store) != 0) return -1;
    for (size_t i = 0; i < count; ++i)
        if (edit_process(change, edits[i], dropped[i]) != 0) return -1;
    return finish_change(change);
}

int regenerate_files(scope_id scope) noexcept {
    store_change change;
    if (open_change(change, scope, damaged_store::refuse) != 0) return -1;
    return finish_change(change);
}
