// Platform: every call the library makes into the operating system sits
// behind this one header (files written durably, the one file reader,
// directory scans, file facts, the data-directory lock, the environment and
// the system files), so the core includes no POSIX header and calls no
// getenv.  This layer includes util and the public header, never the core.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <vector>

#include "../tarnwick_env.h"
#include "../util/error.hpp"
#include "../util/lists.hpp"
#include "../util/owning.hpp"
#include "../util/scope.hpp"

// ---- Durable writes, links and renames -------------------------------------

// "%s/%s" of dir and name into buf.  0, or -1 with "path too long" when it
// does not fit (a null name gives -1 without a message).
int env_join_path(char *buf, size_t size, const char *dir, const char *name) noexcept;

// The steps of a durable write, in order.  Tests can make any of them fail
// through g_write_fault without needing permissions (CI runs as root).
enum class write_step { create, write, sync, close, publish, sync_dir };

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

// ---- Directories, file facts, the environment -------------------------------

// What stat says of a path (links followed), in the terms the core asks.
struct file_facts {
    bool exists = false;
    bool is_dir = false;
    bool is_regular = false;
    bool readable_by_others = false;    // S_IROTH
    bool searchable_by_others = false;  // S_IXOTH
    uint64_t dev = 0, ino = 0;          // two paths name one file when both agree
    int64_t mtime = 0;                  // seconds since the epoch
};

// The facts of path; exists is false (and the rest zero) when nothing can
// be stat'ed there.
file_facts stat_path(const char *path) noexcept;

// True when a and b are one file.
inline bool same_file(const file_facts &a, const file_facts &b) noexcept {
    return a.exists && b.exists && a.dev == b.dev && a.ino == b.ino;
}

// Calls fn(ctx, name) for every entry of dir but "." and "..", in directory
// order, until fn returns false.  0; or -1 with errno set (ENOMEM when
// memory ran out) when dir cannot be opened.
int scan_dir(const char *dir, bool (*fn)(void *ctx, const char *name), void *ctx) noexcept;

// The same with any callable taking the name.
template <typename Fn>
int scan_dir(const char *dir, Fn &fn) noexcept {
    return scan_dir(
        dir, [](void *c, const char *name) { return (*static_cast<Fn *>(c))(name); }, &fn);
}

// Removes a file; 0, or -1 with errno set.
int remove_file(const char *path) noexcept;

// The value of name in the process environment, or null.
const char *env_value(const char *name) noexcept;

// ---- The data-directory lock ------------------------------------------------

// Exclusive advisory lock on "<data dir>/.lock", held for one change so that
// two processes sharing the data directory never lose each other's updates.
// The kernel drops it when the process dies, so a crash blocks nobody.
class data_dir_lock {
public:
    data_dir_lock() = default;
    data_dir_lock(const data_dir_lock &) = delete;
    data_dir_lock &operator=(const data_dir_lock &) = delete;
    ~data_dir_lock() { release(); }

    // Waits for the lock on lock_file, the ".lock" of data_dir.  0, or -1
    // with "cannot lock data dir %s" (data_dir).
    int acquire(const char *lock_file, const char *data_dir) noexcept;
    void release() noexcept;

private:
    int fd_ = -1;
};

// ---- Reading ---------------------------------------------------------------

struct file_contents {
    status outcome = status::missing;
    int err = 0;     // errno of a failure; 0 for a read that stopped short
    owned_str text;  // NUL-terminated; on failed, the bytes read before it
    size_t len = 0;
};

// Reads path whole.
file_contents read_whole_file(const char *path) noexcept;

// The reason of a failed or not_regular read, as the system words it ("Is a
// directory", "Input/output error", ...), into buf; returns buf.
const char *read_failure_text(const file_contents &r, char *buf, size_t size) noexcept;

// The steps of a read, in order.  Tests make any of them fail through
// g_read_fault without needing permissions or a faulty disk.
enum class read_step { open, stat, read };

// Calls fn(piece, len) for every line of text[0, len) as fgets with a
// buffer of piece_max + 1 bytes would return it: up to and including the line
// feed, a longer line in pieces of at most piece_max bytes.  With
// complete_only, a last line without its line feed is left out (it may be
// cut short by a read error).  Stops early when fn returns false; returns
// false then.
template <typename Fn>
bool for_each_line_piece(const char *text, size_t len, size_t piece_max, bool complete_only,
                         Fn fn) {
    size_t pos = 0;
    while (pos < len) {
        size_t end = pos;
        while (end < len && end - pos < piece_max && text[end] != '\n') ++end;
        bool has_lf = end < len && end - pos < piece_max && text[end] == '\n';
        if (has_lf) ++end;
        if (end == len && !has_lf && complete_only) {
            // The unfinished tail: a piece of full width is still a piece.
            if (end - pos < piece_max) return true;
        }
        if (!fn(text + pos, end - pos)) return false;
        pos = end;
    }
    return true;
}

