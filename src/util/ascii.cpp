// Name comparison without regard to letter case (the locale's tolower, as
// for every name the library compares) and the shell-name test.
#include "ascii.hpp"

#include <cctype>

#include "../tarnwick_env.h"

bool is_shell_name(const char *name) noexcept {
    if (name == nullptr || !is_name_start(name[0])) return false;
    for (const char *p = name + 1; *p != '\0'; ++p)
        if (!is_name_char(*p)) return false;
    return true;
}

extern "C" {

int env_name_casecmp(const char *a, const char *b) {
    if (a == nullptr || b == nullptr) {
        if (a == b) return 0;
        return a == nullptr ? -1 : 1;
    }
    const unsigned char *pa = reinterpret_cast<const unsigned char *>(a);
    const unsigned char *pb = reinterpret_cast<const unsigned char *>(b);
    for (;; ++pa, ++pb) {
        if (*pa == 0) return -static_cast<int>(*pb);
        if (*pb == 0) return *pa;
        int ca = std::tolower(*pa);
        int cb = std::tolower(*pb);
        if (ca != cb) return ca - cb;
    }
}

}  // extern "C"
