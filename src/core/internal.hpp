// Core: the library's behaviour, one module a concern (the lock, context,
// names, store, merged view, export script, session file, backups, change,
// the change road with its one-edit operations, changes documents, path
// edits, restore, expansion, PATH analysis, listing, the start-up file
// scanner, reach, JSON).  It includes util and platform/os.hpp, never a POSIX
// header, and calls no getenv.  This header holds the library lock with the
// util headers every core module uses; nothing here is exported.
#pragma once

#include <cstddef>
#include <ctime>
#include <mutex>

#include "../tarnwick_env.h"
#include "../util/error.hpp"
#include "../util/lists.hpp"
#include "../util/name_index.hpp"
#include "../util/owning.hpp"
#include "../util/text_buf.hpp"

// Serialises the public operations within one process; also guards
// g_backup_seq.  Non-recursive: a public operation never calls another.
extern std::mutex g_mu;
