// Listing the backups (newest first, each with its time and path) and
// restoring one into the user scope.  Reading a backup never converts a
// number, and running out of memory fails the call instead of dropping a
// variable or an element.
#include "restore.hpp"

#include <algorithm>
#include <cstring>

#include "../platform/os.hpp"
#include "apply.hpp"
#include "backups.hpp"
#include "diff.hpp"
#include "internal.hpp"
#include "json.hpp"
#include "names.hpp"
#include "store.hpp"

namespace {

// A listing's "ts" holds at most this many bytes.
constexpr size_t k_ts_max = 39;

}  // namespace

char *build_backups_listing() noexcept {
    op_context ctx;
    const status found = open_context(ctx, scope_id::user);
    if (found == status::out_of_memory) return nullptr;
    if (found != status::ok || ensure_backup_dir(ctx) != 0) {
        env_set_error("cannot resolve backup directory");
        return nullptr;
    }
    const char *dir = ctx.backup_dir.get();
    backup_list ents;
    if (list_backup_ents(dir, ents) != 0) return fail_oom(), nullptr;

    json_writer w(json_writer::style::compact);
    w.begin_array();
    char path[k_path_buf];
    for (size_t i = 0; i < ents.count; ++i) {
        if (env_join_path(path, sizeof path, dir, ents.items[i].name) != 0) return nullptr;
        vars_document doc;
        // Only the time is wanted: no variables are collected.
        status st = read_vars_file(path, nullptr, doc);
        if (st == status::out_of_memory) return fail_oom(), nullptr;
        const char *ts = ents.items[i].name;
        if (doc.root_is_object && doc.ts.is_string && doc.ts.text.get()[0] != '\0')
            ts = doc.ts.text.get();
        w.begin_object();
        w.key("ts");
        w.string(ts, std::min(std::strlen(ts), k_ts_max));
        w.key("path");
        w.string(path);
        w.end_object();
    }
    w.end_array();
    return w.finish(nullptr, "failed to serialize backups JSON");
}

// Reads a backup as a restore takes it: the path checked, the file read
// whole and parsed, a user-scope backup with a vars array, every value short
// enough for a process.  0 with the records in doc.vars, or -1 with the
// message.
int read_backup_to_restore(const char *backup_path, vars_document &doc) noexcept {
    if (backup_path == nullptr || backup_path[0] == '\0') {
        env_set_error("NULL or empty backup_path");
        return -1;
    }
    // A backup that is missing, no regular file (a FIFO would block us
    // forever) or cannot be read whole is refused before anything is written.
    file_contents file = read_whole_file(backup_path);
    if (file.outcome == status::out_of_memory) return fail_oom();
    if (file.outcome != status::ok) {
        env_set_error("cannot read backup: %s", backup_path);
        return -1;
    }
    const status parsed = json_read_vars_document(file.text.get(), k_overlay_label, doc);
    if (parsed == status::out_of_memory) return fail_oom();
    if (parsed != status::ok) {
        env_set_error("invalid backup JSON");
        return -1;
    }
    file.text.reset();
    if (!doc.root_is_object || !doc.root_has_members) {
        env_set_error("backup missing vars array");
        return -1;
    }
    if (doc.scope.is_string && env_name_casecmp(doc.scope.text.get(), "system") == 0) {
        env_set_error("restore is user-scope only");
        return -1;
    }
    if (!doc.vars_is_array) {
        env_set_error("backup missing vars array");
        return -1;
    }
    for (size_t i = 0; i < doc.vars.count; ++i)
        if (check_value_length(doc.vars.items[i].name, doc.vars.items[i].value) != 0) return -1;
    return 0;
}

int restore_backup(const char *backup_path) noexcept {
    vars_document doc;
    if (read_backup_to_restore(backup_path, doc) != 0) return -1;

    // From here on the same road as every change, in the user scope.  A
    // damaged user store is kept aside rather than lost: restoring is the
    // way out of it.
    edit replace{edit_op::replace_all};
    replace.vars = &doc.vars;
    run_options options;
    options.policy = damaged_store::keep_aside;
    return run_edits(scope_id::user, &replace, 1, options);
}

char *build_backup_diff(const char *backup_path) noexcept {
    vars_document doc;
    if (read_backup_to_restore(backup_path, doc) != 0) return nullptr;
    // The store a restore would replace; a damaged one it would keep aside
    // and start from nothing.
    op_context ctx;
    kv_list loaded;
    if (open_context(ctx, scope_id::user) == status::out_of_memory) return nullptr;
    store_problem problem;
    const status st = store_read(ctx, loaded, problem);
    if (st != status::ok && st != status::missing && st != status::damaged) {
        report_store_problem(ctx, st, problem);
        return nullptr;
    }
    json_writer w(json_writer::style::compact);
    w.begin_object();
    w.key("backup");
    w.string(backup_path);
    w.key("scope");
    w.string(scope_info(scope_id::user).name);
    w.key("changes");
    if (write_store_changes(w, loaded, doc.vars) != 0) return nullptr;
    w.end_object();
    return w.finish(nullptr, "failed to serialize diff JSON");
}
