// The library frame: the last-error slot, the lock and owned strings.
// Writing a message must never allocate, so "out of memory" can always be
// reported.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "internal.hpp"

std::mutex g_mu;
time_t (*g_clock)(time_t *) = ::time;

namespace {
// One slot for the whole library; messages longer than 511 bytes are cut.
char g_err[512];
}  // namespace

extern "C" {

const char *env_last_error(void) {
    return g_err;
}

void env_clear_error(void) {
    g_err[0] = '\0';
}

void env_set_error(const char *fmt, ...) {
    if (fmt == nullptr) {
        g_err[0] = '\0';
        return;
    }
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(g_err, sizeof g_err, fmt, ap);
    va_end(ap);
    if (n < 0) g_err[0] = '\0';
}

void env_free_string(void *p) {
    std::free(p);
}

char *env_strdup(const char *s) {
    if (s == nullptr) s = "";
    size_t len = std::strlen(s);
    char *copy = static_cast<char *>(std::malloc(len + 1));
    if (copy != nullptr) std::memcpy(copy, s, len + 1);
    return copy;
}

}  // extern "C"

void format_utc(time_t t, const char *format, char *out, size_t size) noexcept {
    struct tm utc;
    if (size == 0) return;
    out[0] = '\0';
    if (gmtime_r(&t, &utc) != nullptr && std::strftime(out, size, format, &utc) == 0) out[0] = '\0';
}

int fail_oom() noexcept {
    env_set_error("out of memory");
    return -1;
}
