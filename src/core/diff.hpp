// What changes between two stores, as the changes array every preview and
// diff shares: [{"name", "change": "added" | "changed" | "removed", "old",
// "new"}].
#pragma once

#include "internal.hpp"
#include "json.hpp"

// Writes one change {"name", "change", "old", "new"} (a null value: absent).
void write_change(json_writer &w, const char *name, const char *change, const char *old_value,
                  const char *new_value) noexcept;

// Writes the array (the caller has written its key).  Each side counts as
// the listing shows it: one record a name, the first spelling with the last
// value; added and changed names come in after's order, then the removed
// ones in before's; unchanged names are left out.  0, or -1 with "out of
// memory" (the writer is then of no use).
int write_store_changes(json_writer &w, const kv_list &before, const kv_list &after) noexcept;
