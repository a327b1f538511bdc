// Replaces malloc, calloc and realloc in this executable and forwards to
// glibc's own allocator unless a failure is armed.
#include "alloc_fail.hpp"

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void __libc_free(void *);
}

namespace {
std::atomic<long> g_budget{-1};  // successful allocations left; -1: unlimited
std::atomic<long> g_attempts{0};

bool should_fail() {
    if (g_budget.load(std::memory_order_relaxed) < 0) return false;
    g_attempts.fetch_add(1, std::memory_order_relaxed);
    if (g_budget.load(std::memory_order_relaxed) == 0) {
        errno = ENOMEM;
        return true;
    }
    g_budget.fetch_sub(1, std::memory_order_relaxed);
    return false;
}
}  // namespace

void alloc_fail_after(long n) {
    g_attempts.store(0);
    g_budget.store(n < 0 ? -1 : n);
}

long alloc_attempts() {
    return g_attempts.load();
}

extern "C" {
void *malloc(size_t n) {
    return should_fail() ? nullptr : __libc_malloc(n);
}
void *calloc(size_t n, size_t size) {
    return should_fail() ? nullptr : __libc_calloc(n, size);
}
void *realloc(void *p, size_t n) {
    return should_fail() ? nullptr : __libc_realloc(p, n);
}
void free(void *p) {
    __libc_free(p);
}
}
