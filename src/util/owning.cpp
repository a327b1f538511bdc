// The strings the library hands out: malloc'd, released with env_free_string.
#include "owning.hpp"

#include <cstring>

#include "../tarnwick_env.h"

extern "C" {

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
