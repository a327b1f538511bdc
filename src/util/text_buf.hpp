// A growing malloc'd text.
#pragma once

#include <cstddef>
#include <cstdlib>

// A growing malloc'd text; append() gives false once memory runs out.
struct text_buf {
    char *data = nullptr;
    size_t len = 0;
    size_t cap = 0;

    text_buf() = default;
    text_buf(const text_buf &) = delete;
    text_buf &operator=(const text_buf &) = delete;
    ~text_buf() { std::free(data); }

    // Makes room for extra more bytes plus a NUL, growing to twice what is needed.
    bool reserve(size_t extra) noexcept;
    bool append(const char *s, size_t n) noexcept;
    bool append(const char *s) noexcept;
    bool append(char c) noexcept { return append(&c, 1); }
    void clear() noexcept {
        len = 0;
        if (data != nullptr) data[0] = '\0';
    }
};
