// Util: what every layer of the library uses, depending on nothing of ours
// but the public header's types.  Nothing here reads the environment, touches
// a file or writes the error slot unless its comment says so.
//
// Owning helpers: malloc'd strings and record arrays owned by one scope, and
// the growth of such arrays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

struct free_deleter {
    void operator()(void *p) const noexcept { std::free(p); }
};
// A malloc'd string owned by one scope.
using owned_str = std::unique_ptr<char, free_deleter>;

// The longest path the kernel takes, with its NUL (PATH_MAX): a directory
// or file path at least this long is refused before any system call.
constexpr size_t k_path_max = 4096;

// Buffer size for data-directory and file paths inside the library: twice
// k_path_max, so that a path too long for the kernel is still held whole
// and named in its message.
constexpr size_t k_path_buf = 2 * k_path_max;

// A malloc'd array of records with a count and a capacity, owned by one
// scope; release frees the first count records and then the array.
template <typename T, void (*release)(T *, size_t)>
struct owned_array {
    T *items = nullptr;
    size_t count = 0;
    size_t cap = 0;

    owned_array() = default;
    owned_array(const owned_array &) = delete;
    owned_array &operator=(const owned_array &) = delete;
    owned_array(owned_array &&other) noexcept { *this = static_cast<owned_array &&>(other); }
    owned_array &operator=(owned_array &&other) noexcept {
        if (this != &other) {
            clear();
            items = other.items;
            count = other.count;
            cap = other.cap;
            other.items = nullptr;
            other.count = other.cap = 0;
        }
        return *this;
    }
    ~owned_array() { release(items, count); }
    void clear() noexcept {
        release(items, count);
        items = nullptr;
        count = cap = 0;
    }
};

// Doubles an array's capacity (16 records first).  False, leaving the array
// as it was, when the size would overflow or memory runs out.
template <typename T>
bool grow_array(T **items, size_t *cap) noexcept {
    size_t new_cap = *cap == 0 ? 16 : *cap * 2;
    if (new_cap < *cap || new_cap > SIZE_MAX / sizeof(T)) return false;
    void *p = std::realloc(*items, new_cap * sizeof(T));
    if (p == nullptr) return false;
    *items = static_cast<T *>(p);
    *cap = new_cap;
    return true;
}