// ---- Time ------------------------------------------------------------------

// The time every stamp is taken at (export scripts, backups).
time_t time_now() noexcept;

// t in UTC with a strftime format, into out; "" when it cannot be formatted.
void format_utc(time_t t, const char *format, char *out, size_t size) noexcept;

// ---- The environment and the system files ------------------------------------

// The platform's name as the listing and the backups show it ("linux").
const char *platform_name() noexcept;

// The separator of PATH entries.
char path_separator() noexcept;

// Where system-wide configuration is read from: "" for the real root (only
// tests point it at fixtures).
const char *system_root() noexcept;

// Where the system scope's native variables are read from: /etc/environment
// unless a test points it at a fixture.
const char *etc_environment_path() noexcept;

// Appends the variables of the system environment file to list.  ok (an
// absent file, or one that is no regular file, has none); read_error when
// the file could not be read whole: the list then holds the lines read
// before the failure and why its reason; out_of_memory when a record could
// not be copied.  Writes no message.
status parse_etc_environment(kv_list &list, char *why, size_t why_size) noexcept;

// The scope's native variables into list (emptied first).  ok;
// read_error with "cannot read /etc/environment: %s" and the lines read
// before the failure; out_of_memory with "out of memory" and an empty list.
status native_vars(scope_id scope, kv_list &list) noexcept;

// Where the data directory is: $XDG_DATA_HOME/Quillmere, else
// $HOME/.local/share/Quillmere (empty values count as unset), into buf,
// found and not created.  0, or -1 with "HOME and XDG_DATA_HOME are unset;
// cannot locate data dir" or "data dir path too long".
int find_data_dir(char *buf, size_t size) noexcept;

// The directory whose *.conf files the scope's session reads: for "user"
// $XDG_CONFIG_HOME/environment.d, else ~/.config/environment.d; for
// "system" /etc/environment.d under system_root().  0, or -1 (no message)
// when HOME is needed and unset, or the path does not fit.
int session_dir(scope_id scope, char *out, size_t size) noexcept;

// Creates the data directory with its parents (mode 0700).  0, or -1 with
// "cannot create data dir %s".
int create_data_dir(const char *dir) noexcept;

// Creates a directory and its parents (mode 0700), as env_mkdir_p does (that
// exported function is a thin wrapper over this one).  0 when it exists
// afterwards or the name was already taken, else -1.
int make_directories(const char *path) noexcept;

// Unsets from the process every variable whose name equals a name of list
// ignoring case but is spelled otherwise, so that each of list's names is
// held under its own spelling alone.  Protected names are never touched.
// 0, or -1 with "out of memory" (nothing is unset then).
int unset_other_spellings(const env_kv *list, size_t count) noexcept;

// Unsets from the process every variable named exactly by one of list's
// names, protected names left alone: what unsetenv of each would do, in one
// pass over the environment for a long list.
void unset_names(const env_kv *list, size_t count) noexcept;

// Where the PATH a login gets is read from: /etc/login.defs unless a test
// points it at a fixture.
const char *login_defs_path() noexcept;

// The PATH a login gets: the value of the ENV_PATH line of login.defs (after
// its "PATH="), else "/usr/local/bin:/usr/bin:/bin", as an owned string in
// out.  0; or -1 with "cannot read /etc/login.defs: %s" or "out of memory".
int login_path(owned_str &out) noexcept;

// Sets name to value in the process for the user scope (the system scope,
// and protected names, leave the process alone).  0, or -1 with "setenv
// failed for '%s': %s".
int process_set(scope_id scope, const char *name, const char *value) noexcept;

// Sets every record of list in the process, protected names left alone, in
// one rebuild of the environment for a long list.  The first record setenv
// would refuse ends it: 0, or -1 with "setenv failed during restore: %s".
int process_apply(const env_kv *list, size_t count) noexcept;

// Tells the rest of the system that the environment changed (nothing to
// tell on Linux: shells and sessions read the generated files).
void broadcast_change() noexcept;

// ---- The user's start-up files ------------------------------------------------

// The PATH entries that ~/.bashrc and ~/.profile add, in reading order,
// into out (emptied first), each with its file's label ("bashrc",
// "profile") as source; none without HOME.  0, or -1 with "out of memory".
int rc_path_extras(path_list &out) noexcept;

// A start-up file the listing names, and whether the library writes it.
struct rc_file {
    owned_str path;
    bool written = false;  // never, today
};

// The start-up files the listing names (~/.bashrc, ~/.profile) into out
// (emptied first); none without HOME.  0, or -1 with "out of memory".
int rc_files(std::vector<rc_file> &out) noexcept;
