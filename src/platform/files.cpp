// File and directory helpers: mkdir with parents, status tests, the in-place
// write and whole-file read of the public header (the library itself reads
// through read_file.cpp), bounded path joining, the durable atomic write
// behind every file the library owns (through symbolic links), directory
// scans, file facts and the data-directory lock.  Only env_join_path and the
// lock write the error slot; the others fail silently and their callers word
// the message.
#include "os.hpp"
#include "test_hooks.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../util/name_index.hpp"
#include "../util/text_buf.hpp"

namespace {
constexpr size_t k_mkdir_buf = k_path_max;
}  // namespace

int make_directories(const char *path) noexcept {
    if (path == nullptr || path[0] == '\0') return -1;
    size_t len = std::strlen(path);
    if (len > k_mkdir_buf - 1) return -1;
    char buf[k_mkdir_buf];
    std::memcpy(buf, path, len + 1);
    // Almost always the directory is there already: one call tells (unless
    // a '\\' asks for prefixes the kernel does not see as such).
    if (std::strchr(buf, '\\') == nullptr && (mkdir(buf, 0700) == 0 || errno == EEXIST)) return 0;
    // Every prefix ending before a separator is created on the way; the first
    // byte is never a cut point, so "/x" does not try to create "".
    for (size_t i = 1; i < len; ++i) {
        if (buf[i] != '/' && buf[i] != '\\') continue;
        char saved = buf[i];
        buf[i] = '\0';
        (void)mkdir(buf, 0700);
        buf[i] = saved;
    }
    if (mkdir(buf, 0700) == 0 || errno == EEXIST) return 0;
    return -1;
}

extern "C" {

int env_mkdir_p(const char *path) {
    return make_directories(path);
}

int env_file_exists(const char *path) {
    struct stat st;
    return path != nullptr && path[0] != '\0' && stat(path, &st) == 0 ? 1 : 0;
}

int env_is_dir(const char *path) {
    struct stat st;
    return path != nullptr && path[0] != '\0' && stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? 1
                                                                                             : 0;
}

int env_write_file(const char *path, const void *data, size_t len) {
    if (path == nullptr || data == nullptr) return -1;
    FILE *f = std::fopen(path, "wb");
    if (f == nullptr) return -1;
    size_t written = len > 0 ? std::fwrite(data, 1, len, f) : 0;
    int closed = std::fclose(f);
    return written == len && closed == 0 ? 0 : -1;
}

char *env_read_file(const char *path, size_t *len_out) {
    if (len_out != nullptr) *len_out = 0;
    if (path == nullptr) return nullptr;
    // Only regular files are read, without blocking; a read that stops
    // short still gives the bytes it got, as documented.
    file_contents r = read_whole_file(path);
    if (r.text == nullptr) return nullptr;
    if (len_out != nullptr) *len_out = r.len;
    return r.text.release();
}

}  // extern "C"

int env_join_path(char *buf, size_t size, const char *dir, const char *name) noexcept {
    if (name == nullptr || dir == nullptr) return -1;
    int n = std::snprintf(buf, size, "%s/%s", dir, name);
    if (n < 0 || static_cast<size_t>(n) >= size) {
        env_set_error("path too long");
        return -1;
    }
    return 0;
}

// ---- Durable writes and the data-directory lock ----------------------------

int (*g_write_fault)(write_step step, const char *target) = nullptr;

