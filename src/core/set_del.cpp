// Setting and deleting one variable: the checks of each, in a fixed order,
// then one commit of the edit.
#include "set_del.hpp"

#include "change.hpp"
#include "internal.hpp"
#include "names.hpp"
#include "path_edit.hpp"

int set_variable(scope_id scope, const char *name, const char *value) noexcept {
    if (env_validate_name(name) != 0) return -1;
    if (value == nullptr) {
        env_set_error("NULL value");
        return -1;
    }
    if (env_name_is_path(name) && check_path_has_entries(value) != 0) return -1;
    if (check_value_length(name, value) != 0) return -1;
    store_change change;
    if (open_change(change, scope, damaged_store::refuse) != 0) return -1;
    const store_edit set{store_edit::kind::set, name, value};
    return commit_change(change, &set, 1);
}

int delete_variable(scope_id scope, const char *name) noexcept {
    if (env_validate_name(name) != 0) return -1;
    if (env_name_is_protected(name)) {
        env_set_error(
            "refused: '%s' is a protected name (PATH/SystemRoot/WINDIR/TEMP/TMP) — deleting "
            "bricks shells",
            name);
        return -1;
    }
    store_change change;
    if (open_change(change, scope, damaged_store::refuse) != 0) return -1;
    const store_edit del{store_edit::kind::del, name};
    return commit_change(change, &del, 1);
}
