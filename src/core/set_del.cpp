// The one-edit operations: set, delete and the PATH edits, each a batch of
// one on the road every change takes.
#include "set_del.hpp"

#include "apply.hpp"
#include "internal.hpp"

int set_variable(scope_id scope, const char *name, const char *value) noexcept {
    edit e{edit_op::set};
    e.name = name;
    e.value = value;
    return run_edits(scope, &e, 1, run_options{});
}

int delete_variable(scope_id scope, const char *name) noexcept {
    edit e{edit_op::del};
    e.name = name;
    return run_edits(scope, &e, 1, run_options{});
}

int edit_path(scope_id scope, const char *entry, path_edit op, int32_t index) noexcept {
    edit e{op == path_edit::add   ? edit_op::path_add
           : op == path_edit::del ? edit_op::path_del
                                  : edit_op::path_move};
    e.entry = entry;
    e.index = index;
    return run_edits(scope, &e, 1, run_options{});
}
