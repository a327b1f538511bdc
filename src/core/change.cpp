// The road every change takes: backup directory, data-directory lock, store
// (a damaged one is refused before anything is written), backup; then the
// caller's own store update and process change; then the export script and
// the broadcast.  Nothing is rolled back when a later step fails.
#include "internal.hpp"

int begin_change(store_change &change, const char *scope) noexcept {
    change.scope = scope;
    char dir[4096];
    if (backup_dir(dir, sizeof dir) != 0) {
        env_set_error("cannot create backup directory");
        return -1;
    }
    if (change.lock.acquire() != 0) return -1;
    status st = store_load(scope, change.store);
    if (st != status::ok && st != status::missing) return -1;
    return make_backup(scope, change.store, dir);
}

int finish_change(store_change &change) noexcept {
    int rc = emit_export(change.scope, change.store);
    change.lock.release();
    if (rc != 0) return -1;
    env_plat_broadcast();
    return 0;
}