namespace {

// Fails the step when the test seam says so; errno carries its choice.
bool fault(write_step step, const char *target) noexcept {
    return seam_fails(g_write_fault, step, target);
}

bool write_all(int fd, const char *p, size_t len) noexcept {
    while (len > 0) {
        ssize_t n = ::write(fd, p, len);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

int sync_parent_dir(const char *path) noexcept {
    const char *slash = std::strrchr(path, '/');
    char dir[k_path_buf];
    if (slash == nullptr) {
        std::strcpy(dir, ".");
    } else {
        size_t n = slash == path ? 1 : static_cast<size_t>(slash - path);
        if (n >= sizeof dir) return errno = ENAMETOOLONG, -1;
        std::memcpy(dir, path, n);
        dir[n] = '\0';
    }
    int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int rc = ::fsync(fd);
    int err = errno;
    ::close(fd);
    errno = err;
    return rc;
}

}  // namespace

bool is_temporary_name(const char *name) noexcept {
    size_t len = std::strlen(name);  // ".<target>.tmp-" and six random characters
    return name[0] == '.' && len > 12 && std::memcmp(name + len - 11, ".tmp-", 5) == 0;
}

int resolve_final_link(const char *path, char *out, size_t size) noexcept {
    int n = std::snprintf(out, size, "%s", path);
    if (n < 0 || static_cast<size_t>(n) >= size) return errno = ENAMETOOLONG, -1;
    // As many hops as the kernel itself follows before it gives ELOOP.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(out, &st) != 0) return errno == ENOENT ? 0 : -1;  // a new file
        if (!S_ISLNK(st.st_mode)) return 0;
        char target[k_path_buf];
        ssize_t got = ::readlink(out, target, sizeof target - 1);
        if (got < 0) return -1;
        if (static_cast<size_t>(got) >= sizeof target - 1) return errno = ENAMETOOLONG, -1;
        target[got] = '\0';
        if (target[0] == '/') {
            n = std::snprintf(out, size, "%s", target);
        } else {
            // Relative to the directory that holds the link.
            char *slash = std::strrchr(out, '/');
            size_t dir_len = slash != nullptr ? static_cast<size_t>(slash - out) + 1 : 0;
            char joined[k_path_buf];
            n = std::snprintf(joined, sizeof joined, "%.*s%s", static_cast<int>(dir_len), out,
                              target);
            if (n < 0 || static_cast<size_t>(n) >= sizeof joined) return errno = ENAMETOOLONG, -1;
            n = std::snprintf(out, size, "%s", joined);
        }
        if (n < 0 || static_cast<size_t>(n) >= size) return errno = ENAMETOOLONG, -1;
    }
    return errno = ELOOP, -1;
}

int write_file_atomic(const char *target, const void *data, size_t len, write_mode mode) noexcept {
    if (target == nullptr || (data == nullptr && len > 0)) return errno = EINVAL, -1;
    // A file replaced through a symbolic link (a dotfiles checkout, a synced
    // folder) is replaced where the link points, so the link stays a link.
    char resolved[k_path_buf];
    const char *path = target;
    if (mode == write_mode::replace) {
        if (resolve_final_link(target, resolved, sizeof resolved) != 0) return -1;
        path = resolved;
    }
    const char *slash = std::strrchr(path, '/');
    size_t dir_len = slash != nullptr ? static_cast<size_t>(slash - path) + 1 : 0;
    char tmp[k_path_buf + 32];
    int n = std::snprintf(tmp, sizeof tmp, "%.*s.%s.tmp-XXXXXX", static_cast<int>(dir_len), path,
                          path + dir_len);
    if (n < 0 || static_cast<size_t>(n) >= sizeof tmp) return errno = ENAMETOOLONG, -1;

    if (fault(write_step::create, target)) return -1;
    int fd = mkostemp(tmp, O_CLOEXEC);
    if (fd < 0) return -1;

    bool ok = !fault(write_step::write, target) &&
              write_all(fd, static_cast<const char *>(data), len) &&
              !fault(write_step::sync, target) && ::fsync(fd) == 0;
    int err = errno;
    bool closed = ::close(fd) == 0;
    if (ok && (fault(write_step::close, target) || !closed)) ok = false, err = errno;
    if (ok && fault(write_step::publish, target)) ok = false, err = errno;
    if (ok) {
        if (mode == write_mode::replace) {
            ok = ::rename(tmp, path) == 0;
        } else {
            ok = ::link(tmp, path) == 0;  // link never replaces an existing name
            err = errno;
            ::unlink(tmp);
            if (!ok) return errno = err, -1;
        }
        if (!ok) err = errno;
    }
    if (!ok) {
        ::unlink(tmp);
        errno = err;
        return -1;
    }
    // The new name is in place; make the directory entry itself durable.
    if (fault(write_step::sync_dir, target) || sync_parent_dir(path) != 0) return -1;
    return 0;
}

int rename_no_replace(const char *from, const char *to) noexcept {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // A file system without RENAME_NOREPLACE: link never replaces either.
    if (::link(from, to) != 0) return -1;
    return ::unlink(from);
}

int data_dir_lock::acquire(const char *lock_file, const char *dir) noexcept {
    release();
    int fd = ::open(lock_file, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        int rc;
        while ((rc = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (rc == 0) {
            fd_ = fd;
            return 0;
        }
        ::close(fd);
    }
    env_set_error("cannot lock data dir %s", dir);
    return -1;
}

void data_dir_lock::release() noexcept {
    if (fd_ >= 0) ::close(fd_);  // closing the descriptor drops the lock
    fd_ = -1;
}

file_facts stat_path(const char *path) noexcept {
    file_facts f;
    struct stat st;
    if (path == nullptr || ::stat(path, &st) != 0) return f;
    f.exists = true;
    f.is_dir = S_ISDIR(st.st_mode);
    f.is_regular = S_ISREG(st.st_mode);
    f.readable_by_others = (st.st_mode & S_IROTH) != 0;
    f.searchable_by_others = (st.st_mode & S_IXOTH) != 0;
    f.dev = static_cast<uint64_t>(st.st_dev);
    f.ino = static_cast<uint64_t>(st.st_ino);
    f.mtime = static_cast<int64_t>(st.st_mtime);
    return f;
}

int scan_dir(const char *dir, bool (*fn)(void *ctx, const char *name), void *ctx) noexcept {
    errno = 0;
    DIR *d = ::opendir(dir);
    if (d == nullptr) return -1;
    while (struct dirent *e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        if (!fn(ctx, e->d_name)) break;
    }
    ::closedir(d);
    return 0;
}

int remove_file(const char *path) noexcept {
    return ::unlink(path);
}

const char *env_value(const char *name) noexcept {
    return std::getenv(name);
}
