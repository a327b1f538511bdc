// The command line read: the options, anywhere before "--"; the words that
// name the command; its positional arguments.  Then the usage errors of what
// was read, and the invocation the command runs with.
#pragma once

#include <string>
#include <vector>

#include "command.hpp"
#include "invocation.hpp"

// Settings that may come anywhere before "--", the command and its
// positional arguments.
struct parsed : options {
    std::vector<std::string> words;  // the words naming the command, as given
    const command *cmd = nullptr;    // null until words name one
    std::vector<std::string> args;   // the positional arguments after it
    bool help = false, version = false;
    bool option_for_value = false;  // a long option stood where a value may go
    std::string colour = "auto";
};

// Reads the command line into p, or ends the run with a usage error.  The
// command is found first, so that its literal arguments (a value or entry
// that starts with "-") are known before options are read.
outcome parse_options(const std::vector<std::string> &args, output &io, parsed &p);

// Usage errors of options the command does not take and of its arguments.
outcome check_arguments(const command &cmd, const parsed &p, output &io);

// The usage error of a command name that is none.
int unknown_command(output &io, const std::vector<std::string> &words);

// The invocation of cmd as the command line gave it, its output gathered
// in io.
invocation invocation_of(const command &cmd, const parsed &p, output &io);
