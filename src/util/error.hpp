// The error rule of the library, in five points:
// 1. The function that finds a failure words it (env_set_error), once.
// 2. Callers pass the status up and never reword it, unless their comment
//    names the message the caller itself must give.
// 3. A tolerated failure sets nothing: use a quiet variant, never clear the slot.
// 4. The one exception is std::bad_alloc, thrown where memory runs out by
//    the JSON and report builders, the start-up file scanner, the PATH
//    edits and the store editor of the change road (apply.cpp).  One
//    noexcept function at the edge of each module (run_edits, edited_path,
//    ...) turns it into "out of memory", or its comment says it throws
//    (build_reach) and the public shim does; none crosses the C ABI.
// 5. Out of memory is always "out of memory", never a shorter result.
#pragma once

#include "../tarnwick_env.h"

// Outcome of an internal step that must tell its callers more than 0 / -1:
// the one status type of every layer (the file reader, the JSON reader, the
// store and the context alike).
enum class status {
    ok,
    missing,        // the file does not exist: an empty store, say
    not_regular,    // a directory, FIFO, socket or device: never read
    damaged,        // read whole but does not parse or has the wrong shape
    read_error,     // could not be opened, stat'ed or read whole (the read stopped short)
    out_of_memory,  // never to be mistaken for a shorter result
    failed,         // any other failure; the message is in the slot
};

// Sets "out of memory" and returns -1, for the many places that report it.
int fail_oom() noexcept;
