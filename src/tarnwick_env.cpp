// The public operations.  Each is a short shim: lock, empty the error slot,
// validate in a fixed order, run the core steps, and turn the result into
// 1/0 (or a text).  No C++ exception leaves this file.
#include <new>

#include "core/internal.hpp"

namespace {

// Runs one public status operation under g_mu; op returns 0 or -1.
template <typename Op>
int run_status_op(Op op) noexcept {
    try {
        std::lock_guard<std::mutex> guard(g_mu);
        env_clear_error();
        return op() == 0 ? 1 : 0;
    } catch (const std::bad_alloc &) {
        env_set_error("out of memory");
    } catch (...) {
        env_set_error("unexpected internal error");
    }
    return 0;
}

// The canonical scope text, or null with the scope message.
const char *canonical_scope(const char *scope) noexcept {
    switch (env_valid_scope(scope)) {
        case 1:
            return "user";
        case 2:
            return "system";
        default:
            env_set_error("scope must be 'user' or 'system'");
            return nullptr;
    }
}

int set_variable(const char *scope_arg, const char *name, const char *value) noexcept {
    const char *scope = canonical_scope(scope_arg);
    if (scope == nullptr || env_validate_name(name) != 0) return -1;
    if (value == nullptr) {
        env_set_error("NULL value");
        return -1;
    }
    store_change change;
    if (begin_change(change, scope) != 0) return -1;
    if (store_upsert(change.store, name, value) != 0) return -1;
    if (store_save(scope, change.store) != 0) return -1;
    if (env_plat_native_set(scope, name, value) != 0) return -1;
    return finish_change(change);
}

int delete_variable(const char *scope_arg, const char *name) noexcept {
    const char *scope = canonical_scope(scope_arg);
    if (scope == nullptr || env_validate_name(name) != 0) return -1;
    if (env_name_is_protected(name)) {
        env_set_error(
            "refused: '%s' is a protected name (PATH/SystemRoot/WINDIR/TEMP/TMP) — deleting "
            "bricks shells",
            name);
        return -1;
    }
    store_change change;
    if (begin_change(change, scope) != 0) return -1;
    // Drop every record equal to name ignoring case; the rest keep their order.
    kv_list &store = change.store;
    size_t kept = 0;
    for (size_t i = 0; i < store.count; ++i) {
        env_kv &kv = store.items[i];
        if (env_name_casecmp(kv.name, name) == 0) {
            std::free(kv.name);
            std::free(kv.value);
            std::free(kv.source);
        } else {
            store.items[kept++] = kv;
        }
    }
    bool dropped = kept != store.count;
    store.count = kept;
    if (!dropped) {
        env_set_error("variable '%s' not found in %s store", name, scope);
        return -1;
    }
    if (store_save(scope, store) != 0) return -1;
    if (env_plat_native_del(scope, name) != 0) env_clear_error();
    return finish_change(change);
}

}  // namespace

extern "C" {

char *env_list(const char *scope) {
    try {
        std::lock_guard<std::mutex> guard(g_mu);
        env_clear_error();
        const char *canonical = canonical_scope(scope);
        return canonical != nullptr ? build_listing(canonical) : nullptr;
    } catch (const std::bad_alloc &) {
        env_set_error("out of memory");
    } catch (...) {
        env_set_error("unexpected internal error");
    }
    return nullptr;
}

int env_set(const char *scope, const char *name, const char *value) {
    return run_status_op([&] { return set_variable(scope, name, value); });
}

int env_del(const char *scope, const char *name) {
    return run_status_op([&] { return delete_variable(scope, name); });
}

}  // extern "C"
