// The tool's output plumbing: what a run gathers is written once, at the
// end or before the tool asks the user (say); and the lines of a failure, a
// usage error and a warning, which go to standard error.
#pragma once

#include <string>

#include "invocation.hpp"

// The name every message of the tool begins with.
inline constexpr char k_tool[] = "tarnwick-env";

// Writes what has been gathered and empties it.  A stream that failed, or
// whose reader went away, is not written again; standard output failing is
// said on standard error.
void say(output &io);

// A usage error: the message, then the usage line of the command the words
// name (or a pointer to --help before they name one).  Exit status 2.
int usage_error(output &io, const std::string &message);

// A failure with this message; exit status 1.
int fail(output &io, const std::string &message);

// A failure with the library's message.
int failed(output &io);

// A warning on standard error; nothing for an empty message.
void warn(invocation &inv, const std::string &message);
