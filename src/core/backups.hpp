// Backup snapshots: the backup directory, its newest-first scan and the
// writing of a new backup (with the pruning that follows it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "context.hpp"
#include "internal.hpp"

// Counter that keeps backup names unique; guarded by g_mu.
extern uint32_t g_backup_seq;

// At most this many JSON files stay in the backup directory.
constexpr size_t k_backups_kept = 20;

// One JSON file of the backup directory.
struct backup_ent {
    char *name;     // file name without directory
    int64_t mtime;  // modification time, seconds since the epoch
    uint32_t seq;   // counter read back from the name
};

// Releases each record's name, then the array.
void backup_ents_free(backup_ent *list, size_t count);

// Owns the scan's records.
using backup_list = owned_array<backup_ent, backup_ents_free>;

// Creates the context's backup directory with its parents (its path at most
// 4095 bytes).  0, or -1 without a message.
int ensure_backup_dir(const op_context &ctx) noexcept;

// The JSON files of dir, newest first (modification time, then counter, then
// name, each descending).  An unreadable directory gives none.  0, or -1
// when memory ran out (out is then empty: a partial scan must not be used).
int list_backup_ents(const char *dir, backup_list &out) noexcept;

// Writes a snapshot of the loaded store into dir under a fresh name that no
// existing file has, then prunes dir to its 20 newest JSON files, never
// removing the new one.  0, or -1 with "path too long", "out of memory",
// or "failed to write backup %s".
int make_backup(scope_id scope, const kv_list &store, const char *dir) noexcept;

// A backup of the store as loaded, serialised once the edits are known to
// change it, and written once the change is sure to go ahead.
struct pending_backup {
    owned_str text;
    size_t len = 0;
    time_t taken = 0;  // gives both "ts" and the file name
};

// make_backup in two steps.  prepare: 0, or -1 with "out of memory";
// write: 0, or -1 with make_backup's write messages.
int prepare_backup(scope_id scope, const env_kv *vars, size_t count, pending_backup &out) noexcept;
int write_backup(const pending_backup &backup, const char *dir) noexcept;
