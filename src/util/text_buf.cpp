// The growing text behind the generated files and the report builders.
#include "text_buf.hpp"

#include <cstdint>
#include <cstring>

// Keeps a NUL-terminated text in one heap block: both append forms pass through reserve, whose
// first failure makes later appends return false.
bool text_buf::reserve(size_t extra) noexcept {
    if (out_of_memory) return false;
    // Strictly greater leaves a byte for the NUL: with cap 16 and len 10, extra 5 fits, extra 6
    // reallocates to 34.
    if (cap - len > extra) return true;
    size_t need = len + extra + 1;
    out_of_memory = need < len || need > SIZE_MAX / 2;
    if (out_of_memory) return false;
    size_t new_cap = need * 2;
    void *p = std::realloc(data, new_cap);
    out_of_memory = p == nullptr;
    if (out_of_memory) return false;
    data = static_cast<char *>(p);
    cap = new_cap;
    return true;
}
