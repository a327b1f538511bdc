// The rules for the names and value lengths that may be stored, and the
// PATH test.  Pure functions: no lock, no allocation.  The protected-name
// table lives in util (the platform consults it too); the name comparison
// beside the other ASCII tests in util/ascii.cpp.
#include "names.hpp"

#include <cctype>
#include <cstring>

#include "../tarnwick_env.h"

extern "C" {

int env_name_is_path(const char *name) {
    return name != nullptr && env_name_casecmp(name, "PATH") == 0 ? 1 : 0;
}

int env_validate_name(const char *name) {
    if (name == nullptr || name[0] == '\0') {
        env_set_error("empty or NULL variable name");
        return -1;
    }
    bool eq = false, semi = false, ctrl = false;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; ++p) {
        eq |= *p == '=';
        semi |= *p == ';';
        ctrl |= *p < 0x20;
    }
    // The tests are ordered: '=' decides before ';', which decides before a
    // control byte, wherever each stands in the name.
    if (eq) {
        env_set_error("illegal character '=' in variable name");
        return -1;
    }
    if (semi) {
        env_set_error("illegal character ';' in variable name");
        return -1;
    }
    if (ctrl) {
        env_set_error("control character in variable name");
        return -1;
    }
    return 0;
}

}  // extern "C"

namespace {
size_t env_string_length(const char *name, const char *value) noexcept {
    return std::strlen(name != nullptr ? name : "") + 1 +
           std::strlen(value != nullptr ? value : "");
}
}  // namespace

bool fits_process_environment(const char *name, const char *value) noexcept {
    return env_string_length(name, value) <= k_max_env_string;
}

int check_value_length(const char *name, const char *value) noexcept {
    size_t len = env_string_length(name, value);
    if (len <= k_max_env_string) return 0;
    env_set_error("value of '%s' is too long: %zu bytes with its name, at most 131071",
                  name != nullptr ? name : "", len);
    return -1;
}
