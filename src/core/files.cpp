// File and directory helpers: mkdir with parents, status tests, whole-file
// read and in-place write, and bounded path joining.  Only env_join_path
// writes the error slot; the others fail silently and their callers word the
// message.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "internal.hpp"

namespace {
constexpr size_t k_mkdir_buf = 4096;
}  // namespace

extern "C" {

int env_mkdir_p(const char *path) {
    if (path == nullptr || path[0] == '\0') return -1;
    size_t len = std::strlen(path);
    if (len > k_mkdir_buf - 1) return -1;
    char buf[k_mkdir_buf];
    std::memcpy(buf, path, len + 1);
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
    FILE *f = std::fopen(path, "rb");
    if (f == nullptr) return nullptr;
    // A directory opens on Linux but is not a file to read.
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode) || std::fseek(f, 0, SEEK_END) != 0) {
        std::fclose(f);
        return nullptr;
    }
    long end = std::ftell(f);
    if (end < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return nullptr;
    }
    size_t size = static_cast<size_t>(end);
    char *buf = static_cast<char *>(std::malloc(size + 1));
    if (buf == nullptr) {
        std::fclose(f);
        return nullptr;
    }
    size_t got = size > 0 ? std::fread(buf, 1, size, f) : 0;
    std::fclose(f);
    buf[got] = '\0';
    if (len_out != nullptr) *len_out = got;
    return buf;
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
