// The public operations.  Each is a short shim: lock, empty the error slot,
// validate in a fixed order, run the core steps, and turn the result into
// 1/0 (or a text).  No C++ exception leaves this file.
#include <cstdlib>
#include <new>

#include "core/apply.hpp"
#include "core/change.hpp"
#include "core/dotenv.hpp"
#include "core/internal.hpp"
#include "core/listing.hpp"
#include "core/path_edit.hpp"
#include "core/reach.hpp"
#include "core/restore.hpp"
#include "core/session_push.hpp"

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

// Decodes the caller's scope text into out, or sets the scope message.
bool decode_scope(const char *text, scope_id &out) noexcept {
    if (scope_from_text(text, out)) return true;
    env_set_error("scope must be 'user' or 'system'");
    return false;
}

// Runs a status operation of a decoded scope.
template <typename Op>
int with_scope(const char *text, Op op) noexcept {
    scope_id scope;
    return decode_scope(text, scope) ? op(scope) : -1;
}

// Runs a report of a decoded scope.
template <typename Op>
char *report_of_scope(const char *text, Op op) {
    scope_id scope;
    return decode_scope(text, scope) ? op(scope) : nullptr;
}

}  // namespace

extern "C" {

char *env_list(const char *scope) {
    return run_text_op([&] { return report_of_scope(scope, build_listing); });
}

int env_set(const char *scope, const char *name, const char *value) {
    return run_status_op([&] {
        return with_scope(scope, [&](scope_id s) { return set_variable(s, name, value); });
    });
}

int env_del(const char *scope, const char *name) {
    return run_status_op(
        [&] { return with_scope(scope, [&](scope_id s) { return delete_variable(s, name); }); });
}

int env_path_add(const char *scope, const char *entry, int32_t index) {
    return run_status_op([&] {
        return with_scope(scope,
                          [&](scope_id s) { return edit_path(s, entry, path_edit::add, index); });
    });
}

int env_path_del(const char *scope, const char *entry) {
    return run_status_op([&] {
        return with_scope(scope,
                          [&](scope_id s) { return edit_path(s, entry, path_edit::del, 0); });
    });
}

int env_path_move(const char *scope, const char *entry, int32_t new_index) {
    return run_status_op([&] {
        return with_scope(
            scope, [&](scope_id s) { return edit_path(s, entry, path_edit::move, new_index); });
    });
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
    return run_text_op([&] { return report_of_scope(scope, build_reach); });
}

int env_regenerate(const char *scope) {
    return run_status_op([&] { return with_scope(scope, regenerate_files); });
}

int env_apply(const char *scope, const char *changes_json) {
    return run_status_op([&] {
        return with_scope(scope, [&](scope_id s) { return apply_changes(s, changes_json); });
    });
}

char *env_apply_preview(const char *scope, const char *changes_json) {
    return run_text_op([&] {
        return report_of_scope(scope, [&](scope_id s) { return preview_changes(s, changes_json); });
    });
}

char *env_dotenv_changes(const char *text) {
    return run_text_op([&] { return dotenv_changes(text); });
}

char *env_session_apply(const char *scope) {
    return run_text_op([&] { return report_of_scope(scope, build_session_apply); });
}

char *env_session_diff(const char *scope) {
    return run_text_op([&] { return report_of_scope(scope, build_session_diff); });
}

}  // extern "C"
