// Resolving an operation's files once, before it reads or changes anything.
#include "context.hpp"

#include <cstring>

#include "../platform/os.hpp"
#include "internal.hpp"

namespace {

// Builds "dir/name" paths into a context, remembering the first failure.
struct path_joiner {
    status st = status::ok;

    // "%s/%s" as an owned string; null with "path too long" when it would
    // not fit the library's path buffers, or "out of memory".
    owned_str operator()(const char *dir, const char *name) noexcept {
        if (st != status::ok) return nullptr;
        const size_t dir_len = std::strlen(dir), name_len = std::strlen(name);
        const size_t len = dir_len + 1 + name_len;
        if (len >= k_path_buf) {
            env_set_error("path too long");
            st = status::failed;
            return nullptr;
        }
        owned_str out(static_cast<char *>(std::malloc(len + 1)));
        if (out == nullptr) {
            fail_oom();
            st = status::out_of_memory;
            return nullptr;
        }
        std::memcpy(out.get(), dir, dir_len);
        out.get()[dir_len] = '/';
        std::memcpy(out.get() + dir_len + 1, name, name_len + 1);
        return out;
    }
};

}  // namespace

status open_context(op_context &ctx, scope_id scope) noexcept {
    ctx = op_context{};
    ctx.scope = scope;
    char dir[k_path_buf];
    // Found once, then created: every later step takes its paths from here.
    if (find_data_dir(dir, sizeof dir) != 0 || create_data_dir(dir) != 0) return status::failed;
    op_context found;
    found.scope = scope;
    found.data_dir.reset(env_strdup(dir));
    if (found.data_dir == nullptr) return fail_oom(), status::out_of_memory;
    path_joiner join;
    const scope_row &row = scope_info(scope);
    found.store_file = join(dir, row.store_file);
    found.exports_dir = join(dir, "exports");
    found.backup_dir = join(dir, "backups");
    found.lock_file = join(dir, ".lock");
    if (join.st != status::ok) return join.st;
    const char *exports = found.exports_dir.get();
    found.export_file = join(exports, row.export_file);
    found.session_file = join(exports, row.session_file);
    // Without a place to link it from (no HOME), the session file is still
    // written; it then names the link by its file name alone.
    char link_dir[k_path_buf];
    const char *link_name = row.session_link;
    if (session_dir(scope, link_dir, sizeof link_dir) == 0 &&
        std::strlen(link_dir) + 1 + std::strlen(link_name) < k_path_buf)
        found.session_link = join(link_dir, link_name);
    if (join.st != status::ok) return join.st;
    ctx = static_cast<op_context &&>(found);
    return status::ok;
}

op_context open_context(scope_id scope) noexcept {
    op_context ctx;
    (void)open_context(ctx, scope);
    return ctx;
}

op_context open_context(const char *scope_text) noexcept {
    return open_context(scope_or_user(scope_text));
}
