// The memory of a scope's last push on a bus, and the store before the
// scope's latest change as its newest backup holds it.  A file that is
// missing, unreadable or damaged is no knowledge, never an error: the push
// goes on without it.
#include "session_memory.hpp"

#include <cstdio>
#include <cstring>

#include "../platform/os.hpp"
#include "backups.hpp"
#include "export_script.hpp"
#include "json.hpp"
#include "session_file.hpp"
#include "session_push.hpp"
#include "store.hpp"

namespace {

// The PATH record that stands in a store as a login reads its session file
// (the last one the file writes), or null.
const env_kv *standing_path(const kv_list &store) noexcept {
    for (size_t i = store.count; i-- > 0;)
        if (std::strcmp(store.items[i].name, "PATH") == 0 &&
            session_skip_reason(store.items[i]) == nullptr)
            return &store.items[i];
    return nullptr;
}

}  // namespace

// "<exports>/<scope>-env.pushed.json" into out; false when it does not fit.
bool memory_path(const op_context &ctx, char (&out)[k_path_buf]) noexcept {
    char file[64];
    std::snprintf(file, sizeof file, "%s-env.pushed.json", scope_info(ctx.scope).name);
    return env_join_path(out, sizeof out, ctx.exports_dir.get(), file) == 0;
}

// Reads the memory into mem when it was written on bus_id; a file that is
// missing, unreadable or damaged is no memory.  0, or -1 with "out of memory".
int read_memory(const op_context &ctx, const char *bus_id, push_memory &mem) noexcept {
    char path[k_path_buf];
    if (bus_id[0] == '\0' || !memory_path(ctx, path)) return 0;
    file_contents file = read_whole_file(path);
    if (file.outcome == status::out_of_memory) return fail_oom();
    if (file.outcome != status::ok) return 0;
    kv_list flat;
    const status st = json_read_flat(file.text.get(), flat);
    if (st == status::out_of_memory) return fail_oom();
    if (st != status::ok) return 0;
    size_t bus_at = flat.count;
    for (size_t i = 0; i < flat.count && bus_at == flat.count; ++i)
        if (std::strcmp(flat.items[i].name, "bus") == 0) bus_at = i;
    if (bus_at == flat.count || std::strcmp(flat.items[bus_at].value, bus_id) != 0) return 0;
    mem.found = true;
    for (size_t i = 0; i < flat.count; ++i) {
        env_kv &rec = flat.items[i];
        kv_list *to = std::strcmp(rec.name, "pushed") == 0       ? &mem.names
                      : std::strcmp(rec.name, "path_added") == 0 ? &mem.path_added
                                                                 : nullptr;
        // Anything may have written the file: an item the manager would
        // refuse (it refuses the whole call for one bad name) is no memory.
        owned_str *text = std::strcmp(rec.name, "path_base") == 0     ? &mem.path_base
                          : std::strcmp(rec.name, "path_pushed") == 0 ? &mem.path_pushed
                                                                      : nullptr;
        if (text != nullptr && !has_control_bytes(rec.value)) {
            text->reset(rec.value);
            rec.value = nullptr;
            kv_record_free(rec);
            rec = env_kv{nullptr, nullptr, nullptr};
            continue;
        }
        if (to == nullptr || (to == &mem.names && !is_pushable_name(rec.value)) ||
            (to == &mem.path_added && (rec.value[0] == '\0' || std::strchr(rec.value, ':'))))
            continue;
        // The item becomes the record's name; the record leaves flat.
        env_kv moved{rec.value, rec.name, rec.source};
        rec = env_kv{nullptr, nullptr, nullptr};
        if (to->adopt(moved) != 0) return fail_oom();
    }
    return 0;
}

// Writes the memory of a push the manager took: the names it set and those
// it left alone that an earlier push set.  0, or -1 (errno set; no
// message).
int write_memory(const op_context &ctx, const char *bus_id, const kv_list &set, const kv_list &kept,
                 const path_list &added, const char *path_base, const char *path_kept) noexcept {
    char path[k_path_buf];
    if (ensure_exports_dir(ctx) != 0 || !memory_path(ctx, path)) return -1;
    json_writer w(json_writer::style::pretty);
    w.begin_object();
    w.key("bus");
    w.string(bus_id);
    w.key("pushed");
    w.begin_array();
    for (size_t i = 0; i < set.count; ++i) w.string(set.items[i].name);
    for (size_t i = 0; i < kept.count; ++i) w.string(kept.items[i].name);
    w.end_array();
    w.key("path_added");
    w.begin_array();
    for (size_t i = 0; i < added.count; ++i) w.string(added.items[i].entry);
    w.end_array();
    const char *path_pushed = path_kept;
    for (size_t i = 0; path_pushed == nullptr && i < set.count; ++i)
        if (std::strcmp(set.items[i].name, "PATH") == 0) path_pushed = set.items[i].value;
    if (path_base != nullptr && path_pushed != nullptr) {
        w.key("path_base");
        w.string(path_base);
        w.key("path_pushed");
        w.string(path_pushed);
    }
    w.end_object();
    size_t len = 0;
    owned_str text(w.take(&len));
    if (text == nullptr) return -1;
    return write_file_atomic(path, text.get(), len, write_mode::replace);
}

// The PATH the scope's store held before its latest change, as the scope's
// newest backup has it, into out (left null when it held none).  The
// backups of both scopes share one directory: the other scope's are passed
// over; one that cannot be read or does not say its scope ends the search,
// for an older one is not the store before the latest change.  0, or -1
// with "out of memory"; nothing else sets a message.
int previous_stored_path(const op_context &ctx, owned_str &out) noexcept {
    backup_list ents;
    if (list_backup_ents(ctx.backup_dir.get(), ents) != 0) return fail_oom();
    const char *own = scope_info(ctx.scope).name;
    for (size_t i = 0; i < ents.count; ++i) {
        char path[k_path_buf];
        const int n =
            std::snprintf(path, sizeof path, "%s/%s", ctx.backup_dir.get(), ents.items[i].name);
        if (n < 0 || static_cast<size_t>(n) >= sizeof path) return 0;
        vars_document doc;
        const status st = read_vars_file(path, k_overlay_label, doc);
        if (st == status::out_of_memory) return fail_oom();
        if (st != status::ok || !doc.vars_is_array || !doc.scope.is_string) return 0;
        if (std::strcmp(doc.scope.text.get(), own) != 0) {
            const scope_id other = ctx.scope == scope_id::user ? scope_id::system : scope_id::user;
            if (std::strcmp(doc.scope.text.get(), scope_info(other).name) == 0) continue;
            return 0;
        }
        const env_kv *rec = standing_path(doc.vars);
        if (rec != nullptr) {
            out.reset(env_strdup(rec->value));
            if (out == nullptr) return fail_oom();
        }
        return 0;
    }
    return 0;
}
