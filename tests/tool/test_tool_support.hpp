// The fixture of the tool's end-to-end tests: each test runs the built
// binary in a fresh HOME (as isolated_env_test gives it) and checks exit
// status, standard output and standard error.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../unit/test_support.hpp"

// How a run of the tool ended and what it printed.
struct result {
    int rc = -1;     // the exit status, -1 when a signal ended the run
    int signal = 0;  // the signal that ended it, else 0
    std::string out, err;
};

// Runs the built tool with args in this process (after a fork); exit
// status 127 when it cannot be run.
[[noreturn]] void exec_tool(const std::vector<std::string> &args);

class Tool : public isolated_env_test {
protected:
    void SetUp() override;

    // Runs the tool with standard input read from input (when given), and
    // standard output or error sent to another file (when given) instead of
    // the captured pipe.
    result run(const std::vector<std::string> &args, const std::string *input = nullptr,
               int out_fd = -1, int err_fd = -1);

    // Runs the tool on a pseudo-terminal (its standard input, output and
    // error), with input typed ahead; out holds all it printed and the
    // terminal echoed, each "\r\n" as "\n".
    result run_on_terminal(const std::vector<std::string> &args, const std::string &input = "");

    // The load hint a change of the scope prints.
    std::string script_line(const char *scope = "user");

    // The lines edit puts in front of the variables.
    static std::string edit_header(const char *scope = "user");

    // A run that fails (exit status 1) with exactly this on standard error.
    struct failing_run {
        std::vector<std::string> args;
        std::string err;
    };

    // Runs each; each must fail with its message and print nothing else.
    void expect_failures(const std::vector<failing_run> &runs);
};

bool contains(const std::string &haystack, const std::string &needle);

// The names and values a .env text sets, as the library reads it; a
// single pair ("error", message) when it does not read.
std::vector<std::pair<std::string, std::string>> dotenv_values(const std::string &text);
