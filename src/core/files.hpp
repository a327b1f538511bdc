// File helpers: bounded path joining, the durable atomic write (with its test
// seam) behind every file the library writes, and the data-directory lock.
#pragma once

#include <cstddef>

#include "context.hpp"

// "%s/%s" of dir and name into buf.  0, or -1 with "path too long" when it
// does not fit (a null name gives -1 without a message).
int env_join_path(char *buf, size_t size, const char *dir, const char *name) noexcept;

// The steps of a durable write, in order.  Tests can make any of them fail
// through g_write_fault without needing permissions (CI runs as root).
enum class write_step { create, write, sync, close, publish, sync_dir };

// Test seam: when set, called before each step with the target path; a
// non-zero result is taken as that step's errno and the step fails.
extern int (*g_write_fault)(write_step step, const char *target);

enum class write_mode {
    replace,     // the new file takes the place of any old one
    create_new,  // fails with errno EEXIST when the target exists; never overwrites
};

// Lifecycle of every file the library writes (stores, export scripts,
// backups): create a temporary file ".<name>.tmp-XXXXXX" (mode 0600) beside
// the target, write every byte, fsync, close, publish it under the target's
// name (rename, or link for create_new), fsync the directory.  When a
// replaced target is a symbolic link, all of this happens to the file the
// link resolves to, in that file's directory, and the link stays.  A failure
// before publishing removes the temporary file and leaves the target as it
// was.  Returns 0, or -1 with errno set; writes no message.
int write_file_atomic(const char *target, const void *data, size_t len, write_mode mode) noexcept;

// The path that path's final component resolves to through symbolic links
// (itself when it is no link, or when nothing of that name exists; the last
// link's target when it dangles), into out.  0, or -1 with errno set (ELOOP
// after 40 links).
int resolve_final_link(const char *path, char *out, size_t size) noexcept;

// True for the name of such a temporary file.
bool is_temporary_name(const char *name) noexcept;

// Renames from to to unless to exists (then -1 with errno EEXIST).
int rename_no_replace(const char *from, const char *to) noexcept;

// Exclusive advisory lock on "<data dir>/.lock", held for one change so that
// two processes sharing the data directory never lose each other's updates.
// The kernel drops it when the process dies, so a crash blocks nobody.
class data_dir_lock {
public:
    data_dir_lock() = default;
    data_dir_lock(const data_dir_lock &) = delete;
    data_dir_lock &operator=(const data_dir_lock &) = delete;
    ~data_dir_lock() { release(); }

    // Waits for the lock on the context's lock file.  0, or -1 with "cannot
    // lock data dir %s" (or, for a context without a data directory, the
    // message its opening left).
    int acquire(const op_context &ctx) noexcept;
    void release() noexcept;

private:
    int fd_ = -1;
};
