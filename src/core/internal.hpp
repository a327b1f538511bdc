// Declarations shared inside the core: the library lock, with
// the util layer every core module uses.  Not installed; nothing here is
// exported (the build hides every symbol that the public header does not
// declare).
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
