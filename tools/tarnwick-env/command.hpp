// A row of the command table: a command's name and usage, the function that
// runs it, the arguments and options it takes; and the lookups in the table
// (main.cpp holds it).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "invocation.hpp"

// What a command takes beyond its positional arguments, and what those
// are, as bits of command::flags.
enum command_flag : unsigned {
    k_takes_json = 1u << 0,         // -j prints the library's document
    k_takes_dry_run = 1u << 1,      // --dry-run
    k_takes_stored = 1u << 2,       // --stored
    k_scope_first = 1u << 3,        // argument 0, when given, is a scope
    k_name_second = 1u << 4,        // argument 1 is a variable name
    k_names_rest = 1u << 5,         // arguments 1 and on are variable names
    k_assignments = 1u << 6,        // arguments 1 and on are NAME=VALUE words
    k_takes_format = 1u << 7,       // --format=
    k_scope_before = 1u << 8,       // argument 0 is a scope when another follows it
    k_takes_yes = 1u << 9,          // -y, --yes
    k_takes_missing_ok = 1u << 10,  // -f, --missing-ok
    k_takes_all = 1u << 11,         // --all
    k_takes_now = 1u << 12,         // --now: a change also pushed to the running session
};

struct command {
    const char *name;  // "path add" for the subcommands of path
    const char *usage;
    const char *summary;  // null: not listed in --help
    int (*run)(invocation &inv);
    size_t min_args, max_args;
    unsigned flags;  // command_flag bits
    // Positional arguments from this one on are taken as they are, even when
    // they start with "-" (a value, a PATH entry, an index).
    std::optional<size_t> literal_from;

    bool has(command_flag f) const { return (flags & f) != 0; }

    // Whether argument 0 of args is the scope.
    bool scope_in(const std::vector<std::string> &args) const {
        return (has(k_scope_first) && !args.empty()) || (has(k_scope_before) && args.size() >= 2);
    }
};

// The whole table, in the order --help lists it.
struct command_table {
    const command *first, *last;
    const command *begin() const { return first; }
    const command *end() const { return last; }
};
command_table commands();

// The first row called name ("path add" for a subcommand of path), or null.
const command *find_command(const std::string &name);

// The form of a command with more than one that its arguments choose: set's
// NAME=VALUE form when the word after SCOPE holds '=' (a name never does).
const command *form_of(const command *cmd, const std::vector<std::string> &args);
