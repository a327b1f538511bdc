/*
 * Gives tests a world of their own: a throwaway directory, a controlled environment and clock, and
 * helpers for files and child processes. The fixture first saves the environment, then points the
 * variables and the library's hooks into its directory; its destructor takes the hooks back before
 * its members remove the directory and restore the variables. That state belongs to the whole
 * process, so fixtures must not overlap in threads. The python-dotenv judge builds on the helpers:
 * texts go to files, a child parses them, and its hex output is decoded.
 */
#include "test_support.hpp"
#include "platform/test_hooks.hpp"

#include "platform/os.hpp"

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

// The core's backup counter, restarted for each test.  A weak reference:
// the platform's own tests link util and platform alone, without the core,
// and there the counter is absent (its address null).
extern uint32_t g_backup_seq __attribute__((weak));

saved_env::saved_env(std::string name) : name_(std::move(name)) {
    // Copied, since a later setenv may invalidate getenv's pointer. Unset leaves value_ without a
    // value, which differs from "".
    if (const char *v = std::getenv(name_.c_str())) value_ = v;
}

saved_env::~saved_env() {
    if (value_)
        setenv(name_.c_str(), value_->c_str(), 1);
    else
        unsetenv(name_.c_str());
}

void set_or_unset_env(const char *name, const char *value) {
    if (value != nullptr)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

temp_dir::temp_dir() {
    const char *base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; used as it is, it would put the directory in the file
    // system's root.
    std::string tmpl =
        std::string(base != nullptr && base[0] ? base : "/tmp") + "/tarnwick-test-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) std::abort();
    path_ = buf.data();
}

temp_dir::~temp_dir() {
    // Contents go before their directory (FTW_DEPTH), since remove fails on one that is not empty,
    // and links are removed, not followed (FTW_PHYS).
    nftw(
        path_.c_str(),
        [](const char *p, const struct stat *, int, struct FTW *) { return remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

isolated_env_test::isolated_env_test() {
    mkdir(home().c_str(), 0700);
    mkdir(xdg().c_str(), 0700);
    setenv("HOME", home().c_str(), 1);
    setenv("XDG_DATA_HOME", xdg().c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("ZDOTDIR");
    // No desktop unless a test gives one: the reach report tells them apart.
    unsetenv("XDG_SESSION_TYPE");
    unsetenv("XDG_CURRENT_DESKTOP");
    // Kept in a member, so the pointer handed to the hook stays valid until the destructor clears
    // it.
    system_root_ = system_root_dir();
    set_system_root(system_root_.c_str());
    etc_path_ = etc_environment();
    set_etc_environment_path(etc_path_.c_str());
    login_defs_path_ = login_defs();
    set_login_defs_path(login_defs_path_.c_str());
    g_test_now = k_test_time;
    g_clock = test_clock;
    if (&g_backup_seq != nullptr) g_backup_seq = 0;
    g_write_fault = nullptr;
    g_read_fault = nullptr;
    env_clear_error();
}

isolated_env_test::~isolated_env_test() {
    // Runs while the strings behind the pointers still live, as members are destroyed after this
    // body.
    set_etc_environment_path(nullptr);
    set_login_defs_path(nullptr);
    set_system_root(nullptr);
    g_clock = ::time;
    g_write_fault = nullptr;
    g_read_fault = nullptr;
}

time_t g_test_now = k_test_time;

time_t test_clock(time_t *out) {
    if (out != nullptr) *out = g_test_now;
    return g_test_now;
}

std::vector<std::string> dir_names(const std::string &dir) {
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (struct dirent *e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.emplace_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void write_text(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::optional<std::string> read_text(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file inserts nothing and only sets ss's failbit; str() still gives "", unlike the
    // nullopt of a file that cannot be opened.
    ss << in.rdbuf();
    return ss.str();
}

std::pair<int, std::string> run_capture(const std::vector<std::string> &argv) {
    int fds[2];
    if (pipe(fds) != 0) return {-1, ""};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        std::vector<char *> args;
        for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent; 127 is the shell's status for a command not found.
        _exit(127);
    }
    // While the parent held this end open, the read loop below would never see end of file.
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int st = 0;
    // Waited for only after the output is drained: a child that fills the pipe would otherwise
    // block, and both would wait forever.
    waitpid(pid, &st, 0);
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

std::vector<std::pair<std::string, std::string>> hostile_values() {
    return {
        {"V0", ""},
        {"V1", "it's 'quoted' ''"},
        {"V2", "double \" quotes \"\" back\\slash \\\\ \\n trailing\\"},
        {"V3", "$(touch pwned) ${HOME} $HOME $$ `touch pwned` ; touch pwned; '\"$'"},
        {"V4", "line1\nline2\\\n"},
        {"V5", "\n\nleading newlines, tab\there\t, cr\r, trailing spaces   "},
        {"V6", "non-ASCII \xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80"},
        {"V7", "invalid UTF-8 \xFF\xFE\xC3"},
        {"V8", std::string("ctrl \x01\x1b[31m\x7f")},
        {"LONG", std::string(100 * 1024, 'L') + "'\"$\\" + std::string(10, 'x')},
    };
}

file_tree tree_snapshot(const std::string &dir) {
    // nftw's callback gets no user data, and a plain function pointer allows no captures, so the
    // map and prefix pass through statics, set anew on each call.
    static file_tree *out;
    static size_t prefix;
    file_tree t;
    out = &t;
    prefix = dir.size() + 1;
    nftw(
        dir.c_str(),
        [](const char *p, const struct stat *st, int, struct FTW *) {
            // With dir "/tmp/a" the prefix is 7, and "/tmp/a/b/c" becomes "b/c". The walk also
            // visits dir itself, 6 long, where substr(7) would throw; min makes it "".
            std::string rel = std::string(p).substr(std::min(prefix, std::strlen(p)));
            // Links are left out, as FTW_PHYS reports the link itself. Only a .lock directly in
            // dir is skipped.
            if (S_ISREG(st->st_mode) && rel != ".lock") (*out)[rel] = read_text(p).value_or("");
            return 0;
        },
        16, FTW_PHYS);
    return t;
}

void remove_tree(const std::string &dir) {
    nftw(
        dir.c_str(),
        [](const char *p, const struct stat *, int, struct FTW *) { return remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

namespace {

const char *const k_python = "/usr/bin/python3";

// What python-dotenv reads from each file, without interpolation: one line
// a file, "hexname:hexvalue" pairs in its dict's order ('-' for a None value).
// latin-1 lets every byte through both ways.
const char *const k_judge = R"(import sys
from dotenv import dotenv_values
for p in sys.argv[1:]:
    d = dotenv_values(p, interpolate=False, encoding='latin-1')
    print(' '.join(k.encode('latin-1').hex() + ':' +
                   ('-' if v is None else v.encode('latin-1').hex()) for k, v in d.items()))
)";

std::string unhex(const std::string &hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// One line of the judge's output as records.
std::vector<std::pair<std::string, std::string>> judge_line(const std::string &line) {
    // Hex holds no space or colon, so both split cleanly whatever the bytes: "41:31 42:" gives
    // {"A", "1"} and {"B", ""}.
    std::vector<std::pair<std::string, std::string>> out;
    size_t start = 0;
    while (start < line.size()) {
        size_t end = line.find(' ', start);
        if (end == std::string::npos) end = line.size();
        const std::string pair = line.substr(start, end - start);
        const size_t colon = pair.find(':');
        out.emplace_back(unhex(pair.substr(0, colon)), unhex(pair.substr(colon + 1)));
        start = end + 1;
    }
    return out;
}

}  // namespace

bool python_dotenv_available() {
    return run_capture({k_python, "-c", "import dotenv"}).first == 0;
}

std::vector<std::vector<std::pair<std::string, std::string>>> python_dotenv_values(
    const std::vector<std::string> &texts) {
    const temp_dir dir;
    std::vector<std::string> argv = {k_python, "-c", k_judge};
    for (size_t i = 0; i < texts.size(); ++i) {
        argv.push_back(dir.sub("text-" + std::to_string(i) + ".env"));
        write_text(argv.back(), texts[i]);
    }
    const auto [rc, out] = run_capture(argv);
    std::vector<std::vector<std::pair<std::string, std::string>>> all;
    if (rc != 0) return all;
    // The judge prints one line a file, even for one without entries, so all[i] belongs to
    // texts[i].
    for (size_t start = 0, nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1)
        all.push_back(judge_line(out.substr(start, nl - start)));
    return all;
}
