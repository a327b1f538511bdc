// The last-error slot.  Writing a message never allocates, so "out of
// memory" can always be reported.
#include "error.hpp"

#include <cstdarg>
#include <cstdio>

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

}  // extern "C"

int fail_oom() noexcept {
    env_set_error("out of memory");
    return -1;
}
