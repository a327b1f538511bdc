// The merged view of a scope (its native variables with the store laid over
// them) and the effective PATH taken from it.
#pragma once

#include "context.hpp"
#include "internal.hpp"

// The context's scope's effective variables: native ones in platform order, the store
// laid over them (first case-insensitive match takes the stored value and
// the label "overlay"), then stored names the platform lacks.  When index is
// given it is filled with the first index of every name, for lookups.  0, or
// -1 with "out of memory": never a view that silently lacks a variable.  A
// store that cannot be read leaves the native view, its message in the slot.
int collect_merged(const op_context &ctx, kv_list &out, string_index *index) noexcept;

// The same view over a store already loaded by the caller.
int merge_view(scope_id scope, const kv_list &store, kv_list &out, string_index *index) noexcept;

// The same, moving the store's strings into the view (store is left empty).
int merge_view_taking(scope_id scope, kv_list &store, kv_list &out, string_index *index) noexcept;

// The scope's effective PATH as an owned string, over a loaded store; when
// neither the store nor the native variables hold a PATH, the PATH a login
// gets (login_path).  0, or -1 (*text_out is then null) with "out of
// memory", login_path's message, or "cannot read /etc/environment: %s" when
// that file was read only in part and the store holds no PATH.
int logical_path(scope_id scope, const kv_list &store, char **text_out) noexcept;
