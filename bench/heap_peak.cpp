// Peak heap while listing a store of 100,000 variables, against the size of
// the store file and of the returned text.  This executable counts the
// bytes of every live block itself (malloc_usable_size), so it runs apart
// from the timing benchmarks.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_support.hpp"
#include "tarnwick_env.h"

extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void __libc_free(void *);
}

namespace {
size_t g_live = 0, g_peak = 0;
void add(void *p) {
    if (p == nullptr) return;
    g_live += malloc_usable_size(p);
    if (g_live > g_peak) g_peak = g_live;
}
void sub(void *p) {
    if (p != nullptr) g_live -= malloc_usable_size(p);
}
}  // namespace

extern "C" {
void *malloc(size_t n) {
    void *p = __libc_malloc(n);
    add(p);
    return p;
}
void *calloc(size_t n, size_t s) {
    void *p = __libc_calloc(n, s);
    add(p);
    return p;
}
void *realloc(void *p, size_t n) {
    sub(p);
    void *q = __libc_realloc(p, n);
    add(q != nullptr ? q : (n == 0 ? nullptr : p));
    return q;
}
void free(void *p) {
    sub(p);
    __libc_free(p);
}
}

int main(int argc, char **argv) {
    const int vars = argc > 1 ? std::atoi(argv[1]) : 100000;
    const std::string store = prepare({vars, 50, 10, media::tmpfs});
    char *warm = env_list("user");  // first-use allocations of the C library
    std::free(warm);
    const size_t baseline = g_live;
    g_peak = g_live;
    char *text = env_list("user");
    const size_t peak = g_peak - baseline;
    const size_t text_len = text != nullptr ? std::strlen(text) : 0;
    std::free(text);
    const size_t store_bytes = file_size(store);
    const double limit = 4.0 * static_cast<double>(store_bytes) + static_cast<double>(text_len);
    std::printf(
        "heap peak while listing %d variables: %zu bytes; store file %zu bytes; text %zu bytes;"
        " limit 4 x store + text = %.0f bytes; peak / limit = %.2f\n",
        vars, peak, store_bytes, text_len, limit, static_cast<double>(peak) / limit);
    return static_cast<double>(peak) <= limit ? 0 : 1;
}
