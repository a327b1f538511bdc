// The per-scope table and the decoding of a caller's scope text.
#include "scope.hpp"

#include "../tarnwick_env.h"

namespace {

// Holds one row of file names and labels per scope and turns scope text into a scope_id, with
// env_valid_scope as the single text test that both the lenient and the strict decoder build on.
const scope_row k_scopes[] = {
    {"user", "user-env.json", "user-env.sh", "user-env.conf", "tarnwick-user-env.conf", "environ"},
    {"system", "system-env.json", "system-env.sh", "system-env.conf", "tarnwick-system-env.conf",
     "etc-environment"},
};

}  // namespace

const scope_row &scope_info(scope_id scope) noexcept {
    // The rows of k_scopes must stay in this order, user then system.
    return k_scopes[scope == scope_id::system ? 1 : 0];
}

scope_id scope_or_user(const char *text) noexcept {
    // Null, empty and unknown texts give 0 and so fall to the user scope.
    return env_valid_scope(text) == 2 ? scope_id::system : scope_id::user;
}

bool scope_from_text(const char *text, scope_id &out) noexcept {
    switch (env_valid_scope(text)) {
        case 1:
            out = scope_id::user;
            return true;
        case 2:
            out = scope_id::system;
            return true;
        default:
            // out keeps its earlier value here.
            return false;
    }
}

extern "C" {

int env_valid_scope(const char *scope) {
    if (scope == nullptr || scope[0] == '\0') return 0;
    if (env_name_casecmp(scope, "user") == 0) return 1;
    if (env_name_casecmp(scope, "system") == 0) return 2;
    return 0;
}

}  // extern "C"
