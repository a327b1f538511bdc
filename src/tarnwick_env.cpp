// The public operations.  Each is a short shim: lock, empty the error slot,
// validate in a fixed order, run the core steps, and turn the result into
// 1/0 (or a text).  No C++ exception leaves this file.
#include <cstdlib>
#include <new>

#include "core/change.hpp"
#include "core/internal.hpp"
#include "core/listing.hpp"
#include "core/names.hpp"
#include "core/path_edit.hpp"
#include "core/reach.hpp"
#include "core/restore.hpp"
#include "core/store.hpp"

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

// Runs one public report operation under g_mu; op returns the text or null.
template <typename Op>
char *run_text_op(Op op) noexcept {
    try {
        std::lock_guard<std::mutex> guard(g_mu);
        env_clear_error();
        return op();
    } catch (const std::bad_alloc &) {
        env_set_error("out of memory");
    } catch (...) {
        env_set_error("unexpected internal error");
    }
    return nullptr;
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
    if (env_name_is_path(name) && check_path_has_entries(value) != 0) return -1;
    if (check_value_length(name, value) != 0) return -1;
    store_change change;
    if (open_change(change, scope, damaged_store::refuse) != 0) return -1;
    const store_edit set{store_edit::kind::set, name, value};
    return commit_change(change, &set, 1);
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
    if (open_change(change, scope, damaged_store::refuse) != 0) return -1;
    const store_edit del{store_edit::kind::del, name};
    return commit_change(change, &del, 1);
}

int run_path_edit(const char *scope_arg, const char *entry, path_edit op, int32_t index) noexcept {
    const char *scope = canonical_scope(scope_arg);
    return scope != nullptr ? edit_path(scope, entry, op, index) : -1;
}

}  // namespace

extern "C" {

char *env_list(const char *scope) {
    return run_text_op([&]() -> char * {
        const char *canonical = canonical_scope(scope);
        return canonical != nullptr ? build_listing(canonical) : nullptr;
    });
}

int env_set(const char *scope, const char *name, const char *value) {
    return run_status_op([&] { return set_variable(scope, name, value); });
}

int env_del(const char *scope, const char *name) {
    return run_status_op([&] { return delete_variable(scope, name); });
}

int env_path_add(const char *scope, const char *entry, int32_t index) {
    return run_status_op([&] { return run_path_edit(scope, entry, path_edit::add, index); });
}

int env_path_del(const char *scope, const char *entry) {
    return run_status_op([&] { return run_path_edit(scope, entry, path_edit::del, 0); });
}

int env_path_move(const char *scope, const char *entry, int32_t new_index) {
    return run_status_op([&] { return run_path_edit(scope, entry, path_edit::move, new_index); });
}

char *env_backups(void) {
    return run_text_op([] { return build_backups_listing(); });
}

int env_restore(const char *backup_path) {
    return run_status_op([&] { return restore_backup(backup_path); });
}

char *env_backup_diff(const char *backup_path) {
    return run_text_op([&] { return build_backup_diff(backup_path); });
}

char *env_reach(const char *scope) {
    return run_text_op([&]() -> char * {
        const char *canonical = canonical_scope(scope);
        return canonical != nullptr ? build_reach(canonical) : nullptr;
    });
}

int env_regenerate(const char *scope) {
    return run_status_op([&] {
        const char *canonical = canonical_scope(scope);
        return canonical != nullptr ? regenerate_files(canonical) : -1;
    });
}

}  // extern "C"
