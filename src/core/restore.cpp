// Listing the backups (newest first, each with its time and path) and
// restoring one into the user scope.  Reading a backup never converts a
// number, and running out of memory fails the call instead of dropping a
// variable or an element.
#include "restore.hpp"

#include <algorithm>
#include <cstring>

#include "backups.hpp"
#include "change.hpp"
#include "files.hpp"
#include "internal.hpp"
#include "json.hpp"
#include "names.hpp"
#include "read_file.hpp"
#include "store.hpp"

namespace {

// A listing's "ts" holds at most this many bytes.
constexpr size_t k_ts_max = 39;

}  // namespace

char *build_backups_listing() noexcept {
    char dir[4096];
    if (backup_dir(dir, sizeof dir) != 0) {
        env_set_error("cannot resolve backup directory");
        return nullptr;
    }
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

int restore_backup(const char *backup_path) noexcept {
    if (backup_path == nullptr || backup_path[0] == '\0') {
        env_set_error("NULL or empty backup_path");
        return -1;
    }
    // A backup that is missing, no regular file (a FIFO would block us
    // forever) or cannot be read whole is refused before anything is written.
    file_contents file = read_whole_file(backup_path);
    if (file.outcome == read_outcome::out_of_memory) return fail_oom();
    if (file.outcome != read_outcome::ok) {
        env_set_error("cannot read backup: %s", backup_path);
        return -1;
    }
    vars_document doc;
    switch (json_read_vars_document(file.text.get(), k_overlay_label, doc)) {
        case json_result::ok:
            break;
        case json_result::out_of_memory:
            return fail_oom();
        case json_result::invalid:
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

    // From here on the same road as every change, in the user scope.  A
    // damaged user store is kept aside rather than lost: restoring is the
    // way out of it.
    store_change change;
    if (open_change(change, "user", damaged_store::keep_aside) != 0) return -1;
    if (backup_change(change) != 0) return -1;
    if (store_save("user", doc.vars) != 0) return -1;
    if (env_plat_apply_snapshot(doc.vars.items, doc.vars.count) != 0) return -1;
    return finish_change(change, doc.vars);
}
