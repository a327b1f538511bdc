// Scope texts, name comparison, the protected-name table and the rules for
// names and value lengths that may be stored.  Pure functions: no lock, no
// allocation.
#include "names.hpp"

#include <cctype>
#include <cstring>

#include "../tarnwick_env.h"

namespace {
// Deleting any of these breaks shells; the library never removes them and
// never changes them in the process environment.
const char *const prot[] = {"PATH", "SystemRoot", "WINDIR", "TEMP", "TMP", nullptr};
}  // namespace

const char *const *protected_names() noexcept {
    return prot;
}

extern "C" {

int env_name_is_protected(const char *name) {
    if (name == nullptr) return 0;
    for (const char *const *p = prot; *p != nullptr; ++p)
        if (env_name_casecmp(name, *p) == 0) return 1;
    return 0;
}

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
