// What a push knows of what came before it: the memory of the scope's last
// push on this bus (beside the session file), and the store as it was
// before the scope's latest change (its newest backup).  Reads and writes
// those files only; what a push makes of them is session_push's.
#pragma once

#include "context.hpp"
#include "internal.hpp"

// What the previous push of this scope left with the manager, when it was
// made on this same bus (memory from an earlier login means nothing now).
struct push_memory {
    bool found = false;  // the file was written on this bus
    kv_list names;       // name: a variable pushed to the manager
    kv_list path_added;  // name: a PATH entry that push added to the base
    // The base that push expanded "$PATH" against and the PATH it sent.
    // While the manager still holds that PATH, the base is the login's own:
    // the running PATH less the added entries is not, once a stored entry
    // that the base holds too stood before it.
    owned_str path_base, path_pushed;
};

// "<exports>/<scope>-env.pushed.json" into out; false when it does not fit.
bool memory_path(const op_context &ctx, char (&out)[k_path_buf]) noexcept;

// Reads the memory into mem when it was written on bus_id; a file that is
// missing, unreadable or damaged is no memory.  0, or -1 with "out of memory".
int read_memory(const op_context &ctx, const char *bus_id, push_memory &mem) noexcept;

// Writes the memory of a push the manager took: the names it set and those
// it left alone that an earlier push set, the PATH entries it added, and
// the base of its PATH with the PATH it sent (path_kept: the one an earlier
// push sent, for a PATH this push leaves alone).  0, or -1 (errno set; no
// message).
int write_memory(const op_context &ctx, const char *bus_id, const kv_list &set, const kv_list &kept,
                 const path_list &added, const char *path_base, const char *path_kept) noexcept;

// The PATH the scope's store held before its latest change, as the scope's
// newest backup has it, into out (left null when it held none).  0, or -1
// with "out of memory"; nothing else sets a message.
int previous_stored_path(const op_context &ctx, owned_str &out) noexcept;
