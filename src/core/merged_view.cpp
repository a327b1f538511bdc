// The merged view of a scope: its native variables in platform order with the
// scope's store laid over them (names compared ignoring case, the first match
// wins), and the effective PATH taken from it.
#include "merged_view.hpp"

#include "../platform/os.hpp"
#include "internal.hpp"
#include "store.hpp"

namespace {

// Gives rec the stored value with the label "overlay"; false when memory runs out.
bool overlay(env_kv &rec, const char *value) noexcept {
    char *v = env_strdup(value);
    if (v == nullptr) return false;
    std::free(rec.value);
    if (rec.source != k_overlay_label) std::free(rec.source);
    rec.value = v;
    rec.source = const_cast<char *>(k_overlay_label);
    return true;
}

// A copy of a stored record for the view.
int push_copy(kv_list &out, const env_kv &rec) noexcept {
    char *name = env_strdup(rec.name);
    char *value = env_strdup(rec.value);
    if (name == nullptr || value == nullptr) {
        std::free(name);
        std::free(value);
        return -1;
    }
    return out.push_owned(name, value, k_overlay_label);
}

}  // namespace

namespace {

// Lays store over the native list in out.  With stealable (the same list as
// store), the store's strings move into the view instead of being copied,
// and the store is left empty.
int lay_over(kv_list &out, string_index &index, const kv_list &store, kv_list *stealable) noexcept {
    const bool steal = stealable != nullptr;
    if (!index.reserve(out.count + store.count)) return -1;
    for (size_t i = 0; i < out.count; ++i)
        if (!index.add(out.items, i)) return -1;
    for (size_t i = 0; i < store.count; ++i) {
        const env_kv &rec = store.items[i];
        // Either the first view record of that name, or the place the stored
        // record is about to take at the end of the view.
        size_t at = index.find_or_add(out.items, rec.name, out.count);
        if (at == string_index::npos) return -1;
        if (at < out.count) {
            if (!overlay(out.items[at], rec.value)) return -1;
            continue;
        }
        int rc = steal ? out.adopt(rec) : push_copy(out, rec);
        if (steal) stealable->items[i] = env_kv{nullptr, nullptr, nullptr};  // now the view's
        if (rc != 0) return -1;
    }
    if (steal) stealable->clear();
    return 0;
}

int merged(scope_id scope, const kv_list &store, kv_list *stealable, kv_list &out,
           string_index *index_out, bool *native_incomplete) noexcept {
    out.clear();
    // A native source that could not be read whole still gives what was
    // read, its message in the slot; the caller decides whether that will do.
    status st = native_vars(scope, out);
    if (st == status::out_of_memory) return -1;
    if (native_incomplete != nullptr) *native_incomplete = st == status::read_error;
    string_index local(kv_name_key, true);
    string_index &index = index_out != nullptr ? *index_out : local;
    if (lay_over(out, index, store, stealable) != 0) return out.clear(), fail_oom();
    return 0;
}

}  // namespace

int collect_merged(const op_context &ctx, kv_list &out, string_index *index) noexcept {
    out.clear();
    kv_list store;
    // A store that cannot be resolved or read leaves the native view (its
    // message stays in the slot); only running out of memory fails the view.
    if (store_load(ctx, store) == status::out_of_memory) return -1;
    return merge_view_taking(ctx.scope, store, out, index);
}

int merge_view_taking(scope_id scope, kv_list &store, kv_list &out, string_index *index) noexcept {
    return merged(scope, store, &store, out, index, nullptr);
}

int merge_view(scope_id scope, const kv_list &store, kv_list &out, string_index *index) noexcept {
    return merged(scope, store, nullptr, out, index, nullptr);
}

int logical_path(scope_id scope, const kv_list &store, char **text_out) noexcept {
    *text_out = nullptr;
    kv_list view;
    bool native_incomplete = false;
    if (merged(scope, store, nullptr, view, nullptr, &native_incomplete) != 0) return -1;
    const env_kv *path = env_kv_find(view.items, view.count, "PATH");
    // A stored PATH wins over any native one; without it, a native source
    // read only in part may have lost its PATH line, and building on what
    // is left would drop the system directories.
    if (native_incomplete && env_kv_find(store.items, store.count, "PATH") == nullptr) return -1;
    if (path == nullptr) {
        // No PATH anywhere yet: start from the one a login gets, never from
        // nothing.
        owned_str base;
        if (login_path(base) != 0) return -1;
        *text_out = base.release();
        return 0;
    }
    *text_out = env_strdup(path->value);
    return *text_out != nullptr ? 0 : fail_oom();
}
