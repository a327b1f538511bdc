// The listing document of a scope: platform facts and write policy, every
// effective variable with its expansion, the analysed PATH with its cautions,
// the protected names and the start-up files consulted.  Changes nothing but
// the data and exports directories it may create.
#include "listing.hpp"

#include "expand.hpp"
#include "export_script.hpp"
#include "internal.hpp"
#include "json.hpp"
#include "merged_view.hpp"
#include "names.hpp"
#include "path_analysis.hpp"
#include "store.hpp"

namespace {

// Owns the arrays that env_plat_rc_meta hands out.
struct rc_meta_arrays {
    char **paths = nullptr;
    int32_t *written = nullptr;
    size_t count = 0;
    ~rc_meta_arrays() {
        for (size_t i = 0; i < count; ++i) std::free(paths[i]);
        std::free(paths);
        std::free(written);
    }
};

}  // namespace

char *build_listing(scope_id scope) noexcept {
    const char sep = env_plat_path_sep();

    // A store that cannot be resolved or read leaves the native view, its
    // message in the slot; only running out of memory fails the listing.
    op_context ctx;
    if (open_context(ctx, scope) == status::out_of_memory) return nullptr;
    kv_list store;
    if (store_load(ctx, store) == status::out_of_memory) return nullptr;
    // What the export script leaves out, named before the store's strings
    // move into the view (name, and the reason as the value).
    kv_list skipped;
    for (size_t i = 0; i < store.count; ++i)
        if (const char *reason = export_skip_reason(store.items[i]))
            if (skipped.push(store.items[i].name, reason, "") != 0) return fail_oom(), nullptr;
    kv_list merged;
    string_index names(kv_name_key, true);
    if (merge_view_taking(scope, store, merged, &names) != 0) return nullptr;
    // The first record named PATH in any case, found once for both uses.
    const size_t path_at = names.find(merged.items, "PATH");
    const env_kv *path = path_at != string_index::npos ? &merged.items[path_at] : nullptr;
    path_list entries;
    if (build_path_entries(path, scope, sep, entries) != 0) return nullptr;
    rc_meta_arrays rc;
    if (env_plat_rc_meta(&rc.paths, &rc.written, &rc.count) != 0) return nullptr;

    json_writer w(json_writer::style::compact);
    w.begin_object();
    w.key("scope");
    w.string(scope_info(scope).name);
    if (const char *platform = env_plat_name()) {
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

    w.key("vars");
    w.begin_array();
    for (size_t i = 0; i < merged.count; ++i) {
        const env_kv &kv = merged.items[i];
        owned_str expanded(expand_value(kv.value, merged.items, merged.count, &names));
        if (expanded == nullptr) return fail_oom(), nullptr;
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

    write_path_and_warnings(w, entries, path, merged, skipped);

    w.key("protected_delete");
    w.begin_array();
    for (const char *const *p = protected_names(); *p != nullptr; ++p) w.string(*p);
    w.end_array();

    w.key("rc_sources");
    w.begin_array();
    for (size_t i = 0; i < rc.count; ++i) {
        w.begin_object();
        w.key("file");
        w.string(rc.paths[i]);
        w.key("parsed");
        w.integer(1);
        w.key("written");
        w.integer(rc.written[i]);
        w.end_object();
    }
    w.end_array();
    w.end_object();

    return w.finish(nullptr, "failed to serialize list JSON");
}
