// The command-line tool end to end: each test runs the built binary in a
// fresh HOME and checks exit status, standard output and standard error.
#include <gtest/gtest.h>
#include <pty.h>
#include <rapidjson/document.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../unit/test_support.hpp"

namespace {

struct result {
    int rc = -1;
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

    result run(const std::vector<std::string> &args) {
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0) return {};
        pid_t pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            dup2(err[1], 2);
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
        return r;
    }

    // Runs the tool on a pseudo-terminal; returns what it printed.
    std::string run_on_terminal(const std::vector<std::string> &args) {
        int master = -1;
        pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
        if (pid == 0) exec_tool(args);
        std::string s;
        char buf[4096];
        ssize_t n;
        while ((n = read(master, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
        close(master);
        waitpid(pid, nullptr, 0);
        return s;
    }

    std::string script_line() { return "Load it into a shell with:  . " + export_file() + "\n"; }
};

bool contains(const std::string &haystack, const std::string &needle) {
    return haystack.find(needle) != std::string::npos;
}

}  // namespace

TEST_F(Tool, HelpVersionAndUsageErrors) {
    result r = run({"--help"});
    EXPECT_EQ(r.rc, 0);
    for (const char *c : {"list [user|system] [--json]", "set SCOPE NAME VALUE", "del SCOPE NAME",
                          "path add SCOPE ENTRY [INDEX]", "path del SCOPE ENTRY",
                          "path move SCOPE ENTRY INDEX", "backups [--json]", "restore PATH"})
        EXPECT_TRUE(contains(r.out, c)) << c;
    EXPECT_EQ(run({"--version"}).out, "tarnwick-env 0.1.0\n");
    r = run({"list", "--help"});
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(contains(r.out, "Usage: tarnwick-env list [user|system] [--json]"));
    EXPECT_TRUE(contains(run({"path", "--help"}).out, "path move SCOPE ENTRY INDEX"));
    EXPECT_TRUE(contains(run({"restore", "-h"}).out, "Usage: tarnwick-env restore PATH"));

    struct row {
        std::vector<std::string> args;
        const char *err;
    } rows[] = {
        {{}, "tarnwick-env: no command given\n"},
        {{"frobnicate"}, "tarnwick-env: unknown command 'frobnicate'\n"},
        {{"path"}, "tarnwick-env: 'path' needs add, del or move\n"},
        {{"path", "jump", "user", "/x"}, "tarnwick-env: unknown command 'path jump'\n"},
        {{"set", "user", "A"},
         "tarnwick-env: wrong number of arguments\nusage: tarnwick-env set SCOPE NAME VALUE\n"},
        {{"list", "user", "system"}, "tarnwick-env: wrong number of arguments\n"},
        {{"list", "--yaml"}, "tarnwick-env: unknown option '--yaml'\n"},
        {{"set", "--json", "user", "A", "1"}, "tarnwick-env: unknown option '--json'\n"},
        {{"path", "add", "user", "/x", "first"},
         "tarnwick-env: INDEX must be an integer, not 'first'\n"},
        {{"path", "move", "user", "/x", "99999999999"}, "tarnwick-env: INDEX must be an integer"},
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
    EXPECT_EQ(r.out, "Set MY VAR in the user store.\n" + script_line() +
                         "Warning: MY VAR not exported to the shell script: not a shell name\n");
    ASSERT_EQ(run({"del", "user", "MY VAR"}).rc, 0);

    ASSERT_EQ(run({"set", "user", "TW_GO", "$HOME/go"}).rc, 0);
    r = run({"list"});
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(contains(r.out, "user scope (linux)\n"));
    EXPECT_TRUE(contains(r.out, "  TW_EDITOR=vim  [overlay]\n"));
    EXPECT_TRUE(contains(r.out, "  TW_GO=$HOME/go  [overlay]\n      -> " + home() + "/go\n"));

    r = run({"list", "--json", "user"});
    rapidjson::Document d;
    d.Parse(r.out.c_str());
    ASSERT_FALSE(d.HasParseError()) << r.out;
    EXPECT_STREQ(d["scope"].GetString(), "user");
    EXPECT_EQ(r.out.back(), '\n');

    r = run({"del", "USER", "tw_editor"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Deleted tw_editor from the USER store.\n" + script_line());

    struct row {
        std::vector<std::string> args;
        std::string err;
    } rows[] = {
        {{"del", "user", "PATH"},
         "tarnwick-env: refused: 'PATH' is a protected name (PATH/SystemRoot/WINDIR/TEMP/TMP) "
         "\xE2\x80\x94 deleting bricks shells\n"},
        {{"del", "user", "TW_NONE"}, "tarnwick-env: variable 'TW_NONE' not found in user store\n"},
        {{"set", "machine", "A", "1"}, "tarnwick-env: scope must be 'user' or 'system'\n"},
        {{"list", "machine"}, "tarnwick-env: scope must be 'user' or 'system'\n"},
        {{"set", "user", "A=B", "1"}, "tarnwick-env: illegal character '=' in variable name\n"},
        {{"restore", "/no/such/backup.json"},
         "tarnwick-env: cannot read backup: /no/such/backup.json\n"},
        {{"path", "del", "user", "/not/there"},
         "tarnwick-env: PATH entry not found: '/not/there'\n"},
    };
    for (const row &c : rows) {
        r = run(c.args);
        EXPECT_EQ(r.rc, 1) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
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
    EXPECT_EQ(r.out.rfind("TIME                     PATH\n", 0), 0u) << r.out;
    EXPECT_TRUE(contains(r.out, d[0]["path"].GetString()));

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

TEST_F(Tool, ColourOnlyOnATerminalAndNeverWithNoColor) {
    ASSERT_EQ(run({"set", "user", "TW_C", "1"}).rc, 0);
    EXPECT_FALSE(contains(run({"list"}).out, "\x1b["));  // a pipe is no terminal
    EXPECT_TRUE(contains(run_on_terminal({"list"}), "\x1b[1m"));
    setenv("NO_COLOR", "1", 1);
    EXPECT_FALSE(contains(run_on_terminal({"list"}), "\x1b["));
    unsetenv("NO_COLOR");
}
