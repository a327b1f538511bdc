// What every command of the tool runs with: the exit statuses, the output
// gathered for the two streams, and the invocation itself (the options of
// the command line, the scope and the positional arguments).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "render.hpp"
#include "system_io.hpp"
#include "tarnwick_env.h"

enum exit_code { k_ok = 0, k_failed = 1, k_usage = 2 };

// An exit status to end with at once; none: go on.
using outcome = std::optional<int>;

// What a command prints, written when it is done (or before it waits for
// the user), and how writing each stream went so far.
struct output {
    std::string out, err;
    written out_state = written::ok, err_state = written::ok;
    // The usage line of the command the words name, which a usage error
    // ends with; null until they name one.
    const char *usage = nullptr;
};

// The options a command runs with, as the command line gave them.
struct options {
    bool json = false;         // -j: the library's document as it is
    bool quiet = false;        // -q: no load hint and no chatter
    bool dry_run = false;      // --dry-run: the changes shown, nothing written
    bool stored_only = false;  // list --stored
    bool missing_ok = false;   // del -f: names not stored are skipped
    bool all = false;          // path clean --all: inherited entries too
    std::string format;        // export --format=, "" when not given
    bool yes = false;          // edit -y: apply without asking
    bool now = false;          // --now: a change pushed to the running session too
};

// Everything a command is run with.
struct invocation : options {
    std::vector<std::string> args;  // positional arguments after the command
    std::string scope;              // argument 0 where it is the scope, as given; else "user"
    style st;
    output *io = nullptr;
};

// The scope's own spelling for one given in any letter case; null for a
// word that names no scope.
inline const char *canonical_scope(const std::string &scope) {
    switch (env_valid_scope(scope.c_str())) {
        case 1:
            return "user";
        case 2:
            return "system";
        default:
            return nullptr;
    }
}
