// A growing malloc'd text.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>

// A growing malloc'd text.  A failure to grow is sticky, as the JSON
// writer's is: every later append does nothing and gives false, so a text is
// built with plain statements and checked once with failed().
struct text_buf {
    char *data = nullptr;
    size_t len = 0;
    size_t cap = 0;
    bool out_of_memory = false;  // set by the first growth that failed

    text_buf() = default;
    text_buf(const text_buf &) = delete;
    text_buf &operator=(const text_buf &) = delete;
    ~text_buf() { std::free(data); }

    // Makes room for extra more bytes plus a NUL, growing to twice what is
    // needed.  False once memory has run out.
    bool reserve(size_t extra) noexcept;
    // Inline: the generated files append a few short pieces per variable.
    bool append(const char *s, size_t n) noexcept {
        if (out_of_memory || (cap - len <= n && !reserve(n))) return false;
        std::memcpy(data + len, s, n);
        len += n;
        data[len] = '\0';
        return true;
    }
    bool append(const char *s) noexcept { return append(s, std::strlen(s)); }
    bool append(char c) noexcept {
        if (out_of_memory || (cap - len <= 1 && !reserve(1))) return false;
        data[len++] = c;
        data[len] = '\0';
        return true;
    }
    bool failed() const noexcept { return out_of_memory; }
    // Empties the text; a failure stays.
    void clear() noexcept {
        len = 0;
        if (data != nullptr) data[0] = '\0';
    }
};
