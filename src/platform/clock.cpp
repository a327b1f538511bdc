// The clock behind every time stamp, and UTC formatting.
#include <cstring>

#include "os.hpp"
#include "test_hooks.hpp"

time_t (*g_clock)(time_t *) = ::time;

time_t time_now() noexcept {
    return g_clock(nullptr);
}

void format_utc(time_t t, const char *format, char *out, size_t size) noexcept {
    struct tm utc;
    if (size == 0) return;
    out[0] = '\0';
    if (gmtime_r(&t, &utc) != nullptr && std::strftime(out, size, format, &utc) == 0) out[0] = '\0';
}
