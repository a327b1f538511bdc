// The command-line tool end to end: each test runs the built binary in a
// fresh HOME and checks exit status, standard output and standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <rapidjson/document.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../unit/test_support.hpp"
#include "core/store.hpp"

namespace {

struct result {
    int rc = -1;     // the exit status, -1 when a signal ended the run
    int signal = 0;  // the signal that ended it, else 0
    std::string out, err;
};

std::string drain(int fd) {
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
    return s;
}

void exec_tool(const std::vector<std::string> &args) {
    std::vector<char *> argv{const_cast<char *>(TARNWICK_ENV_TOOL)};
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

class Tool : public isolated_env_test {
protected:
    void SetUp() override { unsetenv("NO_COLOR"); }

    // Runs the tool with standard input read from input (when given), and
    // standard output or error sent to another file (when given) instead of
    // the captured pipe.
    result run(const std::vector<std::string> &args, const std::string *input = nullptr,
               int out_fd = -1, int err_fd = -1) {
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0) return {};
        const std::string in_file = tmp().sub("stdin");
        if (input != nullptr) write_text(in_file, *input);
        pid_t pid = fork();
        if (pid == 0) {
            dup2(out_fd >= 0 ? out_fd : out[1], 1);
            dup2(err_fd >= 0 ? err_fd : err[1], 2);
            if (input != nullptr) {
                int in = open(in_file.c_str(), O_RDONLY);
                dup2(in, 0);
            }
            close(out[0]);
            close(err[0]);
            exec_tool(args);
        }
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

    // Runs the tool on a pseudo-terminal (its standard input, output and
    // error), with input typed ahead; out holds all it printed and the
    // terminal echoed, each "\r\n" as "\n".
    result run_on_terminal(const std::vector<std::string> &args, const std::string &input = "") {
        int master = -1;
        pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
        if (pid == 0) exec_tool(args);
        result r;
        if (write(master, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
            return r;
        char buf[4096];
        ssize_t n;
        while ((n = read(master, buf, sizeof buf)) > 0)
            for (ssize_t i = 0; i < n; ++i)
                if (buf[i] != '\r') r.out += buf[i];
        close(master);
        int st = 0;
        waitpid(pid, &st, 0);
        r.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return r;
    }

    std::string script_line(const char *scope = "user") {
        return "Load it into a shell with:  . '" + export_file(scope) + "'\n";
    }

    // The lines edit puts in front of the variables.
    static std::string edit_header(const char *scope = "user") {
        return std::string("# The variables of the ") + scope +
               " store, one NAME=\"VALUE\" a line, as a .env file.\n"
               "# Change a value or add a line to set a variable; delete a line to delete it.\n"
               "# Lines that start with # are skipped.  Save and quit to go on.\n";
    }

    // A run that fails (exit status 1) with exactly this on standard error.
    struct failing_run {
        std::vector<std::string> args;
        std::string err;
    };

    // Runs each; each must fail with its message and print nothing else.
    void expect_failures(const std::vector<failing_run> &runs) {
        for (const failing_run &c : runs) {
            const result r = run(c.args);
            EXPECT_EQ(r.rc, 1) << c.err;
            EXPECT_EQ(r.err, c.err);
            EXPECT_EQ(r.out, "");
        }
    }
};

bool contains(const std::string &haystack, const std::string &needle) {
    return haystack.find(needle) != std::string::npos;
}

}  // namespace

TEST_F(Tool, HelpVersionAndUsageErrors) {
    result r = run({"--help"});
    EXPECT_EQ(r.rc, 0);
    for (const char *c : {"list [SCOPE] [-j]",
                          "get SCOPE NAME",
                          "set SCOPE NAME VALUE|-",
                          "set SCOPE NAME=VALUE...",
                          "del SCOPE NAME...",
                          "path add SCOPE ENTRY [INDEX]",
                          "path del SCOPE ENTRY",
                          "path move SCOPE ENTRY INDEX",
                          "backups [-j]",
                          "diff BACKUP [-j]",
                          "restore [--dry-run [-j]] BACKUP",
                          "reach [SCOPE] [-j]",
                          "hook [sh|bash|zsh]",
                          "enable session [SCOPE]",
                          "--color=WHEN",
                          "-q, --quiet",
                          "--stored",
                          "edit [SCOPE] [-y]",
                          "import [SCOPE] FILE|- [--dry-run]",
                          "export [SCOPE] [--format=F]",
                          "path clean SCOPE [--dry-run]",
                          "-y, --yes",
                          "--format=F",
                          "-f, --missing-ok",
                          "--all"})
        EXPECT_TRUE(contains(r.out, c)) << c;
    EXPECT_FALSE(contains(r.out, "__complete"));
    // Every line fits 80 columns.
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    EXPECT_EQ(run({"--version"}).out, "tarnwick-env 0.1.0\n");
    r = run({"list", "--help"});
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(contains(r.out, "Usage: tarnwick-env list [SCOPE] [-j]"));
    EXPECT_TRUE(contains(run({"path", "--help"}).out, "path move SCOPE ENTRY INDEX"));
    EXPECT_TRUE(contains(run({"restore", "-h"}).out,
                         "Usage: tarnwick-env restore [--dry-run [-j]] BACKUP"));
    EXPECT_TRUE(contains(run({"-h", "get"}).out, "Usage: tarnwick-env get SCOPE NAME"));
    // set's two forms, both in its help.
    EXPECT_TRUE(contains(run({"set", "--help"}).out,
                         "Usage: tarnwick-env set SCOPE NAME VALUE|-\n"
                         "       tarnwick-env set SCOPE NAME=VALUE...\n"));
    EXPECT_EQ(run({"list", "--version"}).out, "tarnwick-env 0.1.0\n");

    struct row {
        std::vector<std::string> args;
        const char *err;
    } rows[] = {
        {{}, "tarnwick-env: no command given\n"},
        {{"frobnicate"}, "tarnwick-env: unknown command 'frobnicate'\n"},
        {{"path"}, "tarnwick-env: 'path' needs add, del, move or clean\n"},
        {{"path", "jump", "user", "/x"}, "tarnwick-env: unknown command 'path jump'\n"},
        {{"set", "user", "A"},
         "tarnwick-env: wrong number of arguments\nusage: tarnwick-env set SCOPE NAME VALUE|-\n"},
        {{"list", "user", "system"},
         "tarnwick-env: wrong number of arguments\nusage: tarnwick-env list [SCOPE] [-j] "
         "[--stored]\n"},
        // The first "--" is dropped wherever it stands: VALUE is missing.
        {{"set", "user", "A", "--"}, "tarnwick-env: wrong number of arguments\n"},
        {{"list", "--yaml"}, "tarnwick-env: unknown option '--yaml'\n"},
        {{"set", "--json", "user", "A", "1"},
         "tarnwick-env: option '--json' does not apply here\n"},
        {{"backups", "--dry-run"}, "tarnwick-env: option '--dry-run' does not apply here\n"},
        {{"--color=sometimes", "list"},
         "tarnwick-env: --color must be auto, always or never, not 'sometimes'\n"},
        {{"set", "machine", "A", "1"},
         "tarnwick-env: scope must be 'user' or 'system', not 'machine'\n"
         "usage: tarnwick-env set SCOPE NAME VALUE|-\n"},
        {{"list", "machine"}, "tarnwick-env: scope must be 'user' or 'system', not 'machine'\n"},
        {{"reach", "nope"}, "tarnwick-env: scope must be 'user' or 'system'"},
        {{"hook", "fish"}, "tarnwick-env: unknown shell 'fish' (sh, bash or zsh)\n"},
        {{"enable"}, "tarnwick-env: 'enable' needs session\n"},
        {{"enable", "desktop"}, "tarnwick-env: unknown command 'enable desktop'\n"},
        {{"get", "user"}, "tarnwick-env: wrong number of arguments\n"},
        {{"path", "add", "user", "/x", "first"},
         "tarnwick-env: INDEX must be an integer, not 'first'\n"},
        {{"path", "move", "user", "/x", "99999999999"}, "tarnwick-env: INDEX must be an integer"},
        // A word within two edits of a command or scope gets the nearest.
        {{"lst"},
         "tarnwick-env: unknown command 'lst'; did you mean 'list'?\n"
         "Try 'tarnwick-env --help'.\n"},
        {{"backup"}, "tarnwick-env: unknown command 'backup'; did you mean 'backups'?\n"},
        {{"path", "ad", "user", "/x"},
         "tarnwick-env: unknown command 'path ad'; did you mean 'path add'?\n"},
        {{"enable", "sesion"},
         "tarnwick-env: unknown command 'enable sesion'; did you mean 'enable session'?\n"},
        {{"list", "USR"},
         "tarnwick-env: scope must be 'user' or 'system', not 'USR'; did you mean 'user'?\n"
         "usage: tarnwick-env list [SCOPE] [-j] [--stored]\n"},
        {{"del", "sytem", "A"},
         "tarnwick-env: scope must be 'user' or 'system', not 'sytem'; did you mean 'system'?\n"},
        // A name no store can hold, in the library's words.
        {{"get", "user", "A=B"}, "tarnwick-env: illegal character '=' in variable name\n"},
        // A word after SCOPE that holds '=' makes every word an assignment.
        {{"set", "user", "A=B", "1"},
         "tarnwick-env: '1' is no NAME=VALUE; after one, every word must be one\n"
         "usage: tarnwick-env set SCOPE NAME=VALUE...\n"},
        {{"set", "user", "A=1", "=2"}, "tarnwick-env: empty or NULL variable name\n"},
        {{"del", "user", "A", "b;c"}, "tarnwick-env: illegal character ';' in variable name\n"},
        {{"get", "user", ""}, "tarnwick-env: empty or NULL variable name\n"},
        {{"del", "user", "a;b"}, "tarnwick-env: illegal character ';' in variable name\n"},
        {{"list", "--yes"}, "tarnwick-env: option '--yes' does not apply here\n"},
        {{"edit", "--format=sh"}, "tarnwick-env: option '--format' does not apply here\n"},
        {{"export", "--format=yaml"},
         "tarnwick-env: --format must be dotenv, sh or json, not 'yaml'\n"},
        {{"edit", "--dry-run"}, "tarnwick-env: option '--dry-run' does not apply here\n"},
        {{"edit", "user", "system"}, "tarnwick-env: wrong number of arguments\n"},
        {{"import"},
         "tarnwick-env: wrong number of arguments\nusage: tarnwick-env import [SCOPE] FILE|- "
         "[--dry-run]\n"},
        {{"path", "clean"}, "tarnwick-env: wrong number of arguments\n"},
        {{"export", "nobody"}, "tarnwick-env: scope must be 'user' or 'system', not 'nobody'\n"},
        {{"path", "cleen", "user"},
         "tarnwick-env: unknown command 'path cleen'; did you mean 'path clean'?\n"},
        {{"exprt"}, "tarnwick-env: unknown command 'exprt'; did you mean 'export'?\n"},
        {{"list", "--stored", "-j"},
         "tarnwick-env: option '--stored' does not apply to the JSON document\n"},
        {{"get", "--stored", "user", "A"}, "tarnwick-env: option '--stored' does not apply here\n"},
        {{"restore", "-j", "/no/such.json"},
         "tarnwick-env: option '--json' applies only with --dry-run\n"},
    };
    for (const row &c : rows) {
        r = run(c.args);
        EXPECT_EQ(r.rc, 2) << c.err;
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_TRUE(dir_names(data_dir()).empty());  // usage errors touch nothing
}

TEST_F(Tool, SetListDelAndTheirFailures) {
    result r = run({"set", "user", "TW_EDITOR", "vim"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Set TW_EDITOR in the user store.\n" + script_line());
    EXPECT_TRUE(contains(read_text(export_file()).value(), "export TW_EDITOR='vim'\n"));

    // A name the export script leaves out is set, and the tool says so.
    r = run({"set", "user", "MY VAR", "1"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Set MY VAR in the user store.\n" + script_line());
    EXPECT_EQ(r.err, "Warning: MY VAR not exported to the shell script: not a shell name\n");
    ASSERT_EQ(run({"del", "user", "MY VAR"}).rc, 0);

    ASSERT_EQ(run({"set", "user", "TW_GO", "$HOME/go"}).rc, 0);
    r = run({"list"});
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.err, "");  // a store that reads well leaves nothing to warn of
    EXPECT_TRUE(contains(r.out, "user scope (linux)\n"));
    EXPECT_TRUE(contains(r.out, "  TW_EDITOR=vim  [overlay]\n"));
    EXPECT_TRUE(contains(
        r.out, "  TW_GO=$HOME/go  [overlay]  (literal $HOME)\n      -> " + home() + "/go\n"));

    r = run({"list", "--json", "user"});
    rapidjson::Document d;
    d.Parse(r.out.c_str());
    ASSERT_FALSE(d.HasParseError()) << r.out;
    EXPECT_STREQ(d["scope"].GetString(), "user");
    EXPECT_EQ(r.out.back(), '\n');

    // Any letter case deletes; the confirmation names the record that went.
    r = run({"del", "USER", "tw_editor"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Deleted TW_EDITOR from the USER store.\n" + script_line());

    expect_failures({
        {{"del", "user", "PATH"},
         "tarnwick-env: refused: 'PATH' is a protected name (PATH/SystemRoot/WINDIR/TEMP/TMP) "
         "\xE2\x80\x94 deleting bricks shells\n"},
        {{"del", "user", "TW_NONE"}, "tarnwick-env: variable 'TW_NONE' not found in user store\n"},
        {{"restore", "/no/such/backup.json"},
         "tarnwick-env: cannot read backup: /no/such/backup.json\n"},
        {{"path", "del", "user", "/not/there"},
         "tarnwick-env: PATH entry not found: '/not/there'\n"},
    });
}

// set with NAME=VALUE words and del with several names are one change
// each: one backup, and nothing written when one edit is refused.
TEST_F(Tool, ManyAssignmentsOrNamesAreOneChange) {
    result r = run({"set", "user", "TW_A=1", "TW_B=x=y", "TW_C=", "MY VAR=v"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Set TW_A, TW_B, TW_C and MY VAR in the user store.\n" + script_line());
    EXPECT_EQ(r.err, "Warning: MY VAR not exported to the shell script: not a shell name\n");
    const std::string script = read_text(export_file()).value();
    EXPECT_TRUE(contains(script, "export TW_A='1'\nexport TW_B='x=y'\nexport TW_C=''\n")) << script;
    EXPECT_EQ(backup_names().size(), 1u);

    // Two spellings of one name would keep only one: refused.  One spelling
    // twice is set once, to its last value; the stored spelling is named as
    // set names it.
    r = run({"set", "user", "tw_a=2", "TW_A=3"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err,
              "tarnwick-env: change 2: TW_A and tw_a (change 1) are one variable here: names "
              "compare without regard to letter case\n");
    r = run({"set", "user", "tw_a=2", "tw_a=3"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Set tw_a in the user store.\n" + script_line());
    EXPECT_EQ(r.err,
              "Note: names compare without regard to letter case; this replaced the stored "
              "TW_A\n");
    EXPECT_EQ(run({"get", "user", "TW_A"}).out, "3\n");

    r = run({"del", "user", "tw_b", "MY VAR"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Deleted TW_B and MY VAR from the user store.\n" + script_line());
    EXPECT_EQ(backup_names().size(), 3u);

    const std::string store = read_text(store_file()).value();
    expect_failures({
        {{"del", "user", "TW_A", "TW_NONE"},
         "tarnwick-env: change 2: variable 'TW_NONE' not found in user store\n"},
        {{"set", "user", "TW_D=1", "PATH="},
         "tarnwick-env: change 2: refused: PATH would have no entries \xE2\x80\x94 an empty PATH "
         "bricks shells\n"},
    });
    EXPECT_EQ(read_text(store_file()), store);
    EXPECT_EQ(backup_names().size(), 3u);
    for (const char *n : {"TW_A", "TW_B", "TW_C", "TW_D"}) unsetenv(n);
}

TEST_F(Tool, PathCommandsAndTheirMarks) {
    saved_env path("PATH");
    const std::string missing = tmp().sub("missing");
    setenv("PATH", ("/usr/bin:" + missing + ":/usr/bin").c_str(), 1);
    write_text(home() + "/.bashrc", "export PATH=$PATH:/opt/from-rc\n");
    result r = run({"path", "add", "user", "/bin", "1"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Added /bin to the user PATH.\n" + script_line());
    ASSERT_EQ(run({"path", "move", "user", "/bin", "0"}).rc, 0);
    r = run({"list", "user"});
    EXPECT_TRUE(contains(r.out,
                         "PATH (5 entries)\n"
                         "  0  /bin\n"
                         "  1  /usr/bin\n"
                         "  2  " +
                             missing +
                             "  missing\n"
                             "  3  /usr/bin  repeat\n"
                             "  4  /opt/from-rc  missing  from ~/.bashrc\n"))
        << r.out;
    EXPECT_TRUE(contains(
        r.out, "Warnings (3)\n  PATH entry does not exist (warn, not refused): " + missing));
    EXPECT_TRUE(contains(r.out, "  duplicate PATH entry: /usr/bin\n"));
    ASSERT_EQ(run({"path", "del", "user", "/usr/bin"}).rc, 0);
    EXPECT_TRUE(contains(read_text(export_file()).value(), "export PATH='/bin:" + missing + "'\n"));
    // A negative index is an integer, so it reaches the library.
    r = run({"path", "move", "user", "/bin", "-1"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "tarnwick-env: new_index must be >= 0\n");
}

TEST_F(Tool, BackupsAndRestore) {
    EXPECT_EQ(run({"backups"}).out, "no backups yet\n");
    EXPECT_EQ(run({"backups", "--json"}).out, "[]\n");
    ASSERT_EQ(run({"set", "user", "TW_A", "1"}).rc, 0);
    ASSERT_EQ(run({"set", "user", "TW_A", "2"}).rc, 0);
    result r = run({"backups", "--json"});
    rapidjson::Document d;
    d.Parse(r.out.c_str());
    ASSERT_TRUE(d.IsArray() && d.Size() == 2) << r.out;
    r = run({"backups"});
    EXPECT_EQ(r.out.rfind("TIME                     SCOPE   VARS  PATH\n", 0), 0u) << r.out;
    // The newest backup was taken before the second set: one variable.
    EXPECT_TRUE(contains(r.out, "user    1     " + std::string(d[0]["path"].GetString()) + "\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "user    0     " + std::string(d[1]["path"].GetString()) + "\n"))
        << r.out;

    r = run({"restore", d[0]["path"].GetString()});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Restored the user store from " + std::string(d[0]["path"].GetString()) +
                         ".\n" + script_line());
    EXPECT_TRUE(contains(read_text(export_file()).value(), "export TW_A='1'\n"));
}

TEST_F(Tool, HostileValuesAreShownEscaped) {
    ASSERT_EQ(
        run({"set", "user", "TW_EVIL", "a\nb\x1b]0;pwned\x07\t\xFF\xC3\\ \xC2\x85 \xC3\xA9"}).rc,
        0);
    result r = run({"list"});
    EXPECT_TRUE(contains(
        r.out, "  TW_EVIL=a\\nb\\x1B]0;pwned\\x07\\t\\xFF\\xC3\\\\ \\u0085 \xC3\xA9  [overlay]\n"))
        << r.out;
    EXPECT_FALSE(contains(r.out, "\x1b"));
    EXPECT_FALSE(contains(r.out, "\x07"));
    r = run({"list", "--json"});
    EXPECT_TRUE(contains(r.out, "\\u001B]0;pwned\\u0007"));  // JSON escapes, unchanged document
}

TEST_F(Tool, ColourOnATerminalUnlessToldOtherwise) {
    saved_env term("TERM");
    setenv("TERM", "xterm", 1);
    ASSERT_EQ(run({"set", "user", "TW_C", "1"}).rc, 0);
    EXPECT_FALSE(contains(run({"list"}).out, "\x1b["));  // a pipe is no terminal
    EXPECT_TRUE(contains(run({"--color=always", "list"}).out, "\x1b[1m"));
    EXPECT_TRUE(contains(run_on_terminal({"list"}).out, "\x1b[1m"));
    EXPECT_FALSE(contains(run_on_terminal({"list", "--color=never"}).out, "\x1b["));
    setenv("NO_COLOR", "1", 1);
    EXPECT_FALSE(contains(run_on_terminal({"list"}).out, "\x1b["));
    EXPECT_TRUE(contains(run_on_terminal({"list", "--color=always"}).out, "\x1b[1m"));
    setenv("NO_COLOR", "", 1);  // an empty NO_COLOR asks nothing
    EXPECT_TRUE(contains(run_on_terminal({"list"}).out, "\x1b[1m"));
    unsetenv("NO_COLOR");
    setenv("TERM", "dumb", 1);
    EXPECT_FALSE(contains(run_on_terminal({"list"}).out, "\x1b["));
}

TEST_F(Tool, GetPrintsTheEffectiveValueRaw) {
    ASSERT_EQ(run({"set", "user", "TW_RAW", "a\tb \xFF"}).rc, 0);
    result r = run({"get", "USER", "tw_raw"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "a\tb \xFF\n");
    setenv("TW_NATIVE", "from the process", 1);
    EXPECT_EQ(run({"get", "user", "TW_NATIVE"}).out, "from the process\n");
    unsetenv("TW_NATIVE");
    r = run({"get", "user", "TW_ABSENT"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "tarnwick-env: TW_ABSENT is not set in user\n");
    EXPECT_EQ(r.out, "");
}

// Options anywhere before "--"; a value or entry starting with "-" is an
// argument once the command has the arguments before it.  The first "--"
// ends the options wherever it stands and is dropped.
TEST_F(Tool, OptionsInAnyPositionAndValuesThatStartWithADash) {
    for (const std::vector<std::string> &args :
         std::vector<std::vector<std::string>>{{"--json", "list"},
                                               {"list", "--json", "user"},
                                               {"-j", "list", "user"},
                                               {"list", "user", "-j"},
                                               {"-q", "--color=never", "list", "-j"}}) {
        result r = run(args);
        EXPECT_EQ(r.rc, 0) << args[0] << " " << r.err;
        EXPECT_EQ(r.out.rfind("{\"scope\":\"user\"", 0), 0u) << args[0];
    }
    struct row {
        std::vector<std::string> args;
        const char *name, *value;
    } rows[] = {
        {{"set", "user", "GRADLE_OPTS", "--no-daemon"}, "GRADLE_OPTS", "--no-daemon"},
        {{"set", "user", "TW_H", "-h"}, "TW_H", "-h"},
        {{"-q", "set", "user", "TW_J", "-j"}, "TW_J", "-j"},
        {{"set", "--", "user", "TW_D", "--"}, "TW_D", "--"},
        {{"set", "user", "TW_V", "--", "--val"}, "TW_V", "--val"},
        {{"set", "user", "TW_E", "--", "--"}, "TW_E", "--"},
    };
    for (const row &c : rows) {
        result r = run(c.args);
        EXPECT_EQ(r.rc, 0) << c.value << ": " << r.err;
        EXPECT_EQ(run({"get", "user", c.name}).out, std::string(c.value) + "\n");
    }
    ASSERT_EQ(run({"set", "user", "PATH", "-weird:/usr/bin"}).rc, 0);
    result r = run({"path", "del", "user", "--", "-weird"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Removed -weird from the user PATH.\n" + script_line());
    EXPECT_TRUE(contains(read_text(export_file()).value(), "export PATH='/usr/bin'\n"));
    // Before "--", -h asks for help; after it, it is the name asked for.
    r = run({"get", "user", "--", "-h"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "tarnwick-env: -h is not set in user\n");
    // Quiet: no confirmation and no load hint.
    r = run({"set", "-q", "user", "TW_Q", "1"});
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(run({"--quiet", "del", "user", "TW_Q"}).out, "");
}

TEST_F(Tool, ValuesFromStandardInput) {
    std::string big(100 * 1024, 'v');
    std::string binary;
    for (int c = 1; c < 256; ++c) binary += static_cast<char>(c);
    struct row {
        std::string input, stored;
    } rows[] = {
        {big + "\n", big},
        {binary, binary},      // the final byte is no line feed: kept
        {"two\n\n", "two\n"},  // only one final line feed goes
        {"", ""},
    };
    for (const row &c : rows) {
        result r = run({"set", "user", "TW_IN", "-"}, &c.input);
        EXPECT_EQ(r.rc, 0) << r.err;
        kv_list store;
        ASSERT_EQ(store_load(open_context("user"), store), status::ok);
        ASSERT_EQ(store.count, 1u);
        EXPECT_EQ(std::string(store.items[0].value), c.stored) << c.stored.size();
    }
    const std::string before = read_text(store_file()).value();
    const size_t backups_before = backup_names().size();
    // A NUL cannot be a value: a usage error, nothing written.
    std::string with_nul("a\0b", 3);
    result r = run({"set", "user", "TW_IN", "-"}, &with_nul);
    EXPECT_EQ(r.rc, 2);
    EXPECT_EQ(r.err.rfind("tarnwick-env: the value on standard input holds a NUL byte\n", 0), 0u);
    // Past the process limit: the library's message, nothing changed.
    std::string too_long(131072 - 6, 'x');  // "TW_IN=" and 131066 bytes: 131072
    r = run({"set", "user", "TW_IN", "-"}, &too_long);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err,
              "tarnwick-env: value of 'TW_IN' is too long: 131072 bytes with its name, at most "
              "131071\n");
    EXPECT_EQ(read_text(store_file()), before);
    EXPECT_EQ(backup_names().size(), backups_before);
}

TEST_F(Tool, DiffAndDryRunShowWhatARestoreWouldChange) {
    ASSERT_EQ(run({"set", "user", "TW_KEEP", "k"}).rc, 0);
    ASSERT_EQ(run({"set", "user", "TW_CHANGE", "old"}).rc, 0);
    ASSERT_EQ(run({"set", "user", "TW_GONE", "g"}).rc, 0);
    // The backup taken before the next change holds the three.
    ASSERT_EQ(run({"set", "user", "TW_CHANGE", "new"}).rc, 0);
    ASSERT_EQ(run({"del", "user", "TW_GONE"}).rc, 0);
    ASSERT_EQ(run({"set", "user", "TW_NEW", "n"}).rc, 0);
    // The one taken before "set TW_CHANGE new", found by what it holds: each
    // tool run counts its backups from 1, so two runs within one second
    // can list out of the order they ran in.
    rapidjson::Document d;
    d.Parse(run({"backups", "-j"}).out.c_str());
    std::string backup;
    for (const auto &b : d.GetArray()) {
        const std::string text = read_text(b["path"].GetString()).value_or("");
        if (contains(text, "TW_GONE") && contains(text, "\"old\"")) backup = b["path"].GetString();
    }
    ASSERT_FALSE(backup.empty());

    const std::string before = read_text(store_file()).value();
    // The backup's order (KEEP, CHANGE, GONE), then the store's for removals.
    const std::string expected = "~ TW_CHANGE=old (was new)\n+ TW_GONE=g\n- TW_NEW (was n)\n";
    for (const std::vector<std::string> &args :
         std::vector<std::vector<std::string>>{{"diff", backup},
                                               {"restore", "--dry-run", backup},
                                               {"--dry-run", "restore", backup}}) {
        result r = run(args);
        EXPECT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(r.out, expected) << args[0];
    }
    EXPECT_EQ(read_text(store_file()), before);
    result r = run({"diff", "-j", backup});
    EXPECT_EQ(r.out.rfind("{\"backup\":\"" + backup + "\",\"scope\":\"user\",\"changes\":[", 0),
              0u);
    ASSERT_EQ(run({"-q", "restore", backup}).rc, 0);
    EXPECT_EQ(run({"diff", backup}).out, "No changes.\n");
    r = run({"diff", "/no/such.json"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "tarnwick-env: cannot read backup: /no/such.json\n");
    for (const char *n : {"TW_KEEP", "TW_CHANGE", "TW_GONE", "TW_NEW"}) unsetenv(n);
}

TEST_F(Tool, HookReachAndEnableSession) {
    result r = run({"hook", "bash"});
    EXPECT_EQ(r.rc, 0);
    const std::string q = "'" + export_file() + "'";
    EXPECT_EQ(r.out, "if [ -r " + q + " ]; then . " + q + "; fi\n");
    EXPECT_EQ(run({"hook"}).out, r.out);
    EXPECT_EQ(run({"hook", "zsh"}).out, r.out);
    write_text(home() + "/.bashrc", "# mine\n" + r.out + "export TW_R=rc\n");
    ASSERT_EQ(run({"set", "user", "TW_R", "stored"}).rc, 0);

    r = run({"reach"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "  bash        loads them at " + home() + "/.bashrc:2\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "  login-sh    does not load them\n              add to " + home() +
                                    "/.profile:  if [ -r " + q + " ]; then . " + q + "; fi\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "Overridden after loading\n  TW_R: bash sets it again at " +
                                    home() + "/.bashrc:3\n"))
        << r.out;
    EXPECT_TRUE(contains(run({"reach", "--json"}).out, "\"loader\":\"session\""));

    const std::string link = home() + "/.config/environment.d/tarnwick-user-env.conf";
    r = run({"enable", "session"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Linked " + link + " -> " + session_file() +
                         ".\nLog in again for the desktop session to see it.\n");
    char target[4096];
    ssize_t n = readlink(link.c_str(), target, sizeof target);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(target, static_cast<size_t>(n)), session_file());
    EXPECT_EQ(run({"enable", "session", "user"}).rc, 0);  // already that link
    EXPECT_TRUE(contains(run({"reach"}).out, "  session     loads them at " + link + "\n"));

    // Anything else in its place is never replaced.
    ASSERT_EQ(unlink(link.c_str()), 0);
    write_text(link, "MINE=1\n");
    r = run({"enable", "session"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "tarnwick-env: " + link + " exists and is not a link to " + session_file() +
                         "; not replacing it\n");
    EXPECT_EQ(read_text(link), "MINE=1\n");
    unsetenv("TW_R");
}

// A full disk is a failure, never a silent exit 0; a reader that went away
// ends the tool by SIGPIPE with nothing said, as it ends git or ls.
TEST_F(Tool, WriteErrorsFailTheRunAndAClosedPipeEndsItQuietly) {
    ASSERT_EQ(run({"set", "user", "TW_W", "1"}).rc, 0);
    int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    result r = run({"list"}, nullptr, full);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "tarnwick-env: write error\n");
    // Standard error full: the usage error cannot be told, the exit says so.
    r = run({"frobnicate"}, nullptr, -1, full);
    EXPECT_EQ(r.rc, 1);
    close(full);

    int p[2];
    ASSERT_EQ(pipe(p), 0);
    close(p[0]);  // nobody reads
    r = run({"list"}, nullptr, p[1]);
    EXPECT_EQ(r.signal, SIGPIPE);
    EXPECT_EQ(r.err, "");
    // What goes to standard error is still said first.
    r = run({"set", "user", "MY VAR", "1"}, nullptr, p[1]);
    EXPECT_EQ(r.signal, SIGPIPE);
    EXPECT_EQ(r.err, "Warning: MY VAR not exported to the shell script: not a shell name\n");
    // Even when this run was started with SIGPIPE ignored.
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGPIPE, SIG_IGN);
        dup2(p[1], 1);
        exec_tool({"list"});
    }
    int st = 0;
    waitpid(pid, &st, 0);
    EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGPIPE) << st;
    close(p[1]);
}

TEST_F(Tool, CountsAndWhereAMovedEntryEnded) {
    saved_env path("PATH");
    setenv("PATH", "/usr/bin", 1);
    EXPECT_TRUE(contains(run({"list"}).out, "PATH (1 entry)\n"));
    ASSERT_EQ(run({"path", "add", "user", "/opt/a"}).rc, 0);
    EXPECT_TRUE(contains(run({"list"}).out, "PATH (2 entries)\n"));
    result r = run({"path", "move", "user", "/usr/bin", "99"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Moved /usr/bin to position 1 of the user PATH.\n" + script_line());
}

// The position told is where the listing shows the entry after the move:
// the entries ~/.bashrc and ~/.profile add after the user PATH are no part
// of it, and a repeat of the entry left before its new place is where it
// now takes effect.
TEST_F(Tool, AMovedEntryIsToldWhereTheListingShowsIt) {
    write_text(home() + "/.bashrc", "export PATH=$PATH:/opt/from-rc\n");
    write_text(home() + "/.profile", "PATH=\"$PATH:/opt/from-profile\"\n");
    struct row {
        const char *path, *entry, *index, *position;
    } rows[] = {
        {"/usr/bin:/opt/a", "/usr/bin", "99", "1"},
        {"/usr/bin:/opt/a:/bin", "/bin", "0", "0"},
        {"/usr/bin:/opt/a:/bin", "/opt/a", "2", "2"},
        {"/usr/bin:/bin:/usr/bin", "/usr/bin", "2", "1"},
    };
    for (const row &c : rows) {
        ASSERT_EQ(run({"-q", "set", "user", "PATH", c.path}).rc, 0) << c.path;
        const result r = run({"path", "move", "user", c.entry, c.index});
        EXPECT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(r.out, "Moved " + std::string(c.entry) + " to position " + c.position +
                             " of the user PATH.\n" + script_line())
            << c.path;
    }
    EXPECT_TRUE(contains(run({"list"}).out, "  3  /opt/from-rc  missing  from ~/.bashrc\n"));
}

// The man page describes the program as it is: every command of --help has
// its synopsis line and its entry, and every option of --help is there.
TEST_F(Tool, ManPageMatchesTheProgram) {
    std::string here = __FILE__;
    const std::string man_path =
        here.substr(0, here.rfind("/tests/tool/")) + "/tools/tarnwick-env/tarnwick-env.1";
    const std::string man = read_text(man_path).value_or("");
    ASSERT_FALSE(man.empty()) << man_path;
    auto roff = [](std::string s) {  // "-" is written "\-" in the page
        std::string out;
        for (char c : s) out += c == '-' ? std::string("\\-") : std::string(1, c);
        return out;
    };
    const std::string help = run({"--help"}).out;
    std::istringstream lines(help);
    bool in_commands = false, in_options = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == "Commands:") in_commands = true;
        if (line.rfind("Options", 0) == 0) in_commands = false, in_options = true;
        if (line.empty() || line[0] != ' ') continue;
        std::istringstream words(line);
        std::string first, second;
        words >> first >> second;
        if (in_commands) {
            const bool two = first == "path" || first == "enable";
            const std::string name = two ? first + " " + second : first;
            EXPECT_TRUE(contains(man, ".B tarnwick-env " + name + "\n") ||
                        contains(man, ".B " + name + "\n"))
                << "synopsis of " << name;
            EXPECT_TRUE(contains(man, ".TP\n.B " + name) || contains(man, ", " + name))
                << "entry of " << name;
        } else if (in_options) {
            for (const std::string &w : {first, second}) {
                if (w.rfind("--", 0) != 0) continue;
                std::string option = w.substr(0, w.find('='));
                if (option.back() == ',') option.pop_back();
                EXPECT_TRUE(contains(man, roff(option))) << option;
            }
        }
    }
    for (const char *section : {".SH ENVIRONMENT", ".SH FILES", ".SH LIMITS", ".SH EXIT STATUS",
                                ".SH EXAMPLES", ".SH SEE ALSO"})
        EXPECT_TRUE(contains(man, section)) << section;
}

// The load hint is a line the user pastes: a data directory with a quote
// in its name gives a line a shell runs as it stands.
TEST_F(Tool, TheLoadHintCanBePastedWhateverThePathHolds) {
    const std::string odd = tmp().sub("it's \\ $HOME");
    setenv("XDG_DATA_HOME", odd.c_str(), 1);
    result r = run({"set", "user", "TW_PASTE", "pasted"});
    ASSERT_EQ(r.rc, 0) << r.err;
    const std::string prefix = "Set TW_PASTE in the user store.\nLoad it into a shell with:  ";
    ASSERT_EQ(r.out.rfind(prefix, 0), 0u) << r.out;
    const std::string line = r.out.substr(prefix.size(), r.out.size() - prefix.size() - 1);
    EXPECT_EQ(line, ". '" + tmp().sub("it'\\''s \\ $HOME") + "/Quillmere/exports/user-env.sh'");
    unsetenv("TW_PASTE");
    const auto shell = run_capture({"sh", "-c", line + " && printf %s \"$TW_PASTE\""});
    EXPECT_EQ(shell.first, 0);
    EXPECT_EQ(shell.second, "pasted");
}

// A store that cannot be read or parsed is never silent: list and reach
// warn with the library's message, and get cannot tell any value.
TEST_F(Tool, AStoreThatCannotBeReadIsNeverSilent) {
    ASSERT_EQ(run({"set", "user", "TW_S", "stored"}).rc, 0);
    struct row {
        const char *what;
        void (*spoil)(const std::string &store);
        std::string message;
    } rows[] = {
        {"damaged", [](const std::string &store) { write_text(store, "{\"vars\": [}"); },
         "store file " + store_file() + " cannot be parsed; refusing to overwrite it"},
        {"a directory",
         [](const std::string &store) {
             ASSERT_EQ(unlink(store.c_str()), 0);
             ASSERT_EQ(mkdir(store.c_str(), 0700), 0);
         },
         "cannot read store file " + store_file() + ": Is a directory"},
    };
    for (const row &c : rows) {
        c.spoil(store_file());
        result r = run({"list"});
        EXPECT_EQ(r.rc, 0) << c.what;
        EXPECT_EQ(r.err, "Warning: " + c.message + "\n") << c.what;
        EXPECT_FALSE(contains(r.out, "TW_S")) << c.what;
        EXPECT_EQ(run({"list", "-j"}).err, r.err) << c.what;
        r = run({"reach"});
        EXPECT_EQ(r.rc, 0) << c.what;
        EXPECT_EQ(r.err, "Warning: " + c.message + "\n") << c.what;
        for (const char *name : {"TW_S", "HOME"}) {
            r = run({"get", "user", name});
            EXPECT_EQ(r.rc, 1) << c.what << " " << name;
            EXPECT_EQ(r.err, "tarnwick-env: " + c.message + "\n") << c.what << " " << name;
            EXPECT_EQ(r.out, "");
        }
        rmdir(store_file().c_str());
    }
    unsetenv("TW_S");
}

// Names compare without regard to letter case: set says which stored
// spelling it replaced, del which one it removed.
TEST_F(Tool, SetAndDelNameTheStoredSpelling) {
    ASSERT_EQ(run({"set", "user", "Tw_Case", "1"}).rc, 0);
    const std::string note =
        "Note: names compare without regard to letter case; this replaced the stored Tw_Case\n";
    result r = run({"set", "user", "TW_CASE", "2"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Set TW_CASE in the user store.\n" + script_line());
    EXPECT_EQ(r.err, note);
    EXPECT_EQ(run({"-q", "set", "user", "tw_case", "3"}).err, "");
    EXPECT_EQ(run({"set", "user", "Tw_Case", "4"}).err, "");  // the same spelling
    r = run({"del", "user", "TW_CASE"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Deleted Tw_Case from the user store.\n" + script_line());
    unsetenv("Tw_Case");
}

// A PATH edit starts from the process's PATH, which holds an active virtual
// environment's entries: the tool says when the store keeps one.
TEST_F(Tool, APathEditWarnsOfEntriesOfAnActiveEnvironment) {
    saved_env path("PATH"), venv("VIRTUAL_ENV"), conda("CONDA_PREFIX");
    const std::string venv_dir = tmp().sub("venv"), conda_dir = tmp().sub("my conda");
    setenv("PATH",
           (venv_dir + "/bin:" + venv_dir + "2/bin:" + conda_dir + "/bin:/usr/bin:" + venv_dir +
            "/bin")
               .c_str(),
           1);
    setenv("VIRTUAL_ENV", (venv_dir + "/").c_str(), 1);
    setenv("CONDA_PREFIX", conda_dir.c_str(), 1);
    const std::string venv_warning = "Warning: the stored PATH keeps " + venv_dir +
                                     "/bin from the active environment (VIRTUAL_ENV); remove it "
                                     "with: tarnwick-env path del user " +
                                     venv_dir + "/bin\n";
    const std::string conda_warning =
        "Warning: the stored PATH keeps " + conda_dir +
        "/bin from the active environment (CONDA_PREFIX); remove it with: tarnwick-env path del "
        "user '" +
        conda_dir + "/bin'\n";
    // A PATH that stands on the inherited one keeps no environment's entry.
    result r = run({"path", "add", "USER", "/opt/a"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // One stored whole keeps them: each entry once, the neighbour venv2 not
    // at all, quiet or not.
    r = run({"-q", "path", "move", "user", "/opt/a", "1"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(contains(r.err, venv_warning + conda_warning)) << r.err;
    r = run({"path", "del", "user", venv_dir + "/bin"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err, conda_warning);
    // An empty variable names no environment.
    setenv("CONDA_PREFIX", "", 1);
    EXPECT_EQ(run({"path", "add", "user", "/opt/b"}).err, "");
    // The suggested command does what it says.
    setenv("CONDA_PREFIX", conda_dir.c_str(), 1);
    ASSERT_EQ(run({"path", "del", "user", conda_dir + "/bin"}).rc, 0);
    EXPECT_FALSE(contains(read_text(export_file()).value(), "my conda"));
}

TEST_F(Tool, ListStoredAndAPathTableThatStaysAligned) {
    saved_env path("PATH");
    std::string many = "/p0";
    for (int i = 1; i < 12; ++i) many += ":/p" + std::to_string(i);
    setenv("PATH", many.c_str(), 1);
    setenv("TW_NATIVE_ONLY", "n", 1);
    ASSERT_EQ(run({"set", "user", "TW_STORED", "s"}).rc, 0);
    result r = run({"list", "--stored"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "user scope (linux)\nexport script: " + export_file() +
                         "\n\nVariables (1)\n  TW_STORED=s  [overlay]\n");
    r = run({"list"});
    EXPECT_TRUE(contains(r.out, "TW_NATIVE_ONLY=n  [environ]"));
    // No PATH is stored: every entry is the inherited one's.
    EXPECT_TRUE(contains(r.out, "PATH (12 entries)\n   0  /p0  missing  inherited\n")) << r.out;
    EXPECT_TRUE(
        contains(r.out, "\n   9  /p9  missing  inherited\n  10  /p10  missing  inherited\n"))
        << r.out;
    unsetenv("TW_NATIVE_ONLY");
    unsetenv("TW_STORED");
}

// A stored value whose reference reaches shells and the session as text is
// marked where it is listed, and the warning says it once; the
// environment's own values are not marked.
TEST_F(Tool, ListMarksStoredValuesThatHoldReferences) {
    saved_env path("PATH");
    setenv("TW_NATIVE_REF", "$HOME/n", 1);
    setenv("PATH", "/usr/bin", 1);
    ASSERT_EQ(run({"-q", "set", "user", "TW_GO=$HOME/go", "TW_WIN=%APPDATA%\\x", "TW_PLAIN=/opt",
                   "PATH=$PATH:$HOME/bin"})
                  .rc,
              0);
    result r = run({"list"});
    EXPECT_EQ(r.rc, 0) << r.err;
    for (const std::string &line :
         {"  TW_GO=$HOME/go  [overlay]  (literal $HOME)\n      -> " + home() + "/go\n",
          std::string(
              "  TW_WIN=%APPDATA%\\\\x  [overlay]  (literal %APPDATA%)\n"),  // shown escaped
          std::string("  TW_PLAIN=/opt  [overlay]\n"),
          std::string("  PATH=$PATH:$HOME/bin  [overlay]  (literal $HOME)\n"),
          std::string("  TW_NATIVE_REF=$HOME/n  [environ]\n"),
          std::string("\n  value of TW_GO holds $HOME: shells and the session get it literally\n"),
          std::string("\n  PATH entry holds a reference the export script passes on literally: "
                      "$HOME/bin\n")})
        EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
    r = run({"list", "--stored"});
    EXPECT_TRUE(contains(r.out, "  TW_GO=$HOME/go  [overlay]  (literal $HOME)\n")) << r.out;
    for (const char *n : {"TW_NATIVE_REF", "TW_GO", "TW_WIN", "TW_PLAIN"}) unsetenv(n);
}

// A user-scope change of XDG_DATA_HOME or HOME moves the data directory of
// later programs away from the store; the tool says where the store stays.
TEST_F(Tool, ChangingWhereTheDataDirectoryIsWarns) {
    const std::string elsewhere = tmp().sub("elsewhere");
    const std::string warning =
        " moves the data directory of programs started after this; the "
        "stored variables stay in " +
        data_dir() + "\n";
    result r = run({"set", "user", "xdg_data_home", elsewhere});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err, "Warning: xdg_data_home" + warning);
    EXPECT_EQ(r.out, "Set xdg_data_home in the user store.\n" + script_line());
    EXPECT_TRUE(contains(read_text(export_file()).value(), "export xdg_data_home="));
    EXPECT_FALSE(env_file_exists(elsewhere.c_str()));
    r = run({"-q", "del", "user", "XDG_Data_Home"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err, "Warning: XDG_Data_Home" + warning);
    EXPECT_EQ(run({"set", "user", "HOME", home()}).err, "Warning: HOME" + warning);
    // Neither another name nor the system scope moves it.
    EXPECT_EQ(run({"set", "user", "HOMEDIR", "x"}).err, "");
    EXPECT_EQ(run({"set", "system", "HOME", "/root"}).err, "");
    unsetenv("HOMEDIR");
}

TEST_F(Tool, EnableSessionNeverTakesAnotherLinkAndHonoursAnEmptyConfigHome) {
    setenv("XDG_CONFIG_HOME", "", 1);  // empty counts as unset
    ASSERT_EQ(run({"set", "user", "TW_L", "1"}).rc, 0);
    const std::string dir = home() + "/.config/environment.d";
    const std::string link = dir + "/tarnwick-user-env.conf";
    ASSERT_EQ(env_mkdir_p(dir.c_str()), 0);
    // A link to some other file, there or not, is not "already reads".
    write_text(tmp().sub("other.conf"), "MINE=1\n");
    for (const std::string &other : {tmp().sub("other.conf"), tmp().sub("gone.conf")}) {
        ASSERT_EQ(symlink(other.c_str(), link.c_str()), 0);
        result r = run({"enable", "session"});
        EXPECT_EQ(r.rc, 1) << other;
        EXPECT_EQ(r.err, "tarnwick-env: " + link + " exists and is not a link to " +
                             session_file() + "; not replacing it\n");
        EXPECT_EQ(r.out, "");
        char target[4096];
        ssize_t n = readlink(link.c_str(), target, sizeof target);
        EXPECT_EQ(std::string(target, static_cast<size_t>(n > 0 ? n : 0)), other);
        ASSERT_EQ(unlink(link.c_str()), 0);
    }
    result r = run({"enable", "session"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Linked " + link + " -> " + session_file() +
                         ".\nLog in again for the desktop session to see it.\n");
    unsetenv("TW_L");
}

// With no user store at all, every variable of the backup would be added;
// restore --dry-run -j prints the library's document as diff -j does.
TEST_F(Tool, DiffWithNoUserStoreAndTheDryRunDocument) {
    ASSERT_EQ(run({"set", "user", "TW_ONE", "1"}).rc, 0);
    ASSERT_EQ(run({"set", "user", "TW_TWO", "2"}).rc, 0);
    ASSERT_EQ(run({"set", "user", "TW_THREE", "3"}).rc, 0);
    rapidjson::Document d;
    d.Parse(run({"backups", "-j"}).out.c_str());
    const std::string backup = d[0]["path"].GetString();  // TW_ONE and TW_TWO
    ASSERT_EQ(unlink(store_file().c_str()), 0);
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             {"diff", backup}, {"restore", "--dry-run", backup}}) {
        result r = run(args);
        EXPECT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(r.out, "+ TW_ONE=1\n+ TW_TWO=2\n") << args[0];
    }
    const std::string document = run({"diff", "-j", backup}).out;
    EXPECT_EQ(document.rfind("{\"backup\":", 0), 0u) << document;
    result r = run({"restore", "--dry-run", "-j", backup});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, document);
    EXPECT_EQ(run({"-j", "--dry-run", "restore", backup}).out, document);
    EXPECT_FALSE(env_file_exists(store_file().c_str()));
    for (const char *n : {"TW_ONE", "TW_TWO", "TW_THREE"}) unsetenv(n);
}

// On a fresh home, before any change, the link made points at a file that
// exists: the session file (and the export script) are written first.
TEST_F(Tool, EnableSessionOnAFreshHomeLeavesNoDanglingLink) {
    ASSERT_EQ(env_file_exists(session_file().c_str()), 0);
    const std::string link = home() + "/.config/environment.d/tarnwick-user-env.conf";
    result r = run({"enable", "session"});
    EXPECT_EQ(r.rc, 0) << r.err;
    struct stat st;
    EXPECT_EQ(stat(link.c_str(), &st), 0) << "the link dangles";
    EXPECT_EQ(env_file_exists(export_file().c_str()), 1);
    EXPECT_EQ(env_file_exists(store_file().c_str()), 0);  // nothing was stored
    EXPECT_TRUE(backup_names().empty());
}

// reach says what loading the exports takes from PATH, and that a system
// script in a private data directory reaches no other user.
TEST_F(Tool, ReachShowsDroppedEntriesAndPrivateSystemFiles) {
    const std::string hook = run({"hook"}).out;
    write_text(home() + "/.profile", "PATH=\"$HOME/.local/bin:$PATH\"\n" + hook);
    ASSERT_EQ(run({"set", "user", "PATH", "/usr/bin:/bin"}).rc, 0);
    result r = run({"reach"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "  login-sh    loads them at " + home() +
                                    "/.profile:2\n              drops from PATH: " + home() +
                                    "/.local/bin\n"))
        << r.out;
    EXPECT_FALSE(contains(r.out, "Other users cannot read"));

    ASSERT_EQ(run({"set", "system", "TW_S", "1"}).rc, 0);
    r = run({"reach", "system"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(contains(r.out,
                         "Who loads the system exports\nOther users cannot read these "
                         "files: their shells will not load them.\n"))
        << r.out;
}

// "help" and "help COMMAND" print what --help prints, as git takes them.
TEST_F(Tool, HelpAsACommand) {
    EXPECT_EQ(run({"help"}).out, run({"--help"}).out);
    result r = run({"help", "set"});
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, run({"set", "--help"}).out);
    r = run({"help", "sett"});
    EXPECT_EQ(r.rc, 2);
    EXPECT_EQ(r.err,
              "tarnwick-env: unknown command 'sett'; did you mean 'set'?\nTry 'tarnwick-env "
              "--help'.\n");
}

namespace {

// The names and values a .env text sets, as the library reads it; a
// single pair ("error", message) when it does not read.
std::vector<std::pair<std::string, std::string>> dotenv_values(const std::string &text) {
    char *changes = env_dotenv_changes(text.c_str());
    if (changes == nullptr) return {{"error", env_last_error()}};
    rapidjson::Document d;
    d.Parse(changes);
    env_free_string(changes);
    std::vector<std::pair<std::string, std::string>> values;
    for (const auto &e : d.GetArray())
        values.emplace_back(std::string(e["name"].GetString(), e["name"].GetStringLength()),
                            std::string(e["value"].GetString(), e["value"].GetStringLength()));
    return values;
}

}  // namespace

// export prints the store alone, in the store's order and spelling: a name
// the process has too comes where the store has it, spelt as stored, with
// the stored value.  What a format cannot carry is a comment.
TEST_F(Tool, ExportPrintsTheStoreAloneInThreeFormats) {
    setenv("tw_native", "from the process", 1);
    ASSERT_EQ(run({"-q", "set", "user", "TW_Z=z", "TW_NATIVE=stored", "#TW_HASH=1", "UID=5"}).rc,
              0);
    const std::string dotenv =
        "TW_Z=\"z\"\nTW_NATIVE=\"stored\"\n# left out, a .env line cannot hold this name: "
        "#TW_HASH\nUID=\"5\"\n";
    struct row {
        std::vector<std::string> args;
        std::string out;
    } rows[] = {
        {{"export"}, dotenv},
        {{"export", "USER", "--format=dotenv"}, dotenv},
        {{"export", "--format=sh"},
         "export TW_Z='z'\nexport TW_NATIVE='stored'\n"
         "# #TW_HASH not exported to the shell script: not a shell name\n"
         "# UID not exported to the shell script: a name the shell owns\n"},
        {{"--format=json", "export"},
         "{\"scope\":\"user\",\"vars\":[{\"name\":\"TW_Z\",\"value\":\"z\"},{\"name\":"
         "\"TW_NATIVE\",\"value\":\"stored\"},{\"name\":\"#TW_HASH\",\"value\":\"1\"},{\"name\":"
         "\"UID\",\"value\":\"5\"}]}\n"},
        {{"export", "system"}, ""},
        {{"export", "system", "--format=json"}, "{\"scope\":\"system\",\"vars\":[]}\n"},
    };
    for (const row &c : rows) {
        const result r = run(c.args);
        EXPECT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, c.out) << c.args.back();
    }
    // No list could be the store when it cannot be read.
    write_text(store_file(), "{\"vars\": [}");
    expect_failures({{{"export"},
                      "tarnwick-env: store file " + store_file() +
                          " cannot be parsed; refusing to overwrite it\n"}});
    for (const char *n : {"tw_native", "TW_Z", "TW_NATIVE", "#TW_HASH", "UID"}) unsetenv(n);
}

// Every value the store can hold comes back byte for byte: from the .env
// text through the library's reader, from the JSON document, and the sh
// lines are the export script's.
TEST_F(Tool, ExportedValuesReadBackByteForByte) {
    std::vector<std::string> args{"-q", "set", "user"};
    for (const auto &v : hostile_values()) args.push_back(v.first + "=" + v.second);
    ASSERT_EQ(run(args).rc, 0);
    EXPECT_EQ(dotenv_values(run({"export"}).out), hostile_values());

    rapidjson::Document d;
    const std::string json = run({"export", "--format=json"}).out;
    d.Parse(json.c_str(), json.size());
    ASSERT_FALSE(d.HasParseError()) << json;
    std::vector<std::pair<std::string, std::string>> from_json;
    for (const auto &v : d["vars"].GetArray())
        from_json.emplace_back(v["name"].GetString(),
                               std::string(v["value"].GetString(), v["value"].GetStringLength()));
    EXPECT_EQ(from_json, hostile_values());

    const std::string script = read_text(export_file()).value();
    EXPECT_EQ(run({"export", "--format=sh"}).out, script.substr(script.find("\nexport ") + 1));
    // A PATH holding the inherited PATH, and bytes that are not UTF-8.
    saved_env path("PATH");
    ASSERT_EQ(run({"-q", "set", "user", "PATH=$PATH:/opt/\xFF:${PATH}:/b"}).rc, 0);
    const std::string with_path = read_text(export_file()).value();
    EXPECT_TRUE(contains(with_path,
                         "export PATH=\"${__tarnwick_inherited:+$__tarnwick_inherited:}\"'/opt/'"
                         "\"$(command -p printf '\\377')\"\"${__tarnwick_inherited:+:$__tarnwick_"
                         "inherited}\"':/b'\n"))
        << with_path;
    EXPECT_EQ(run({"export", "--format=sh"}).out,
              with_path.substr(with_path.find("\nexport ") + 1));
    for (const auto &v : hostile_values()) unsetenv(v.first.c_str());
}

// import sets what a .env file assigns as one change (one backup); its dry
// run shows the changes as diff does and writes nothing; a file that does
// not read, or a set the library refuses, writes nothing.
TEST_F(Tool, ImportAndItsDryRun) {
    ASSERT_EQ(run({"-q", "set", "user", "TW_OLD=old"}).rc, 0);
    const std::string file = tmp().sub("my.env");
    write_text(file, "# mine\nTW_OLD=\"new\\nline\"\nexport TW_NEW=1\nTW_SQ='$HOME'\n");
    result r = run({"import", "--dry-run", file});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "~ TW_OLD=new\\nline (was old)\n+ TW_NEW=1\n+ TW_SQ=$HOME\n");
    EXPECT_EQ(backup_names().size(), 1u);

    r = run({"import", file});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Imported 3 variables into the user store.\n" + script_line());
    EXPECT_EQ(backup_names().size(), 2u);
    EXPECT_EQ(run({"get", "user", "TW_OLD"}).out, "new\nline\n");
    EXPECT_EQ(run({"get", "user", "TW_SQ"}).out, "$HOME\n");
    EXPECT_EQ(run({"import", "--dry-run", file}).out, "No changes.\n");
    // Importing it again changes nothing, and writes nothing.
    r = run({"import", file});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Imported 0 variables; nothing changed.\n");
    EXPECT_EQ(backup_names().size(), 2u);

    const std::string in = "TW_S=from stdin\n";
    r = run({"import", "SYSTEM", "-"}, &in);
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Imported 1 variable into the SYSTEM store.\n" + script_line("system"));
    const std::string empty = "# nothing\n";
    r = run({"import", "-"}, &empty);
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Imported 0 variables; nothing changed.\n");

    const std::string store = read_text(store_file()).value();
    const size_t backups = backup_names().size();
    write_text(tmp().sub("bad.env"), "TW_A=1\nTW_B\n");
    write_text(tmp().sub("refused.env"), "TW_A=1\nPATH=\n");
    expect_failures({
        {{"import", tmp().sub("bad.env")},
         "tarnwick-env: " + tmp().sub("bad.env") +
             ": line 2: 'TW_B' has no '=' (a name alone is not a value)\n"},
        {{"import", "--dry-run", tmp().sub("refused.env")},
         "tarnwick-env: change 2: refused: PATH would have no entries \xE2\x80\x94 an empty PATH "
         "bricks shells\n"},
        {{"import", tmp().sub("refused.env")},
         "tarnwick-env: change 2: refused: PATH would have no entries \xE2\x80\x94 an empty PATH "
         "bricks shells\n"},
        {{"import", tmp().sub("none.env")},
         "tarnwick-env: cannot read " + tmp().sub("none.env") + ": No such file or directory\n"},
        {{"import", tmp().path()},
         "tarnwick-env: cannot read " + tmp().path() + ": Is a directory\n"},
    });
    EXPECT_EQ(read_text(store_file()), store);
    EXPECT_EQ(backup_names().size(), backups);
    r = run({"import", "sytem", file});
    EXPECT_EQ(r.rc, 2);
    EXPECT_EQ(r.err.rfind("tarnwick-env: scope must be 'user' or 'system', not 'sytem'", 0), 0u);
    for (const char *n : {"TW_OLD", "TW_NEW", "TW_SQ", "TW_S"}) unsetenv(n);
}

// import reads .env files as people write them: a byte-order mark, CRLF,
// blanks around '=', a comment right after a closing quote, a name only a
// shell refuses (imported, with the warning set gives).  Each refusal names
// the file and the line, quotes the line (escaped), and writes nothing.
TEST_F(Tool, ImportReadsDotenvFilesAsPeopleWriteThem) {
    const std::string file = tmp().sub("app.env");
    write_text(file,
               "\xef\xbb\xbf# app\r\nTW_HOST = example.org\r\nTW_PORT='8080'# web\r\n"
               "TW-MODE=\"dev\" # mode\r\n");
    result r = run({"import", file});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Imported 3 variables into the user store.\n" + script_line());
    EXPECT_TRUE(contains(r.err, "Warning: TW-MODE ")) << r.err;
    EXPECT_EQ(run({"export"}).out, "TW_HOST=\"example.org\"\nTW_PORT=\"8080\"\nTW-MODE=\"dev\"\n");

    const std::string store = read_text(store_file()).value();
    const size_t backups = backup_names().size();
    std::string eight;
    for (int i = 1; i <= 8; ++i)
        eight += "TW_L" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    struct row {
        std::string text, message;
    } rows[] = {
        {eight + "export TW_L1\n", "line 9: expected NAME=VALUE: 'export TW_L1'"},
        {"TW_X\n", "line 1: 'TW_X' has no '=' (a name alone is not a value)"},
        {"tw_proxy=1\nTW_PROXY=2\n",
         "line 2: TW_PROXY and tw_proxy (line 1) are one variable here: names compare without "
         "regard to letter case"},
        // Control bytes escaped, a backslash shown as it was typed.
        {"TW_Q=\"\x1b[31m\n", "line 1: unterminated quote: 'TW_Q=\"\\x1B[31m'"},
        {"TW_Q=\"a\\\"\n", "line 1: unterminated quote: 'TW_Q=\"a\\\"'"},
    };
    for (const row &c : rows) {
        write_text(file, c.text);
        r = run({"import", file});
        EXPECT_EQ(r.rc, 1) << c.message;
        EXPECT_EQ(r.err, "tarnwick-env: " + file + ": " + c.message + "\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(read_text(store_file()), store);
    EXPECT_EQ(backup_names().size(), backups);
    for (const char *n : {"TW_HOST", "TW_PORT", "TW-MODE"}) unsetenv(n);
}

// The library's own files: the session file reads back to the values it
// carries ($$ as $), and the export script is named for what it is.
TEST_F(Tool, ImportOfTheLibrarysOwnFiles) {
    ASSERT_EQ(run({"-q", "set", "user", "TW_COST=$5 and $$ ${X}", "TW_Q=say \"hi\" \\o/ 'q'",
                   "TW_LINES=a\nb"})
                  .rc,
              0);
    result r = run({"import", "system", session_file()});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(run({"export", "system"}).out, run({"export"}).out);

    const size_t backups = backup_names().size();
    expect_failures({{{"import", "system", export_file()},
                      "tarnwick-env: " + export_file() +
                          ": this is an export script; use: tarnwick-env restore or export "
                          "--format=dotenv\n"}});
    EXPECT_EQ(backup_names().size(), backups);
    for (const char *n : {"TW_COST", "TW_Q", "TW_LINES"}) unsetenv(n);
}

// What export prints, import reads back to the same store, whatever the
// values hold.
TEST_F(Tool, ExportThenImportGivesTheSameStore) {
    std::vector<std::string> args{"-q", "set", "user"};
    for (const auto &v : hostile_values()) args.push_back(v.first + "=" + v.second);
    ASSERT_EQ(run(args).rc, 0);
    const std::string exported = run({"export"}).out;
    result r = run({"-q", "import", "system", "-"}, &exported);
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(run({"export", "system"}).out, exported);
    const std::string json = run({"export", "--format=json"}).out;
    EXPECT_EQ(run({"export", "system", "--format=json"}).out,
              "{\"scope\":\"system\"" + json.substr(json.find(',')));
    for (const auto &v : hostile_values()) unsetenv(v.first.c_str());
}

// edit runs the user's editor (through sh, so one given with arguments
// works) on a private copy of the store as export prints it, then applies
// what the edited text changes as one change: on a terminal after asking,
// or offering another edit when the text does not read or the library
// refuses an edit; without one at once, or failing with nothing written.
// The temporary file is gone whatever happens.
TEST_F(Tool, EditInTheUsersEditor) {
    saved_env visual("VISUAL"), editor("EDITOR"), tmpdir("TMPDIR");
    const std::string temp = tmp().sub("tmp"), seen = tmp().sub("seen");
    ASSERT_EQ(mkdir(temp.c_str(), 0700), 0);
    setenv("TMPDIR", temp.c_str(), 1);
    setenv("NO_COLOR", "1", 1);
    // Each editor is a script run as "sh SCRIPT", after it records the text
    // it was given and the file's mode.
    auto script = [&](const std::string &name, const std::string &body) {
        write_text(tmp().sub(name),
                   "cat \"$1\" > " + seen + "; stat -c %a \"$1\" >> " + seen + "\n" + body + "\n");
        return "sh " + tmp().sub(name);
    };
    const std::string changes =
        script("changes",
               "sed -i -e 's/^TW_A=.*/TW_A=\"changed\"/' -e '/^TW_B=/d' \"$1\"\n"
               "echo 'TW_C=\"new\"' >> \"$1\"");
    // The first run leaves a line that does not read; the second mends it,
    // so it must be given the text the first left.
    const std::string twice = script("twice",
                                     "if grep -q '^broken$' \"$1\"; then\n"
                                     "  sed -i 's/^broken$/TW_D=\"fixed\"/' \"$1\"\n"
                                     "else echo broken >> \"$1\"; fi");
    const std::string no_path = script("no_path", "sed -i '/^PATH=/d' \"$1\"");
    const std::string changed_lines[] = {"~ TW_A=changed (was 1)\n", "- TW_B (was 2)\n",
                                         "+ TW_C=new\n"};
    struct row {
        const char *what;
        std::string editor;
        std::vector<std::string> args;
        bool terminal;
        std::string input;
        int rc;
        std::vector<std::string> said;  // on standard output and error
        std::string store;              // export after it; "" the same as before
        std::string kept = "";          // what the last editor run found after the variables
    } rows[] = {
        {"applied without a terminal",
         changes,
         {"edit"},
         false,
         "",
         0,
         {changed_lines[0], changed_lines[1], changed_lines[2],
          "Applied 3 changes to the user store.\n" + script_line()},
         "TW_A=\"changed\"\nPATH=\"/usr/bin:/bin\"\nTW_C=\"new\"\n"},
        {"applied when the user says so",
         changes,
         {"edit", "user"},
         true,
         "y\n",
         0,
         {changed_lines[0], "Apply 3 changes? [y/N]", "Applied 3 changes"},
         "TW_A=\"changed\"\nPATH=\"/usr/bin:/bin\"\nTW_C=\"new\"\n"},
        {"declined",
         changes,
         {"edit"},
         true,
         "n\n",
         1,
         {changed_lines[2], "Apply 3 changes? [y/N]",
          "tarnwick-env: not applied; nothing changed\n"},
         ""},
        // Enter or the end of input declines; at the end of input the tool
        // ends the question's line itself.
        // (Input typed ahead is echoed before the question.)
        {"Enter declines",
         changes,
         {"edit"},
         true,
         "\n",
         1,
         {"Apply 3 changes? [y/N] tarnwick-env: not applied; nothing changed\n"},
         ""},
        {"the end of input declines",
         changes,
         {"edit"},
         true,
         "\x04",
         1,
         {"Apply 3 changes? [y/N] \ntarnwick-env: not applied; nothing changed\n"},
         ""},
        {"two spellings of one name",
         script("respelt", "echo 'tw_a=\"x\"' >> \"$1\""),
         {"edit"},
         false,
         "",
         1,
         {"tarnwick-env: the edited text: line 7: tw_a and TW_A (line 4) are one variable here: "
          "names compare without regard to letter case\ntarnwick-env: nothing changed\n"},
         ""},
        {"-y asks nothing",
         changes,
         {"edit", "-y"},
         true,
         "",
         0,
         {"Applied 3 changes to the user store.\n"},
         "TW_A=\"changed\"\nPATH=\"/usr/bin:/bin\"\nTW_C=\"new\"\n"},
        {"no change", "true", {"edit"}, true, "", 0, {"No changes.\n"}, ""},
        {"a text that does not read, then another edit",
         twice,
         {"edit"},
         true,
         "\ny\n",
         0,
         {"tarnwick-env: the edited text: line 7: 'broken' has no '=' (a name alone is not a "
          "value)\nEdit again (your text is kept)? [Y/n]",
          "+ TW_D=fixed\n", "Apply 1 change? [y/N]", "Applied 1 change to the user store.\n"},
         "TW_A=\"1\"\nTW_B=\"2\"\nPATH=\"/usr/bin:/bin\"\nTW_D=\"fixed\"\n",
         "broken\n"},
        {"a text that does not read, no terminal",
         twice,
         {"edit"},
         false,
         "",
         1,
         {"tarnwick-env: the edited text: line 7: 'broken' has no '=' (a name alone is not a "
          "value)\ntarnwick-env: nothing changed\n"},
         ""},
        {"a refused edit, not edited again",
         no_path,
         {"edit"},
         true,
         "n\n",
         1,
         {"tarnwick-env: change 1: refused: 'PATH' is a protected name",
          "Edit again (your text is kept)? [Y/n]", "tarnwick-env: nothing changed\n"},
         ""},
        {"a refused edit, no terminal",
         no_path,
         {"edit"},
         false,
         "",
         1,
         {"tarnwick-env: change 1: refused: 'PATH' is a protected name",
          "bricks shells\ntarnwick-env: nothing changed\n"},
         ""},
        {"an editor that fails",
         "false",
         {"edit"},
         true,
         "",
         1,
         {"tarnwick-env: the editor 'false' exited with status 1; nothing changed\n"},
         ""},
    };
    for (const row &c : rows) {
        unlink(store_file().c_str());
        unlink(seen.c_str());
        ASSERT_EQ(run({"-q", "set", "user", "TW_A=1", "TW_B=2", "PATH=/usr/bin:/bin"}).rc, 0);
        const std::string before = run({"export"}).out;
        setenv("EDITOR", c.editor.c_str(), 1);
        const std::string none;
        const result r = c.terminal ? run_on_terminal(c.args, c.input) : run(c.args, &none);
        EXPECT_EQ(r.rc, c.rc) << c.what << "\n" << r.out << r.err;
        for (const std::string &s : c.said)
            EXPECT_TRUE(contains(r.out + r.err, s)) << c.what << ": " << s << "\n"
                                                    << r.out << r.err;
        EXPECT_EQ(run({"export"}).out, c.store.empty() ? before : c.store) << c.what;
        EXPECT_TRUE(dir_names(temp).empty()) << c.what;
        if (c.editor != "true" && c.editor != "false") {
            EXPECT_EQ(read_text(seen), edit_header() + before + c.kept + "600\n") << c.what;
        }
    }
    unsetenv("TW_A"), unsetenv("TW_B"), unsetenv("TW_C"), unsetenv("TW_D");
}

// $VISUAL comes before $EDITOR; a store that cannot be read is never
// edited; a signal that ends the tool while it waits still removes the
// temporary file.
TEST_F(Tool, EditPrefersVisualAndNeverLeavesItsFile) {
    saved_env visual("VISUAL"), editor("EDITOR"), tmpdir("TMPDIR");
    const std::string temp = tmp().sub("tmp");
    ASSERT_EQ(mkdir(temp.c_str(), 0700), 0);
    setenv("TMPDIR", temp.c_str(), 1);
    write_text(tmp().sub("add"), "echo 'TW_V=\"visual\"' >> \"$1\"\n");
    setenv("VISUAL", ("sh " + tmp().sub("add")).c_str(), 1);
    setenv("EDITOR", "false", 1);
    const std::string no_input;
    result r = run({"edit", "-q"}, &no_input);
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(run({"get", "user", "TW_V"}).out, "visual\n");

    write_text(store_file(), "{\"vars\": [}");
    expect_failures({{{"edit"},
                      "tarnwick-env: store file " + store_file() +
                          " cannot be parsed; refusing to overwrite it\n"}});
    ASSERT_EQ(unlink(store_file().c_str()), 0);

    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) exec_tool({"edit"});
    std::string said;
    char buf[256];
    ssize_t n;
    while (!contains(said, "[y/N]") && (n = read(master, buf, sizeof buf)) > 0)
        said.append(buf, static_cast<size_t>(n));
    EXPECT_FALSE(dir_names(temp).empty()) << said;
    kill(pid, SIGTERM);
    int st = 0;
    waitpid(pid, &st, 0);
    close(master);
    EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGTERM) << st;
    EXPECT_TRUE(dir_names(temp).empty());
    unsetenv("TW_V");
}

// A stored name that a .env line cannot hold (one with a blank, one that
// starts with '#') is a comment in the text and stays in the store whatever
// the edit; a name only a shell refuses is a line like any other.
TEST_F(Tool, EditLeavesWhatTheTextCannotHold) {
    saved_env visual("VISUAL"), editor("EDITOR");
    unsetenv("VISUAL");
    ASSERT_EQ(run({"-q", "set", "user", "TW A=1", "#TW_B=2", "my.var=3", "TW_C=4"}).rc, 0);
    const std::string stored = run({"export", "--format=json"}).out;
    const std::string none;
    setenv("EDITOR", "true", 1);
    result r = run({"edit"}, &none);
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "No changes.\n");
    EXPECT_EQ(run({"export", "--format=json"}).out, stored);

    const std::string seen = tmp().sub("seen");
    write_text(tmp().sub("drop"), "cp \"$1\" " + seen + "; sed -i '/^my.var=/d' \"$1\"\n");
    setenv("EDITOR", ("sh " + tmp().sub("drop")).c_str(), 1);
    r = run({"-q", "edit"}, &none);
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(read_text(seen), edit_header() +
                                   "# left out, a .env line cannot hold this name: TW A\n"
                                   "# left out, a .env line cannot hold this name: #TW_B\n"
                                   "my.var=\"3\"\nTW_C=\"4\"\n");
    EXPECT_EQ(run({"export", "--format=json"}).out,
              "{\"scope\":\"user\",\"vars\":[{\"name\":\"TW A\",\"value\":\"1\"},{\"name\":"
              "\"#TW_B\",\"value\":\"2\"},{\"name\":\"TW_C\",\"value\":\"4\"}]}\n");
    for (const char *n : {"TW A", "#TW_B", "my.var", "TW_C"}) unsetenv(n);
}

// path clean removes, as one change, every entry of the scope's own PATH
// that is no existing directory and every later repeat of one that is,
// leaving each first occurrence where it stands; --dry-run says the same
// and writes nothing.
TEST_F(Tool, PathCleanKeepsEachFirstOccurrenceInItsPlace) {
    saved_env path("PATH");
    const std::string whole_path_note =
        "Note: this stores the whole PATH; entries that login shells add to PATH later will no "
        "longer be inherited\n";
    // a, b and c exist, m does not; "." is a relative entry that exists.
    auto real = [&](const std::string &e) { return e.size() == 1 && e != "." ? tmp().sub(e) : e; };
    auto joined = [&](const std::vector<std::string> &entries) {
        std::string text;
        for (size_t i = 0; i < entries.size(); ++i) text += (i == 0 ? "" : ":") + real(entries[i]);
        return text;
    };
    for (const char *dir : {"a", "b", "c"}) ASSERT_EQ(mkdir(real(dir).c_str(), 0700), 0);
    write_text(home() + "/.bashrc", "export PATH=$PATH:" + real("m") + "\n");  // not its own PATH
    struct removal {
        int index;
        const char *entry, *why;
    };
    struct row {
        std::vector<std::string> path;
        std::vector<removal> removed;
        std::vector<std::string> left;  // the stored PATH after
        std::string note = "";
    } rows[] = {
        {{"a", "m", "b", "a", "m", "b", "a"},
         {{1, "m", "missing"},
          {3, "a", "repeat"},
          {4, "m", "missing"},
          {5, "b", "repeat"},
          {6, "a", "repeat"}},
         {"a", "b"}},
        {{"a", "b", "a", "m", "b"},
         {{2, "a", "repeat"}, {3, "m", "missing"}, {4, "b", "repeat"}},
         {"a", "b"}},
        // A first occurrence goes back where it stands once the repeats
        // before it are gone, and the missing entries still there.
        {{"a", "a", "b", "b", "c"}, {{1, "a", "repeat"}, {3, "b", "repeat"}}, {"a", "b", "c"}},
        {{"m", "a", "b", "b"}, {{0, "m", "missing"}, {3, "b", "repeat"}}, {"a", "b"}},
        // Nothing but one entry and its repeats: the PATH never runs empty.
        {{"a", "a", "a"}, {{1, "a", "repeat"}, {2, "a", "repeat"}}, {"a"}},
        {{"a", "", "a"},
         {{2, "a", "repeat"}},
         {"a", ""},
         "Note: the empty entry stays (it means the current directory); only setting PATH removes "
         "it\n"},
        {{".", "a", ".", "m"},
         {{3, "m", "missing"}},
         {".", "a", "."},
         "Note: . stays: it is no absolute path, so whether it names a directory cannot be "
         "judged\n"},
    };
    for (const row &c : rows) {
        const std::string text = joined(c.path);
        std::string lines;
        for (const removal &r : c.removed)
            lines += "  " + std::to_string(r.index) + "  " + real(r.entry) + "  " + r.why +
                     "  inherited\n";
        const std::string count = std::to_string(c.removed.size()) +
                                  (c.removed.size() == 1 ? " entry" : " entries") +
                                  " from the user PATH:\n";
        // No PATH stored: every entry is inherited, and --all cleans them,
        // storing the whole PATH.
        unlink(store_file().c_str());
        setenv("PATH", text.c_str(), 1);
        result r = run({"path", "clean", "user", "--dry-run", "--all"});
        EXPECT_EQ(r.rc, 0) << text << ": " << r.err;
        EXPECT_EQ(r.out, "Would remove " + count + lines) << text;
        EXPECT_EQ(r.err, c.note + whole_path_note) << text;
        EXPECT_FALSE(env_file_exists(store_file().c_str())) << text;
        const size_t backups = backup_names().size();
        r = run({"path", "clean", "--all", "user"});
        EXPECT_EQ(r.rc, 0) << text << ": " << r.err;
        EXPECT_EQ(r.out, "Removed " + count + lines + script_line()) << text;
        EXPECT_EQ(backup_names().size(), backups + 1) << text;
        EXPECT_EQ(run({"get", "user", "PATH"}).out, joined(c.left) + "\n") << text;
        EXPECT_EQ(run({"path", "clean", "user"}).out, "Nothing to remove from the user PATH.\n");
    }
    // A PATH with no existing directory would be left with no entry.
    unlink(store_file().c_str());
    setenv("PATH", real("m").c_str(), 1);
    const std::string refused =
        "tarnwick-env: change 1: refused: PATH would have no entries \xE2\x80\x94 an empty PATH "
        "bricks shells\n";
    expect_failures({{{"path", "clean", "user", "--dry-run", "--all"}, refused},
                     {{"path", "clean", "user", "--all"}, refused}});
    EXPECT_FALSE(env_file_exists(store_file().c_str()));
}

// The dotenv that export prints reads back in python-dotenv (without
// interpolation) to the stored values: quotes, blanks, '#', '$', line feeds.
TEST_F(Tool, ExportedDotenvReadsBackInPythonDotenv) {
    if (!python_dotenv_available()) GTEST_SKIP() << "python-dotenv is not installed";
    const std::vector<std::pair<std::string, std::string>> stored = {
        {"TW_PLAIN", "value"},
        {"TW_BLANKS", "  two  words "},
        {"TW_QUOTES", "it's \"q\""},
        {"TW_HASH", "a #b #"},
        {"TW_DOLLAR", "$HOME/go ${X}"},
        {"TW_LINES", "one\ntwo\n"},
        {"TW_EMPTY", ""},
        {"TW_TAB", "a\tb"},
    };
    std::vector<std::string> args{"-q", "set", "user"};
    for (const auto &[name, value] : stored) args.push_back(name + "=" + value);
    ASSERT_EQ(run(args).rc, 0);
    const auto judged = python_dotenv_values({run({"export"}).out});
    ASSERT_EQ(judged.size(), 1u);
    EXPECT_EQ(judged[0], stored);
    for (const auto &kv : stored) unsetenv(kv.first.c_str());
}

// Commands that take many words or lines are one change each and cost about
// what one set costs over the same store, not one scan of it per word.
TEST_F(Tool, ManyWordsCostAboutOneChange) {
    std::string lines, assignments_text;
    for (int i = 0; i < 10000; ++i) lines += "TW_V" + std::to_string(i) + "=v\n";
    const std::string store_env = tmp().sub("store.env"), import_env = tmp().sub("import.env");
    write_text(store_env, lines);
    ASSERT_EQ(run({"-q", "import", store_env}).rc, 0);
    std::vector<std::string> sets{"-q", "set", "user"}, dels{"-q", "del", "user"};
    for (int i = 0; i < 8000; ++i) {
        sets.push_back("TW_S" + std::to_string(i) + "=s");
        dels.push_back("TW_S" + std::to_string(i));
    }
    std::string changed;
    for (int i = 0; i < 10000; ++i) changed += "TW_V" + std::to_string(i) + "=w\n";
    write_text(import_env, changed);
    auto timed = [&](const std::vector<std::string> &args) {
        const auto start = std::chrono::steady_clock::now();
        const result r = run(args);
        EXPECT_EQ(r.rc, 0) << args[1] << ": " << r.err;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // The best of three, so that one slow fsync does not set the bar.
    double one = 1e9;
    for (int i = 0; i < 3; ++i)
        one = std::min(one, timed({"-q", "set", "user", "TW_ONE", std::to_string(i)}));
    // Bounds well above the 3 times measured in bench/, and well below what
    // a scan per word costs (over 20 times).
    const double set_many = timed(sets), del_many = timed(dels),
                 import_all = timed({"-q", "import", import_env});
    EXPECT_LT(set_many, 8 * one) << set_many << " s against " << one << " s";
    EXPECT_LT(del_many, 8 * one) << del_many << " s against " << one << " s";
    EXPECT_LT(import_all, 8 * one) << import_all << " s against " << one << " s";
    EXPECT_EQ(run({"get", "user", "TW_V9999"}).out, "w\n");
    EXPECT_EQ(run({"get", "user", "TW_S0"}).rc, 1);
}

// --dry-run with every command that changes a store: the preview import
// --dry-run prints, from the same edits, and nothing written.
TEST_F(Tool, DryRunOfEveryChange) {
    saved_env path("PATH");
    setenv("PATH", "/usr/bin:/bin", 1);
    ASSERT_EQ(run({"-q", "set", "user", "TW_A=1", "TW_B=2", "PATH=/usr/bin:/bin"}).rc, 0);
    const std::string store = read_text(store_file()).value();
    const size_t backups = backup_names().size();
    struct row {
        std::vector<std::string> args;
        std::string out;
    } rows[] = {
        {{"set", "--dry-run", "user", "TW_A", "9"}, "~ TW_A=9 (was 1)\n"},
        {{"set", "user", "TW_A", "1", "--dry-run"}, "No changes.\n"},
        {{"--dry-run", "set", "user", "TW_C=3", "TW_A=0"}, "~ TW_A=0 (was 1)\n+ TW_C=3\n"},
        {{"del", "user", "TW_A", "tw_b", "--dry-run"}, "- TW_A (was 1)\n- TW_B (was 2)\n"},
        {{"path", "add", "user", "/opt/x", "0", "--dry-run"},
         "~ PATH=/opt/x:/usr/bin:/bin (was /usr/bin:/bin)\n"},
        {{"path", "del", "--dry-run", "user", "/bin"}, "~ PATH=/usr/bin (was /usr/bin:/bin)\n"},
        {{"path", "move", "user", "/bin", "0", "--dry-run"},
         "~ PATH=/bin:/usr/bin (was /usr/bin:/bin)\n"},
    };
    for (const row &c : rows) {
        const result r = run(c.args);
        EXPECT_EQ(r.rc, 0) << c.args[0] << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args[0];
    }
    // The library's checks, in the words import --dry-run gives them.
    expect_failures({
        {{"set", "--dry-run", "user", "PATH", ""},
         "tarnwick-env: change 1: refused: PATH would have no entries \xE2\x80\x94 an empty PATH "
         "bricks shells\n"},
        {{"del", "--dry-run", "user", "TW_NONE"},
         "tarnwick-env: change 1: variable 'TW_NONE' not found in user store\n"},
        {{"path", "del", "--dry-run", "user", "/nowhere"},
         "tarnwick-env: change 1: PATH entry not found: '/nowhere'\n"},
    });
    EXPECT_EQ(read_text(store_file()), store);
    EXPECT_EQ(backup_names().size(), backups);
    for (const char *n : {"TW_A", "TW_B"}) unsetenv(n);
}

// An option a command does not take is a usage error wherever it stands,
// even where a value goes; --format takes its value as the next word too.
TEST_F(Tool, OptionsWhereValuesGoAndOptionValuesAsTheNextWord) {
    struct row {
        std::vector<std::string> args;
        const char *err;
    } rows[] = {
        {{"set", "user", "TW_A", "--dry-run"},
         "tarnwick-env: wrong number of arguments (a value spelled as an option goes after --)\n"},
        {{"path", "move", "user", "--dry-run", "/x"},
         "tarnwick-env: wrong number of arguments (a value spelled as an option goes after --)\n"},
        {{"set", "user", "TW_A", "--json"}, "tarnwick-env: option '--json' does not apply here\n"},
        {{"set", "user", "TW_A=1", "--stored"},
         "tarnwick-env: option '--stored' does not apply here\n"},
        {{"path", "add", "user", "/x", "--yes"},
         "tarnwick-env: option '--yes' does not apply here\n"},
        {{"set", "user", "TW_A", "--format", "sh"},
         "tarnwick-env: option '--format' does not apply here\n"},
        {{"export", "--format"},
         "tarnwick-env: option '--format' needs a value: dotenv, sh or json\n"},
        {{"export", "--format", "yaml"},
         "tarnwick-env: --format must be dotenv, sh or json, not 'yaml'\n"},
        {{"set", "-f", "user", "TW_A", "1"},
         "tarnwick-env: option '--missing-ok' does not apply here\n"},
        {{"list", "--all"}, "tarnwick-env: option '--all' does not apply here\n"},
    };
    for (const row &c : rows) {
        const result r = run(c.args);
        EXPECT_EQ(r.rc, 2) << c.err;
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_TRUE(dir_names(data_dir()).empty());  // nothing stored
    ASSERT_EQ(run({"-q", "set", "user", "TW_F=1"}).rc, 0);
    for (const std::vector<std::string> &args :
         std::vector<std::vector<std::string>>{{"export", "--format", "sh"},
                                               {"export", "--format=sh"},
                                               {"export", "user", "--format", "sh"}})
        EXPECT_EQ(run(args).out, "export TW_F='1'\n") << args.size();
    // After "--" the option's spelling is a value.
    ASSERT_EQ(run({"-q", "set", "user", "TW_A", "--", "--dry-run"}).rc, 0);
    EXPECT_EQ(run({"get", "user", "TW_A"}).out, "--dry-run\n");
    unsetenv("TW_F");
    unsetenv("TW_A");
}

// del counts a name once in any letter case; --missing-ok skips the names
// the store does not hold, as rm -f does.
TEST_F(Tool, DelOfANameTwiceAndOfMissingNames) {
    ASSERT_EQ(run({"-q", "set", "user", "TW_A=1", "TW_B=2"}).rc, 0);
    result r = run({"del", "user", "TW_A", "tw_a", "TW_A"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Deleted TW_A from the user store.\n" + script_line());
    EXPECT_EQ(backup_names().size(), 2u);

    r = run({"del", "--missing-ok", "user", "TW_NONE", "tw_b"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Deleted TW_B from the user store.\n" + script_line());
    const size_t backups = backup_names().size();
    struct row {
        std::vector<std::string> args;
        std::string out;
    } rows[] = {
        {{"del", "-f", "user", "TW_NONE"}, "Nothing changed: TW_NONE is not in the user store.\n"},
        {{"del", "user", "-f", "TW_X", "tw_x", "TW_Y"},
         "Nothing changed: TW_X and TW_Y are not in the user store.\n"},
        {{"-q", "del", "-f", "user", "TW_NONE"}, ""},
        {{"del", "-f", "--dry-run", "user", "TW_NONE"}, "No changes.\n"},
    };
    for (const row &c : rows) {
        r = run(c.args);
        EXPECT_EQ(r.rc, 0) << c.out << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(backup_names().size(), backups);
    // Without it a missing name fails the change, and protected names stay
    // refused with it.
    ASSERT_EQ(run({"-q", "set", "user", "PATH", "/usr/bin"}).rc, 0);
    expect_failures({
        {{"del", "user", "TW_NONE"}, "tarnwick-env: variable 'TW_NONE' not found in user store\n"},
        {{"del", "-f", "user", "path"},
         "tarnwick-env: refused: 'path' is a protected name (PATH/SystemRoot/WINDIR/TEMP/TMP) "
         "\xE2\x80\x94 deleting bricks shells\n"},
    });
    // A store that cannot be read tells nothing of what it holds.
    write_text(store_file(), "{not json");
    r = run({"del", "-f", "user", "TW_NONE"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(contains(r.err, "tarnwick-env: ")) << r.err;
    EXPECT_EQ(r.out, "");
}

// A change that changes nothing says so and writes nothing.
TEST_F(Tool, AChangeThatChangesNothingSaysSo) {
    saved_env path("PATH");
    setenv("PATH", "/usr/bin:/bin", 1);
    ASSERT_EQ(run({"-q", "set", "user", "TW_A=1", "TW_B=2", "PATH=/usr/bin:/bin"}).rc, 0);
    const size_t backups = backup_names().size();
    struct row {
        std::vector<std::string> args;
        std::string out;
    } rows[] = {
        {{"set", "user", "TW_A", "1"}, "Nothing changed: TW_A already holds that value.\n"},
        {{"set", "user", "tw_a", "1"}, "Nothing changed: TW_A already holds that value.\n"},
        {{"set", "user", "TW_A=1", "tw_b=2"},
         "Nothing changed: TW_A and TW_B already hold those values.\n"},
        {{"set", "user", "TW_A=1"}, "Nothing changed: TW_A already holds that value.\n"},
        {{"path", "move", "user", "/bin", "1"},
         "Nothing changed: /bin is already at position 1 of the user PATH.\n"},
        {{"path", "move", "user", "/bin", "9"},
         "Nothing changed: /bin is already at position 1 of the user PATH.\n"},
        {{"-q", "set", "user", "TW_A", "1"}, ""},
    };
    for (const row &c : rows) {
        const result r = run(c.args);
        EXPECT_EQ(r.rc, 0) << c.out << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(backup_names().size(), backups);
    // One new value among them is a change.
    result r = run({"set", "user", "TW_A=1", "TW_B=3"});
    EXPECT_EQ(r.out, "Set TW_A and TW_B in the user store.\n" + script_line());
    EXPECT_EQ(backup_names().size(), backups + 1);
    for (const char *n : {"TW_A", "TW_B"}) unsetenv(n);
}

// Words other tools use for a command suggest this tool's.
TEST_F(Tool, OtherToolsWordsSuggestTheCommand) {
    struct row {
        const char *word, *suggested;
    } rows[] = {{"unset", "del"}, {"rm", "del"},   {"remove", "del"}, {"delete", "del"},
                {"add", "set"},   {"lst", "list"}, {"DEL", "del"}};
    for (const row &c : rows) {
        const result r = run({c.word, "user", "TW_A"});
        EXPECT_EQ(r.rc, 2) << c.word;
        EXPECT_EQ(r.err, std::string("tarnwick-env: unknown command '") + c.word +
                             "'; did you mean '" + c.suggested +
                             "'?\nTry 'tarnwick-env --help'.\n");
    }
}

// A stored PATH may stand on the inherited one ($PATH): the table marks
// its entries, and the tool says when an edit stores the whole PATH.
TEST_F(Tool, PathCommandsOnTheInheritedPath) {
    saved_env path("PATH");
    setenv("PATH", "/usr/bin:/bin", 1);
    const std::string note =
        "Note: this stores the whole PATH; entries that login shells add to PATH later will no "
        "longer be inherited\n";
    result r = run({"path", "add", "user", "/opt/a", "0"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(run({"get", "user", "PATH"}).out, "/opt/a:$PATH\n");  // the stored value
    EXPECT_TRUE(contains(run({"list"}).out,
                         "PATH (3 entries)\n"
                         "  0  /opt/a  missing\n"
                         "  1  /usr/bin  inherited\n"
                         "  2  /bin  inherited\n"))
        << run({"list"}).out;
    // Edits of the stored entries keep $PATH; one of an inherited entry
    // stores the whole PATH, and says so, in a dry run too.
    struct row {
        std::vector<std::string> args;
        std::string err;
    } rows[] = {
        {{"path", "move", "user", "/opt/a", "2"}, ""},
        {{"path", "del", "user", "/usr/bin", "--dry-run"}, note},
        {{"path", "add", "user", "/opt/b", "1"}, note},
        {{"path", "del", "user", "/opt/b"}, ""},
    };
    for (const row &c : rows) {
        r = run(c.args);
        EXPECT_EQ(r.rc, 0) << c.args[2] << ": " << r.err;
        EXPECT_EQ(r.err, c.err) << c.args[2];
    }
    // What stands in the store: "$PATH" went when the whole PATH was stored.
    EXPECT_FALSE(contains(read_text(store_file()).value(), "$PATH"));
    EXPECT_TRUE(contains(run({"list"}).out, "  0  /usr/bin\n  1  /bin\n  2  /opt/a  missing\n"));
}

// "~" and "~/..." of a PATH command's entry stand for $HOME, as a shell
// expands them; "~user" stays, and the library refuses it.
TEST_F(Tool, PathCommandsExpandTheTildeOfAnEntry) {
    saved_env path("PATH");
    setenv("PATH", "/usr/bin", 1);
    result r = run({"path", "add", "user", "~/bin"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Added " + home() + "/bin to the user PATH.\n" + script_line());
    ASSERT_EQ(run({"-q", "path", "add", "user", "~", "0"}).rc, 0);
    EXPECT_EQ(run({"get", "user", "PATH"}).out, home() + ":$PATH:" + home() + "/bin\n");
    r = run({"path", "move", "user", "~/bin", "0"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Moved " + home() + "/bin to position 0 of the user PATH.\n" + script_line());
    r = run({"path", "del", "user", "~/bin"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Removed " + home() + "/bin from the user PATH.\n" + script_line());
    // A HOME written with a final slash gives no double one.
    saved_env saved_home("HOME");
    setenv("HOME", (home() + "/").c_str(), 1);
    EXPECT_EQ(run({"path", "add", "user", "~/tools", "--dry-run"}).out.find("//tools"),
              std::string::npos);
    expect_failures({{{"path", "add", "user", "~other/bin"},
                      "tarnwick-env: refused: PATH entry '~other/bin' is not an absolute path\n"}});
}

// path clean keeps what it cannot judge, and with an inherited PATH cleans
// the stored entries alone unless --all.
TEST_F(Tool, PathCleanOnTheInheritedPathAndRelativeEntries) {
    saved_env path("PATH");
    const std::string a = tmp().sub("a"), gone = tmp().sub("gone"), gone2 = tmp().sub("gone2");
    ASSERT_EQ(mkdir(a.c_str(), 0700), 0);
    setenv("PATH", (a + ":" + gone2).c_str(), 1);
    ASSERT_EQ(run({"-q", "set", "user", "PATH", gone + ":$PATH:" + a + ":bin:" + a}).rc, 0);
    const std::string lines =
        "  0  " + gone + "  missing\n  3  " + a + "  repeat\n  5  " + a + "  repeat\n";
    const std::string notes =
        "Note: bin stays: it is no absolute path, so whether it names a directory cannot be "
        "judged\n"
        "Note: 1 inherited entry missing or repeated left alone; --all cleans them too, storing "
        "the whole PATH\n";
    result r = run({"path", "clean", "user", "--dry-run"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Would remove 3 entries from the user PATH:\n" + lines);
    EXPECT_EQ(r.err, notes);
    r = run({"path", "clean", "user"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Removed 3 entries from the user PATH:\n" + lines + script_line());
    EXPECT_EQ(r.err, notes);
    EXPECT_EQ(run({"get", "user", "PATH"}).out, "$PATH:bin\n");
    // --all takes the inherited entry too: the whole PATH is stored.
    r = run({"path", "clean", "user", "--all"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Removed 1 entry from the user PATH:\n  1  " + gone2 +
                         "  missing  inherited\n" + script_line());
    EXPECT_TRUE(contains(r.err, "Note: this stores the whole PATH")) << r.err;
    EXPECT_EQ(run({"get", "user", "PATH"}).out, a + ":bin\n");
    EXPECT_FALSE(contains(read_text(store_file()).value(), "$PATH"));
}

// set says at once what only a listing said before: a reference that
// reaches shells as text, and a PATH stored whole where the scope stood on
// the inherited one.
TEST_F(Tool, SetWarnsOfLiteralReferencesAndAWholePath) {
    saved_env path("PATH");
    setenv("PATH", "/usr/bin:/bin", 1);
    result r = run({"set", "user", "TW_GO", "$HOME/go"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err,
              "Warning: value of TW_GO holds $HOME: shells and the session get it literally\n");
    r = run({"set", "user", "PATH", "$HOME/bin:$PATH"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err,
              "Warning: PATH entry holds a reference the export script passes on literally: "
              "$HOME/bin\n");
    r = run(
        {"set", "user", "PATH", home() + "/bin:/usr/bin:/bin"});  // as "$HOME/bin:$PATH" expands
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err,
              "Note: this stores the whole PATH; entries that login shells add to PATH later will "
              "no longer be inherited\n");
    r = run({"set", "user", "PATH", home() + "/opt:/usr/bin:/bin"});  // whole already: no note
    EXPECT_EQ(r.err, "");
    unsetenv("TW_GO");
}
