// The merged view of a scope: its native variables in platform order with the
// scope's store laid over them (names compared ignoring case, the first match
// wins), and the effective PATH taken from it.
#include "internal.hpp"

namespace {

// Gives rec the stored value with the label "overlay"; false when memory runs out.
bool overlay(env_kv &rec, const char *value) noexcept {
    char *v = env_strdup(value);
    char *s = env_strdup("overlay");
    if (v == nullptr || s == nullptr) {
        std::free(v);
        std::free(s);
        return false;
    }
    std::free(rec.value);
    std::free(rec.source);
    rec.value = v;
    rec.source = s;
    return true;
}

}  // namespace

int collect_merged(const char *scope, kv_list &out, string_index *index) noexcept {
    out.clear();
    kv_list store;
    // A store that cannot be resolved or read leaves the native view (its
    // message stays in the slot); only running out of memory fails the view.
    if (store_load(scope, store) == status::out_of_memory) return -1;
    return merge_view(scope, store, out, index);
}

int merge_view(const char *scope, const kv_list &store, kv_list &out,
               string_index *index_out) noexcept {
    out.clear();
    if (native_vars(scope, out) != 0) return -1;
    string_index local(kv_name_key, true);
    string_index &index = index_out != nullptr ? *index_out : local;
    for (size_t i = 0; i < out.count; ++i)
        if (!index.add(out.items, i)) return out.clear(), fail_oom();
    for (size_t i = 0; i < store.count; ++i) {
        const env_kv &rec = store.items[i];
        size_t at = index.find(out.items, rec.name);
        if (at != string_index::npos) {
            if (!overlay(out.items[at], rec.value)) return out.clear(), fail_oom();
        } else if (out.push(rec.name, rec.value, "overlay") != 0 ||
                   !index.add(out.items, out.count - 1)) {
            return out.clear(), fail_oom();
        }
    }
    return 0;
}

int logical_path(const char *scope, const kv_list &store, char **text_out) noexcept {
    *text_out = nullptr;
    kv_list merged;
    if (merge_view(scope, store, merged, nullptr) != 0) return -1;
    const env_kv *path = env_kv_find(merged.items, merged.count, "PATH");
    *text_out = env_strdup(path != nullptr ? path->value : "");
    return *text_out != nullptr ? 0 : fail_oom();
}
