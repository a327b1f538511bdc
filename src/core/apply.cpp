// Many edits of a scope's store applied as one change, and their preview.
#include "apply.hpp"

#include "internal.hpp"

int apply_changes(scope_id, const char *) noexcept {
    env_set_error("not built yet");
    return -1;
}

char *preview_changes(scope_id, const char *) noexcept {
    env_set_error("not built yet");
    return nullptr;
}
