// The session bus of a test: a dbus-daemon with its own config and
// servicedir, the python3-dbusmock stand-in for the systemd user manager,
// and the probe service that shows what D-Bus activation hands a program.
#include "session_bus_fixture.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char **environ;

namespace {

const char *k_python = "/usr/bin/python3";

std::string common_dir() {
    return TARNWICK_TEST_COMMON_DIR;
}

// Keeps unset apart from set but empty, so that put() can restore either state exactly.
std::optional<std::string> get(const char *name) {
    const char *v = std::getenv(name);
    return v != nullptr ? std::optional<std::string>(v) : std::nullopt;
}

void put(const char *name, const std::optional<std::string> &v) {
    if (v)
        setenv(name, v->c_str(), 1);
    else
        unsetenv(name);
}

// An empty result means that no directory was made; remove_tree() then does nothing.
std::string make_temp_dir() {
    char tmpl[] = "/tmp/tarnwick-bus-XXXXXX";
    const char *d = mkdtemp(tmpl);
    return d != nullptr ? d : "";
}

void remove_tree(const std::string &dir) {
    if (dir.empty()) return;
    const std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir.c_str());
}

void write_text(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as empty text, so the callers return an empty map or list.
std::string read_text(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts argv[0] (an absolute path), its output and errors appended to log
// when given (the daemon and the stand-in talk a lot).
pid_t spawn(const std::vector<std::string> &argv, const std::string &log = "") {
    std::vector<char *> args;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    // exec needs the closing null pointer. The other pointers borrow from argv, which outlives the
    // spawn call.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!log.empty()) {
        // The order matters: descriptor 1 is opened on the log first and then copied to 2,
        // otherwise errors would go to the old output. Appending keeps the earlier log across a
        // restart.
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    pid_t pid = -1;
    // posix_spawn returns an error number and may leave pid unspecified on failure, hence the
    // explicit -1 below.
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Waits for the program and gives its exit status, or -1 when it could not be started or was ended
// by a signal; callers need only test for nonzero.
int run(const std::vector<std::string> &argv) {
    const pid_t pid = spawn(argv);
    if (pid < 0) return -1;
    int st = 0;
    if (waitpid(pid, &st, 0) != pid) return -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Returns once the process has been reaped, so its files and socket path can be reused or removed.
// The pid is reset to make a second call harmless, and the guard matters because kill() treats 0
// and -1 as groups of processes.
void end(pid_t &pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int st = 0;
    waitpid(pid, &st, 0);
    pid = -1;
}

// NUL-separated NAME=value records into a map.
std::map<std::string, std::string> parse_environment(const std::string &text) {
    std::map<std::string, std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end_at = text.find('\0', pos);
        if (end_at == std::string::npos) end_at = text.size();
        const std::string rec = text.substr(pos, end_at - pos);
        // Splits at the first '=' only: "B=x=y" gives B the value "x=y". A record without '=' is
        // skipped, and a repeated name keeps its last value.
        const size_t eq = rec.find('=');
        if (eq != std::string::npos) out[rec.substr(0, eq)] = rec.substr(eq + 1);
        pos = end_at + 1;
    }
    return out;
}

// Escapes quotes and backslashes alone, so s must hold no control characters for the result to be
// valid JSON.
std::string json_string(const std::string &s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

bus_env_guard::bus_env_guard()
    : address_(get("DBUS_SESSION_BUS_ADDRESS")), runtime_dir_(get("XDG_RUNTIME_DIR")) {}

bus_env_guard::~bus_env_guard() {
    put("DBUS_SESSION_BUS_ADDRESS", address_);
    put("XDG_RUNTIME_DIR", runtime_dir_);
}

// guard_ is declared before dir_, so the old values are saved before this body overwrites them,
// and they are restored after the destructor's body has run.
no_session_bus::no_session_bus() : dir_(make_temp_dir()) {
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir_ + "/no-bus").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
}

no_session_bus::~no_session_bus() {
    remove_tree(dir_);
}

session_bus_fixture::session_bus_fixture(bool manager, const std::vector<std::string> &manager_env,
                                         manager_quirk quirk)
    : dir_(make_temp_dir()), with_manager_(manager), quirk_(quirk), manager_env_(manager_env) {
    runtime_dir_ = dir_ + "/runtime";
    // Must name the same socket as the listen element in bus.conf below, or clients would look in
    // the wrong place.
    address_ = "unix:path=" + runtime_dir_ + "/bus";
    mkdir(runtime_dir_.c_str(), 0700);
    mkdir((dir_ + "/services").c_str(), 0700);
    // The daemon runs this Exec line when the name is activated. Its last argument is the file
    // that activated_environment() reads back.
    write_text(dir_ + "/services/org.tarnwick.Probe.service",
               "[D-BUS Service]\nName=org.tarnwick.Probe\nExec=" + std::string(k_python) + " " +
                   common_dir() + "/bus_probe.py serve " + dir_ + "/probe-env\n");
    write_text(dir_ + "/bus.conf",
               "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
               "1.0//EN\"\n \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n  <type>session</type>\n  <listen>unix:path=" +
                   runtime_dir_ + "/bus</listen>\n  <servicedir>" + dir_ +
                   "/services</servicedir>\n  <policy context=\"default\">\n"
                   "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                   "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n"
                   "  </policy>\n</busconfig>\n");
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime_dir_.c_str(), 1);
    start(manager, manager_env);
}

void session_bus_fixture::start(bool manager, const std::vector<std::string> &manager_env) {
    error_.clear();
    // A leftover socket from before a restart would end the wait below before the new daemon is
    // listening.
    unlink((runtime_dir_ + "/bus").c_str());
    // With --nofork the daemon stays this process's child, so daemon_ is the pid that end() can
    // signal and wait for.
    daemon_ = spawn({"/usr/bin/dbus-daemon", "--nofork", "--config-file=" + dir_ + "/bus.conf"},
                    dir_ + "/bus.log");
    if (daemon_ < 0) {
        error_ = "cannot start dbus-daemon";
        return;
    }
    struct stat st;
    // Waits at most 500 times 10 ms, about 5 seconds. Running out is not reported here; the
    // probe's wait that follows decides.
    for (int i = 0; i < 500 && stat((runtime_dir_ + "/bus").c_str(), &st) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!manager) {
        // The socket exists before the daemon answers: one round trip tells.
        if (run({k_python, common_dir() + "/bus_probe.py", "wait", "org.freedesktop.DBus"}) != 0)
            error_ = "the bus does not answer";
        return;
    }
    std::string env_json = "[";
    for (size_t i = 0; i < manager_env.size(); ++i)
        env_json += (i ? "," : "") + json_string(manager_env[i]);
    env_json += "]";
    // Null takes the place of the array to ask for the unreadable Environment; manager_env is then
    // ignored.
    if (quirk_ == manager_quirk::unreadable_environment) env_json = "null";
    const std::string hang = quirk_ == manager_quirk::hung_set       ? ", \"hang\": true"
                             : quirk_ == manager_quirk::refusing_set ? ", \"refuse\": true"
                                                                     : "";
    // Makes manager_calls() count from this start and not from before a restart.
    unlink((dir_ + "/manager-calls.jsonl").c_str());
    manager_ =
        spawn({k_python, "-m", "dbusmock", "--session", "--template",
               common_dir() + "/systemd_stand_in.py", "--parameters",
               "{\"dir\": " + json_string(dir_) + ", \"environment\": " + env_json + hang + "}"},
              dir_ + "/manager.log");
    if (manager_ < 0 ||
        run({k_python, common_dir() + "/bus_probe.py", "wait", "org.freedesktop.systemd1"}) != 0)
        error_ = "the systemd stand-in did not come up";
}

void session_bus_fixture::stop() {
    end(manager_);
    end(daemon_);
}

void session_bus_fixture::restart() {
    stop();
    start(with_manager_, manager_env_);
}

session_bus_fixture::~session_bus_fixture() {
    stop();
    remove_tree(dir_);
}

std::map<std::string, std::string> session_bus_fixture::manager_environment() const {
    return parse_environment(read_text(dir_ + "/manager-env"));
}

void session_bus_fixture::deny_next_set() const {
    std::ofstream(dir_ + "/deny-next") << "1\n";
}

std::vector<std::string> session_bus_fixture::manager_calls() const {
    std::vector<std::string> out;
    std::istringstream in(read_text(dir_ + "/manager-calls.jsonl"));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::map<std::string, std::string> session_bus_fixture::activated_environment() {
    const std::string out = dir_ + "/probe-env";
    // Without this, a failed activation or a late write could pass off the previous probe's
    // environment as the new one.
    unlink(out.c_str());
    if (run({k_python, common_dir() + "/bus_probe.py", "start"}) != 0) return {};
    return parse_environment(read_text(out));
}
