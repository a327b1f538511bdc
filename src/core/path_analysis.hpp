// PATH analysis for the listing: the flagged entries of a scope's PATH and the
// listing's "path" and "warnings" members.
#pragma once

#include <cstdint>
#include <vector>

#include "../util/scope.hpp"
#include "internal.hpp"

class json_writer;

// The analysed PATH of a scope from its PATH record in the merged view (the
// first one named PATH in any case; null when there is none): its entries,
// each stored $PATH or ${PATH} entry replaced by inherited's entries (the
// scope's native PATH), for the user scope followed by the start-up files'
// entries that are not there yet, with the exists and dup flags set.
// inherited_flags, parallel to out, is 1 for an entry of the inherited PATH:
// those of a reference, or every entry of a PATH that is not stored.  0, or
// -1 with "out of memory".
int build_path_entries(const env_kv *path, const char *inherited, scope_id scope, char sep,
                       path_list &out, std::vector<int32_t> &inherited_flags) noexcept;

// Writes the listing's "path" and "warnings" members; the warnings end with
// one "export" warning per record of not_exported (the stored name, and the
// reason the export script leaves it out as the value).
void write_path_and_warnings(json_writer &w, const path_list &entries,
                             const std::vector<int32_t> &inherited, const env_kv *path,
                             const kv_list &merged, const kv_list &not_exported) noexcept;
