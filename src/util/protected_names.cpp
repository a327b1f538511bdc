// The protected-name table and env_name_is_protected.
#include "protected_names.hpp"

#include "../tarnwick_env.h"

namespace {
// Deleting any of these breaks shells; the library never removes them and
// never changes them in the process environment.
const char *const prot[] = {"PATH", "SystemRoot", "WINDIR", "TEMP", "TMP", nullptr};
}  // namespace

const char *const *protected_names() noexcept {
    return prot;
}

extern "C" int env_name_is_protected(const char *name) {
    if (name == nullptr) return 0;
    for (const char *const *p = prot; *p != nullptr; ++p)
        if (env_name_casecmp(name, *p) == 0) return 1;
    return 0;
}
