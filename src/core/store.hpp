// The overlay store files: where they are, reading one (or a backup) into a
// list, a list as store-shaped JSON, and writing the store back.
#pragma once

#include <cstddef>

#include "internal.hpp"

struct vars_document;

// The scope's store file ("system-env.json" for scope 2, else
// "user-env.json") in the data directory, into an 8192-byte buffer.
// 0, or -1 with the data directory's message or "path too long".
int store_path(const char *scope, char *path_out) noexcept;

// Reads a store-shaped JSON file (a store or a backup).  ok when it parses
// and its root is an object whose first "vars" is an array; missing when the
// file does not exist; read_error when it cannot be read whole or is no
// regular file (the system's reason then goes into why, when given);
// damaged when it was read but does not parse or has another shape;
// out_of_memory.  Writes no message.
status read_vars_file(const char *path, const char *source, vars_document &doc, char *why = nullptr,
                      size_t why_size = 0) noexcept;

// Loads the scope's store into out (records labelled "overlay", file order).
// ok or missing (an empty store) leave the slot alone; damaged sets "store
// file %s cannot be parsed; refusing to overwrite it"; read_error sets
// "cannot read store file %s: %s"; out_of_memory sets "out of memory";
// failed keeps the data directory's message.  out is empty on every result
// but ok.
status store_load(const char *scope, kv_list &out) noexcept;

// Members written in front of "vars" by a backup.
struct vars_header {
    const char *ts;
    const char *scope;
    const char *platform;  // left out when null
};

// The pretty JSON text {"ts"?, "scope"?, "platform"?, "vars": [...]} of a
// list; null with "out of memory" or failure_message when it cannot be built.
char *vars_to_json(const env_kv *list, size_t count, const vars_header *header, size_t *len,
                   const char *failure_message) noexcept;

// Replaces the scope's store file with the list, durably.  0, or -1 with
// "cannot resolve store path (is HOME set?)", "out of memory", "failed to
// serialize store" or "failed to write store %s".
int store_save(const char *scope, const kv_list &list) noexcept;

// Sets name to value in a loaded store: the first record equal ignoring case
// gets the value and keeps its spelling and place; otherwise the record is
// appended.  0, or -1 with "out of memory" (the list is then unchanged).
int store_upsert(kv_list &list, const char *name, const char *value) noexcept;
