// The overlay store files: where they are, reading one (or a backup) into a
// list, a list as store-shaped JSON, and writing the store back.
#pragma once

#include <cstddef>

#include "../util/scope.hpp"
#include "context.hpp"
#include "internal.hpp"

struct vars_document;

// Reads a store-shaped JSON file (a store or a backup).  ok when it parses
// and its root is an object whose first "vars" is an array; missing when the
// file does not exist; read_error when it cannot be read whole or is no
// regular file (the system's reason then goes into why, when given);
// damaged when it was read but does not parse or has another shape;
// out_of_memory.  Writes no message.
status read_vars_file(const char *path, const char *source, vars_document &doc, char *why = nullptr,
                      size_t why_size = 0) noexcept;

// Why a store could not be read, as the system words it.
struct store_problem {
    char why[256];
};

// Reads the context's store into out (records labelled "overlay", file
// order) without a word: the status alone, a read error's reason in
// problem.  For a caller that tolerates a damaged store.  out is empty on
// every result but ok.
status store_read(const op_context &ctx, kv_list &out, store_problem &problem) noexcept;

// Words a store_read result that is a failure (damaged, read_error,
// out_of_memory) as store_load does; sets nothing for the others.
void report_store_problem(const op_context &ctx, status st, const store_problem &problem) noexcept;

// Loads the context's store into out (records labelled "overlay", file order).
// ok or missing (an empty store) leave the slot alone; damaged sets "store
// file %s cannot be parsed; refusing to overwrite it"; read_error sets
// "cannot read store file %s: %s"; out_of_memory sets "out of memory";
// failed (a context whose data directory was not found) leaves the slot
// alone.  out is empty on every result but ok.
status store_load(const op_context &ctx, kv_list &out) noexcept;

// Members written in front of "vars" by a backup.
struct vars_header {
    const char *ts;
    const char *scope;
    const char *platform;  // left out when null
};

// The pretty JSON text {"ts"?, "scope"?, "platform"?, "vars": [...]} of a
// list; null with "out of memory" when it cannot be built.
char *vars_to_json(const env_kv *list, size_t count, const vars_header *header,
                   size_t *len) noexcept;

// Replaces the context's store file with the list, durably.  0, or -1 with
// "cannot resolve store path (is HOME set?)", "out of memory", "failed to
// serialize store" or "failed to write store %s".
int store_save(const op_context &ctx, const kv_list &list) noexcept;

// Sets name to value in a loaded store: the first record equal ignoring case
// gets the value and keeps its spelling and place; otherwise the record is
// appended.  0, or -1 with "out of memory" (the list is then unchanged).
int store_upsert(kv_list &list, const char *name, const char *value) noexcept;

// Drops every record equal to name ignoring case from a loaded store; the
// rest keep their order, and the dropped records move to dropped.  0; or -1
// with "variable '%s' not found in %s store" (scope's text) or "out of
// memory", the list unchanged.
int store_drop_all(kv_list &list, const char *name, scope_id scope, kv_list &dropped) noexcept;

// One record per name of list, names compared ignoring case: the first
// spelling with the last value, in the order names first appear.  That is
// what a store holding one name twice means to the merged view (a later
// record lays its value over the earlier one), so a restore leaves the
// process this way and a diff compares it.  0, or -1 with "out of memory"
// (out is then empty).
int collapse_case_twins(const env_kv *list, size_t count, kv_list &out) noexcept;
