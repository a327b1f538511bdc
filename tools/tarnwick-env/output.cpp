// The tool's output plumbing: writing what a run gathered, and the lines of
// failures, usage errors and warnings.
#include "output.hpp"

#include <unistd.h>

#include "escape.hpp"
#include "system_io.hpp"
#include "tarnwick_env.h"

// The other functions here only append to the gathered err text, and say is the one that writes.
// Standard output goes first, because its failure adds a line to err that the second write must
// still carry. Both texts are emptied whatever the outcome.
void say(output &io) {
    if (io.out_state == written::ok) {
        io.out_state = write_all(STDOUT_FILENO, io.out);
        // A closed pipe gets no message: a reader that stops early, as head does, is no error.
        if (io.out_state == written::failed) io.err += std::string(k_tool) + ": write error\n";
    }
    if (io.err_state == written::ok) io.err_state = write_all(STDERR_FILENO, io.err);
    io.out.clear();
    io.err.clear();
}

int usage_error(output &io, const std::string &message) {
    io.err += std::string(k_tool) + ": " + message + "\n";
    if (io.usage != nullptr)
        io.err += std::string("usage: ") + k_tool + " " + io.usage + "\n";
    else
        io.err += std::string("Try '") + k_tool + " --help'.\n";
    return k_usage;
}

int fail(output &io, const std::string &message) {
    io.err += std::string(k_tool) + ": " + message + "\n";
    return k_failed;
}

int failed(output &io) {
    return fail(io, env_last_error());
}

void warn(invocation &inv, const std::string &message) {
    if (!message.empty()) inv.io->err += "Warning: " + escaped(message) + "\n";
}
