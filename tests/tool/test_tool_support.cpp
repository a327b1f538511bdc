// The fixture of the tool's end-to-end tests: the tool run with captured
// streams or on a pseudo-terminal, and the helpers the test files share.
#include "test_tool_support.hpp"

#include <fcntl.h>
#include <pty.h>
#include <rapidjson/document.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tarnwick_env.h"

namespace {

// Reads until end of file or an error. On a pipe, end of file comes only when the last write end
// is closed, in this process as well as in the child.
std::string drain(int fd) {
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
    return s;
}

}  // namespace

[[noreturn]] void exec_tool(const std::vector<std::string> &args) {
    std::vector<char *> argv{const_cast<char *>(TARNWICK_ENV_TOOL)};
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // _exit skips the exit handlers and stdio buffers that the forked child inherited from the
    // test process, so nothing buffered there is printed twice.
    _exit(127);
}

void Tool::SetUp() {
    unsetenv("NO_COLOR");
}

result Tool::run(const std::vector<std::string> &args, const std::string *input, int out_fd,
                 int err_fd) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    const std::string in_file = tmp().sub("stdin");
    // Input goes through a file, not a pipe, so a long value, such as the 100 KiB one in
    // test_vars.cpp, cannot block this process before it starts to drain the output.
    if (input != nullptr) write_text(in_file, *input);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out_fd >= 0 ? out_fd : out[1], 1);
        dup2(err_fd >= 0 ? err_fd : err[1], 2);
        // Without input the child keeps the test process's own standard input.
        if (input != nullptr) {
            int in = open(in_file.c_str(), O_RDONLY);
            dup2(in, 0);
        }
        close(out[0]);
        close(err[0]);
        exec_tool(args);
    }
    // While this process held a write end, drain would wait forever, even after the child had
    // exited.
    close(out[1]);
    close(err[1]);
    result r;
    r.out = drain(out[0]);  // small outputs: stderr fits its pipe meanwhile
    r.err = drain(err[0]);
    close(out[0]);
    close(err[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    r.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
    return r;
}

result Tool::run_on_terminal(const std::vector<std::string> &args, const std::string &input) {
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) exec_tool(args);
    result r;
    // The input is written before anything is read; the terminal holds it until the tool asks for
    // it.
    if (write(master, input.data(), input.size()) != static_cast<ssize_t>(input.size())) return r;
    char buf[4096];
    ssize_t n;
    // On Linux, read on the master fails with EIO once the other side is closed, so -1 is the
    // usual end here, not only 0.
    while ((n = read(master, buf, sizeof buf)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            if (buf[i] != '\r') r.out += buf[i];
    close(master);
    int st = 0;
    waitpid(pid, &st, 0);
    r.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// The path is put between the quotes unescaped, so this fits only paths without a single quote.
std::string Tool::script_line(const char *scope) {
    return "Load it into a shell with:  . '" + export_file(scope) + "'\n";
}

std::string Tool::edit_header(const char *scope) {
    return std::string("# The variables of the ") + scope +
           " store, one NAME=\"VALUE\" a line, as a .env file.\n"
           "# Change a value or add a line to set a variable; delete a line to delete it.\n"
           "# Lines that start with # are skipped.  Save and quit to go on.\n";
}

void Tool::expect_failures(const std::vector<failing_run> &runs) {
    for (const failing_run &c : runs) {
        const result r = run(c.args);
        // EXPECT, not ASSERT, lets the remaining rows run after a mismatch; the expected message
        // tells which row failed.
        EXPECT_EQ(r.rc, 1) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}

bool contains(const std::string &haystack, const std::string &needle) {
    return haystack.find(needle) != std::string::npos;
}

std::vector<std::pair<std::string, std::string>> dotenv_values(const std::string &text) {
    char *changes = env_dotenv_changes(text.c_str());
    if (changes == nullptr) return {{"error", env_last_error()}};
    rapidjson::Document d;
    d.Parse(changes);
    // Parse copied the strings into the document, so the library's text can be freed before they
    // are read.
    env_free_string(changes);
    std::vector<std::pair<std::string, std::string>> values;
    for (const auto &e : d.GetArray())
        values.emplace_back(std::string(e["name"].GetString(), e["name"].GetStringLength()),
                            std::string(e["value"].GetString(), e["value"].GetStringLength()));
    return values;
}
