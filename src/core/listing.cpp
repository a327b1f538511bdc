// The listing document of a scope: platform facts and write policy, every
// effective variable with its expansion, the analysed PATH with its cautions,
// the protected names and the start-up files consulted.  Changes nothing but
// the data and exports directories it may create.
#include "listing.hpp"

#include <vector>

#include "expand.hpp"
#include "export_script.hpp"
#include "internal.hpp"
#include "json.hpp"
#include "merged_view.hpp"
#include "names.hpp"
#include "path_analysis.hpp"
#include "path_edit.hpp"
#include "store.hpp"

#include "../platform/os.hpp"
#include "../util/protected_names.hpp"

namespace {

// What a listing shows, gathered before a word is written.
struct listing_parts {
    op_context ctx;
    kv_list skipped;  // stored records the export script leaves out: name, reason
    kv_list merged;
    string_index names{kv_name_key, true};
    const env_kv *path = nullptr;  // the first record named PATH in any case
    owned_str path_expanded;       // a stored PATH holding $PATH, as the loading shell gets it
    path_list entries;
    std::vector<int32_t> inherited;  // parallel to entries
    std::vector<rc_file> rc;
};

// 0, or -1 with "out of memory" (or a lower step's message).  A store that
// cannot be resolved or read leaves the native view, its message in the slot.
int gather(scope_id scope, listing_parts &parts) noexcept {
    if (open_context(parts.ctx, scope) == status::out_of_memory) return -1;
    kv_list store;
    if (store_load(parts.ctx, store) == status::out_of_memory) return -1;
    // Named before the store's strings move into the view.
    for (size_t i = 0; i < store.count; ++i)
        if (const char *reason = export_skip_reason(store.items[i]))
            if (parts.skipped.push(store.items[i].name, reason, "") != 0) return fail_oom();
    if (merge_view_taking(scope, store, parts.merged, &parts.names) != 0) return -1;
    const size_t path_at = parts.names.find(parts.merged.items, "PATH");
    if (path_at != string_index::npos) parts.path = &parts.merged.items[path_at];
    owned_str inherited;
    if (parts.path != nullptr && holds_path_reference(parts.path->value)) {
        char *raw = nullptr;
        if (logical_path(scope, kv_list{}, &raw) != 0) return -1;
        inherited.reset(raw);
    }
    const char sep = path_separator();
    if (build_path_entries(parts.path, inherited.get(), scope, sep, parts.entries,
                           parts.inherited) != 0)
        return -1;
    if (inherited != nullptr &&
        expand_path_text(parts.path->value, inherited.get(), sep, parts.path_expanded) != 0)
        return -1;
    return rc_files(parts.rc);
}

void write_header(json_writer &w, scope_id scope, const op_context &ctx) noexcept {
    const char sep = path_separator();
    w.key("scope");
    w.string(scope_info(scope).name);
    if (const char *platform = platform_name()) {
        w.key("platform");
        w.string(platform);
    }
    w.key("path_sep");
    w.string(&sep, 1);
    w.key("write_policy");
    w.string("export-file");
    w.key("rc_write");
    w.string("never");
    w.key("export_file");
    if (ensure_exports_dir(ctx) == 0)
        w.string(ctx.export_file.get());
    else
        w.null();  // its message stays in the slot; the listing goes on
}

// 0, or -1 with "out of memory" when an expansion could not be made.
int write_vars(json_writer &w, const listing_parts &parts) noexcept {
    const kv_list &merged = parts.merged;
    w.key("vars");
    w.begin_array();
    for (size_t i = 0; i < merged.count; ++i) {
        const env_kv &kv = merged.items[i];
        // A PATH standing on $PATH shows what the loading shell gets, not
        // the reference expanded against itself.
        owned_str expanded(&kv == parts.path && parts.path_expanded != nullptr
                               ? env_strdup(parts.path_expanded.get())
                               : expand_value(kv.value, merged.items, merged.count, &parts.names));
        if (expanded == nullptr) return fail_oom();
        w.begin_object();
        w.key("name");
        w.string(kv.name);
        w.key("value");
        w.string(kv.value);
        w.key("expanded");
        w.string(expanded.get());
        w.key("source");
        w.string(kv.source);
        w.end_object();
    }
    w.end_array();
    return 0;
}

void write_protected_and_rc(json_writer &w, const std::vector<rc_file> &rc) noexcept {
    w.key("protected_delete");
    w.begin_array();
    for (const char *const *p = protected_names(); *p != nullptr; ++p) w.string(*p);
    w.end_array();
    w.key("rc_sources");
    w.begin_array();
    for (const rc_file &file : rc) {
        w.begin_object();
        w.key("file");
        w.string(file.path.get());
        w.key("parsed");
        w.integer(1);
        w.key("written");
        w.integer(file.written ? 1 : 0);
        w.end_object();
    }
    w.end_array();
}

}  // namespace

char *build_listing(scope_id scope) noexcept {
    listing_parts parts;
    if (gather(scope, parts) != 0) return nullptr;
    json_writer w(json_writer::style::compact);
    w.begin_object();
    write_header(w, scope, parts.ctx);
    if (write_vars(w, parts) != 0) return nullptr;
    write_path_and_warnings(w, parts.entries, parts.inherited, parts.path, parts.merged,
                            parts.skipped);
    write_protected_and_rc(w, parts.rc);
    w.end_object();
    return w.finish(nullptr, "failed to serialize list JSON");
}
