// Shared set-up of the fuzz targets: a private HOME and data directory on a
// memory file system where there is one (so durable writes stay cheap), and
// a helper that writes the input as a file.
#pragma once

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

inline const std::string &fuzz_dir() {
    static const std::string dir = [] {
        const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string tmpl = std::string(base) + "/tarnwick-fuzz-XXXXXX";
        if (mkdtemp(tmpl.data()) == nullptr) std::abort();
        setenv("HOME", tmpl.c_str(), 1);
        setenv("XDG_DATA_HOME", (tmpl + "/data").c_str(), 1);
        std::atexit([] {
            nftw(
                fuzz_dir().c_str(),
                [](const char *p, const struct stat *, int, struct FTW *) {
                    return std::remove(p);
                },
                16, FTW_DEPTH | FTW_PHYS);
        });
        return tmpl;
    }();
    return dir;
}

inline void write_input(const std::string &path, const uint8_t *data, size_t size) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

// The input as a NUL-terminated string (cut at its first NUL, as the library
// reads its files).
inline std::string input_text(const uint8_t *data, size_t size) {
    return std::string(reinterpret_cast<const char *>(data), size).c_str();
}

#define FUZZ_CHECK(cond)                                                                      \
    do {                                                                                      \
        if (!(cond)) {                                                                        \
            std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)
