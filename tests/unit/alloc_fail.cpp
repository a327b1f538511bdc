// Replaces malloc, calloc, realloc and free in this executable and forwards
// to glibc's own allocator unless a failure is armed.  While armed it also
// tracks every block it hands out, so a test can tell that a call that ran
// out of memory released everything it had taken.
#include "alloc_fail.hpp"

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void __libc_free(void *);
}

namespace {

std::atomic<long> g_budget{-1};  // successful allocations left; -1: unarmed
std::atomic<long> g_attempts{0};
thread_local int g_untracked = 0;  // inside setenv and friends, which keep their blocks

// Open-addressing set of the live blocks handed out while armed.
constexpr size_t k_slots = 1u << 18;
constexpr uintptr_t k_tombstone = 1;
uintptr_t g_live[k_slots];
size_t g_live_count = 0;

size_t slot_of(uintptr_t p) {
    return (p >> 4) * 0x9E3779B97F4A7C15ull % k_slots;
}

void track(void *p) {
    if (p == nullptr || g_untracked > 0 || g_budget.load() < 0) return;
    size_t i = slot_of(reinterpret_cast<uintptr_t>(p));
    while (g_live[i] > k_tombstone) i = (i + 1) % k_slots;
    g_live[i] = reinterpret_cast<uintptr_t>(p);
    if (++g_live_count > k_slots / 2) {
        std::fputs("alloc_fail: too many live blocks\n", stderr);
        std::abort();
    }
}

void untrack(void *p) {
    if (p == nullptr || g_live_count == 0) return;
    for (size_t i = slot_of(reinterpret_cast<uintptr_t>(p)); g_live[i] != 0;
         i = (i + 1) % k_slots) {
        if (g_live[i] == reinterpret_cast<uintptr_t>(p)) {
            g_live[i] = k_tombstone;
            --g_live_count;
            return;
        }
    }
}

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

template <typename F>
F real(const char *name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using setenv_fn = int (*)(const char *, const char *, int);
using unsetenv_fn = int (*)(const char *);
setenv_fn g_setenv;
unsetenv_fn g_unsetenv;

// Resolved before main, so that no lookup allocates inside a test's window.
__attribute__((constructor)) void resolve_environment_functions() {
    g_setenv = real<setenv_fn>("setenv");
    g_unsetenv = real<unsetenv_fn>("unsetenv");
}

}  // namespace

void alloc_fail_after(long n) {
    g_attempts.store(0);
    g_budget.store(n < 0 ? -1 : n);
}

long alloc_attempts() {
    return g_attempts.load();
}

size_t alloc_live_blocks() {
    return g_live_count;
}

void alloc_forget_live_blocks() {
    for (uintptr_t &s : g_live) s = 0;
    g_live_count = 0;
}

extern "C" {
void *malloc(size_t n) {
    void *p = should_fail() ? nullptr : __libc_malloc(n);
    track(p);
    return p;
}
void *calloc(size_t n, size_t size) {
    void *p = should_fail() ? nullptr : __libc_calloc(n, size);
    track(p);
    return p;
}
void *realloc(void *p, size_t n) {
    if (should_fail()) return nullptr;
    void *q = __libc_realloc(p, n);
    if (q != nullptr || n == 0) untrack(p);
    track(q);
    return q;
}
void free(void *p) {
    untrack(p);
    __libc_free(p);
}

// glibc keeps the strings it gives the environment for ever; they are not
// leaks of the library's.
int setenv(const char *name, const char *value, int overwrite) {
    ++g_untracked;
    int rc = g_setenv(name, value, overwrite);
    --g_untracked;
    return rc;
}
int unsetenv(const char *name) {
    ++g_untracked;
    int rc = g_unsetenv(name);
    --g_untracked;
    return rc;
}
}
