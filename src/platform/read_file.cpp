// Whole-file reading with the failures told apart.  A FIFO, socket or device
// is never read (opening one without O_NONBLOCK can block forever, and the
// library holds its lock meanwhile), and a read that fails part-way is
// reported with the bytes it got rather than passed off as the whole file.
#include "os.hpp"
#include "test_hooks.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

int (*g_read_fault)(read_step step, const char *path) = nullptr;

namespace {

// Reads are at most this long, so a large file takes several and a failure
// part-way leaves the bytes before it.
constexpr size_t k_read_chunk = 65536;

// Fails the step when the test seam says so; errno carries its choice.
bool fault(read_step step, const char *path) noexcept {
    return seam_fails(g_read_fault, step, path);
}

struct fd_guard {
    int fd;
    ~fd_guard() {
        if (fd >= 0) ::close(fd);
    }
};

file_contents failure(status outcome, int err) noexcept {
    file_contents r;
    r.outcome = outcome;
    r.err = err;
    return r;
}

}  // namespace

file_contents read_whole_file(const char *path) noexcept {
    if (path == nullptr) return failure(status::missing, ENOENT);
    int fd = -1;
    if (!fault(read_step::open, path)) {
        do {
            fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
    }
    if (fd < 0) {
        int err = errno;
        if (err == ENOENT || err == ENOTDIR) return failure(status::missing, err);
        if (err == ENOMEM) return failure(status::out_of_memory, err);
        return failure(status::read_error, err);
    }
    fd_guard guard{fd};
    struct stat st;
    if (fault(read_step::stat, path) || ::fstat(fd, &st) != 0)
        return failure(status::read_error, errno);
    if (!S_ISREG(st.st_mode)) return failure(status::not_regular, S_ISDIR(st.st_mode) ? EISDIR : 0);
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) >= SIZE_MAX)
        return failure(status::out_of_memory, ENOMEM);

    const size_t size = static_cast<size_t>(st.st_size);
    file_contents r;
    r.text.reset(static_cast<char *>(std::malloc(size + 1)));
    if (r.text == nullptr) return failure(status::out_of_memory, ENOMEM);
    char *buf = r.text.get();
    size_t got = 0;
    r.outcome = status::ok;
    while (got < size) {
        ssize_t n = -1;
        if (!fault(read_step::read, path))
            n = ::read(fd, buf + got, size - got < k_read_chunk ? size - got : k_read_chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // An error, or the end of a file that shrank under us.
            r.outcome = status::read_error;
            r.err = n < 0 ? errno : 0;
            break;
        }
        got += static_cast<size_t>(n);
    }
    buf[got] = '\0';
    r.len = got;
    return r;
}

const char *read_failure_text(const file_contents &r, char *buf, size_t size) noexcept {
    const char *text;
    char sys[256];
    if (r.outcome == status::not_regular && r.err == 0)
        text = "not a regular file";
    else if (r.outcome == status::read_error && r.err == 0)
        text = "the file ended before its size";
    else
        text = strerror_r(r.err, sys, sizeof sys);
    if (size > 0) {
        std::strncpy(buf, text, size - 1);
        buf[size - 1] = '\0';
    }
    return buf;
}
