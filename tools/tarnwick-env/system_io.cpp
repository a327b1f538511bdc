// The tool's dealings with the system: writing and reading whole streams,
// the private temporary file an edit works on, the editor, the question.
#include "system_io.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The file to remove should a signal end the tool: a fixed buffer, so the
// handler touches nothing but it and unlink.
char g_doomed[PATH_MAX];

const int k_ending_signals[] = {SIGINT, SIGTERM, SIGHUP};

// Calls only async-signal-safe functions. The raised signal stays blocked until the handler
// returns, then ends the process by its default action, so the parent sees a death by signal, not
// an ordinary exit.
extern "C" void remove_and_die(int sig) {
    if (g_doomed[0] != '\0') ::unlink(g_doomed);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void catch_ending_signals(bool on) {
    struct sigaction sa {};
    sa.sa_handler = on ? remove_and_die : SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int sig : k_ending_signals) ::sigaction(sig, &sa, nullptr);
}

bool in_path(const char *program) {
    const char *path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "";
    size_t from = 0;
    for (;;) {
        const size_t at = dirs.find(':', from);
        std::string dir = dirs.substr(from, at == std::string::npos ? at : at - from);
        // An empty element means the current directory: "/bin::/usr/bin" is tried as "/bin", "."
        // and "/usr/bin".
        if (dir.empty()) dir = ".";
        if (::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (at == std::string::npos) return false;
        from = at + 1;
    }
}

}  // namespace

written write_all(int fd, const std::string &text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EPIPE) return written::closed_pipe;
        // A write may take only part of the text, and the loop goes on from done. A return of 0
        // counts as failure, or the loop might never end.
        if (n <= 0) return written::failed;
        done += static_cast<size_t>(n);
    }
    return written::ok;
}

bool read_all(std::FILE *stream, std::string &text) {
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, stream)) > 0) text.append(buf, n);
    // fread gives 0 both at the end and on an error; only ferror tells them apart.
    return !std::ferror(stream);
}

temp_file::~temp_file() {
    if (path_.empty()) return;
    ::unlink(path_.c_str());
    // The handlers go only after the unlink, so a signal arriving before it still removes the
    // file.
    catch_ending_signals(false);
    g_doomed[0] = '\0';
}

bool temp_file::create(const std::string &text, const char *suffix, std::string &why) {
    const char *tmpdir = std::getenv("TMPDIR");
    std::string name = (tmpdir != nullptr && tmpdir[0] != '\0' ? tmpdir : "/tmp");
    name += std::string("/tarnwick-env-XXXXXX") + suffix;
    // With >= there is room for the terminating NUL that is copied into g_doomed too.
    if (name.size() >= sizeof g_doomed) {
        why = std::strerror(ENAMETOOLONG);
        return false;
    }
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back('\0');
    // The handler is in place before the file exists, so no signal can
    // leave it behind; mkstemps makes it 0600.
    catch_ending_signals(true);
    const int fd = ::mkstemps(buf.data(), static_cast<int>(std::strlen(suffix)));
    if (fd < 0) {
        why = std::strerror(errno);
        catch_ending_signals(false);
        return false;
    }
    std::memcpy(g_doomed, buf.data(), buf.size());
    // Set before the text is written, so the destructor also removes a file that was only partly
    // filled.
    path_ = buf.data();
    const bool filled = write_all(fd, text) == written::ok;
    if (!filled) why = std::strerror(errno);
    if (::close(fd) != 0 && filled) {
        why = std::strerror(errno);
        return false;
    }
    return filled;
}

bool temp_file::read(std::string &text, std::string &why) const {
    std::FILE *f = std::fopen(path_.c_str(), "rb");
    if (f == nullptr) {
        why = std::strerror(errno);
        return false;
    }
    text.clear();
    const bool ok = read_all(f, text);
    if (!ok) why = std::strerror(errno);
    std::fclose(f);
    return ok;
}

std::string chosen_editor() {
    for (const char *var : {"VISUAL", "EDITOR"}) {
        const char *value = std::getenv(var);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return in_path("editor") ? "editor" : "vi";
}

std::string run_editor(const std::string &editor, const std::string &file) {
    struct sigaction ignore {
    }, old_int{}, old_quit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &old_int);
    ::sigaction(SIGQUIT, &ignore, &old_quit);
    // The shell splits the editor into words but gets the file name as an argument, so spaces or
    // quotes in it do no harm: "vi -R" becomes vi -R "$1".
    const std::string script = editor + " \"$1\"";
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The editor gets the signals as the terminal sends them; the tool
        // ignores SIGPIPE, which an exec would otherwise hand on.
        for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP}) ::signal(sig, SIG_DFL);
        ::execl("/bin/sh", "sh", "-c", script.c_str(), "sh", file.c_str(),
                static_cast<char *>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    pid_t waited = -1;
    while (pid > 0 && (waited = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    ::sigaction(SIGINT, &old_int, nullptr);
    ::sigaction(SIGQUIT, &old_quit, nullptr);
    if (pid < 0 || waited < 0) return std::string("could not be started: ") + std::strerror(errno);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    // Without WUNTRACED, waitpid reports only children that have ended, so a signal is the one
    // case left.
    return std::string("was ended by ") + strsignal(WTERMSIG(status));
}

bool ask(const std::string &question, bool yes_by_default) {
    if (write_all(STDERR_FILENO, question + " ") != written::ok) return false;
    // Byte by byte, so that nothing after the line is taken from the input.
    std::string line;
    char c;
    ssize_t n;
    while ((n = ::read(STDIN_FILENO, &c, 1)) == 1 && c != '\n') line += c;
    // At the end of input no line end was typed (or echoed): end the
    // question's line, so that what follows starts on a line of its own.
    if (n != 1) write_all(STDERR_FILENO, "\n");
    if (n < 0 || (n == 0 && line.empty())) return false;
    const size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos) return yes_by_default;
    return line[start] == 'y' || line[start] == 'Y';
}
