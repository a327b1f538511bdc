#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "test_support.hpp"

namespace {

using records = std::vector<std::pair<std::string, std::string>>;

// shown_path is the script's path as line 4 shows it, inside single quotes.
std::string header(const std::string &shown_path, const char *scope) {
    return "# tarnwick-envvar-editor - sourceable export block\n"
           "# Linux write policy: this library NEVER rewrites ~/.bashrc,\n"
           "# ~/.profile, or /etc/environment. Source this file instead:\n"
           "#   . '" +
           shown_path + "'\n# Generated: 2025-01-31T23:59:59Z  scope=" + scope +
           "\n# Process PATH is not modified by the library.\n\n";
}

// Runs argv and returns its exit status and standard output.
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
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

class Export : public isolated_env_test {
protected:
    std::string emit(const records &rs, const char *scope = "user") {
        kv_list l;
        for (const auto &r : rs) EXPECT_EQ(l.push(r.first.c_str(), r.second.c_str(), "overlay"), 0);
        EXPECT_STEP_OK(emit_export(scope, l));
        return read_text(export_file(scope)).value_or("(missing)");
    }
};

}  // namespace

TEST_F(Export, HeaderAndOneLinePerPortableName) {
    EXPECT_EQ(emit({}), header(export_file(), "user"));
    EXPECT_EQ(emit({{"FOO", "1"}, {"BAR", "2"}, {"PATH", "/x"}}),
              header(export_file(), "user") + "export FOO='1'\nexport BAR='2'\nexport PATH='/x'\n");
    EXPECT_EQ(emit({{"MY-VAR", "1"},
                    {"A B", "2"},
                    {"$X", "3"},
                    {"9LIVES", "4"},
                    {"_ok9", "5"},
                    {"\xC3\xA9", "6"},
                    {"", "7"},
                    {"D", "a"},
                    {"D", "b"}}),
              header(export_file(), "user") + "export _ok9='5'\nexport D='a'\nexport D='b'\n");
    EXPECT_EQ(emit({{"S", "x"}}, "system"),
              header(export_file("system"), "system") + "export S='x'\n");
}

TEST_F(Export, Quoting) {
    struct row {
        const char *value;
        const char *quoted;
    } rows[] = {
        {"", "''"},
        {"'", "''\\'''"},
        {"it's", "'it'\\''s'"},
        {"a\nb", "'a\nb'"},
        {"$(rm -rf ~) `x` \\ \" \t", "'$(rm -rf ~) `x` \\ \" \t'"},
    };
    for (const row &r : rows)
        EXPECT_EQ(emit({{"V", r.value}}),
                  header(export_file(), "user") + "export V=" + r.quoted + "\n")
            << r.value;
}

TEST_F(Export, ValuesOfAnyLengthAreQuoted) {
    for (const std::string &v :
         {std::string(9000, 'a'), std::string(4000, '\''), std::string(131000, 'x')})
        EXPECT_NE(emit({{"V", v}}).find("export V='"), std::string::npos) << v.size();
    std::string quotes;
    for (int i = 0; i < 3000; ++i) quotes += "'\\''";
    EXPECT_EQ(emit({{"V", std::string(3000, '\'')}}),
              header(export_file(), "user") + "export V='" + quotes + "'\n");
}

// The script leaves out what a shell cannot take or keeps as its own, and
// values no program could be started with; the listing names each.
TEST_F(Export, LeavesOutWhatShellsCannotTake) {
    const std::string at_limit(131071 - 2, 'v'), over(131071 - 1, 'v');
    const records stored = {{"MY VAR", "1"}, {"1ABC", "2"}, {"A-B", "3"},    {"UID", "4"},
                            {"EUID", "5"},   {"path", "6"}, {"status", "7"}, {"Uid", "8"},
                            {"X", at_limit}, {"Y", over},   {"OK", "9"}};
    EXPECT_EQ(emit(stored), header(export_file(), "user") + "export Uid='8'\nexport X='" +
                                at_limit + "'\nexport OK='9'\n");

    kv_list l;
    for (const auto &r : stored) ASSERT_EQ(l.push(r.first.c_str(), r.second.c_str(), "overlay"), 0);
    ASSERT_STEP_OK(store_save("user", l));
    owned_str listing(env_list("user"));
    ASSERT_NE(listing, nullptr) << env_last_error();
    std::string text = listing.get();
    for (const auto &[name, reason] :
         std::vector<std::pair<std::string, std::string>>{{"MY VAR", "not a shell name"},
                                                          {"1ABC", "not a shell name"},
                                                          {"A-B", "not a shell name"},
                                                          {"UID", "a name the shell owns"},
                                                          {"EUID", "a name the shell owns"},
                                                          {"path", "a name the shell owns"},
                                                          {"status", "a name the shell owns"},
                                                          {"Y", "value too long"}})
        EXPECT_NE(text.find("{\"code\":\"export\",\"entry\":\"" + name +
                            "\",\"message\":\"not exported to the shell script: " + reason + "\"}"),
                  std::string::npos)
            << name;
    EXPECT_EQ(text.find("\"entry\":\"Uid\""), std::string::npos);
    // The warnings come last, in store order.
    EXPECT_NE(
        text.find("not exported to the shell script: value too long\"}],\"protected_delete\""),
        std::string::npos);
}

TEST_F(Export, PathLineCannotBreakOutOfItsComment) {
    const std::string base = tmp().sub("evil\ntouch pwned\r\x1b'$(id)\x7f");
    setenv("XDG_DATA_HOME", base.c_str(), 1);
    kv_list l;
    ASSERT_STEP_OK(emit_export("user", l));
    const std::string real = base + "/Quillmere/exports/user-env.sh";
    const std::string shown = tmp().sub(
                                  "evil?touch pwned?"
                                  "?'\\''$(id)?") +
                              "/Quillmere/exports/user-env.sh";
    EXPECT_EQ(read_text(real), header(shown, "user"));
}

TEST_F(Export, Failures) {
    kv_list l;
    ASSERT_STEP_OK(emit_export("user", l));
    const std::string before = read_text(export_file()).value();
    g_write_fault = [](write_step step, const char *) {
        return step == write_step::write ? EIO : 0;
    };
    ASSERT_EQ(l.push("A", "1", "overlay"), 0);
    EXPECT_EQ(emit_export("user", l), -1);
    EXPECT_EQ(std::string(env_last_error()), "failed to write export file " + export_file());
    EXPECT_EQ(read_text(export_file()), before);
    EXPECT_EQ(dir_names(data_dir() + "/exports"), std::vector<std::string>{"user-env.sh"});
    g_write_fault = nullptr;

    write_text(tmp().sub("file"), "");
    setenv("XDG_DATA_HOME", tmp().sub("file").c_str(), 1);
    EXPECT_EQ(emit_export("user", l), -1);
    EXPECT_STREQ(env_last_error(), "cannot resolve export path");
}

// Each value is stored with env_set, the script sourced by real shells, and
// the exported value compared byte for byte with the stored one.
TEST_F(Export, RealShellsReadBackEveryValueExactly) {
    const std::vector<std::string> values = {
        "",
        "plain",
        "it's 'quoted' ''",
        "double \" quotes \"\"",
        "back\\slash \\\\ \\n",
        "$(touch pwned) ${HOME} $HOME",
        "`touch pwned`",
        "line1\nline2\n",
        "\n\nleading newlines",
        "tab\there\t",
        "non-ASCII \xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80",
        "invalid UTF-8 \xFF\xFE\xC3",
        "; touch pwned; '\"$'",
        std::string("ctrl \x01\x1b[31m\x7f"),
        "trailing spaces   ",
    };
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(env_set("user", ("V" + std::to_string(i)).c_str(), values[i].c_str()), 1)
            << env_last_error();
    for (const char *shell : {"dash", "bash"}) {
        for (size_t i = 0; i < values.size(); ++i) {
            const std::string script = ". \"$1\" && printf '%s' \"$V" + std::to_string(i) + "\"";
            auto [rc, out] = run_capture({shell, "-c", script, shell, export_file()});
            EXPECT_EQ(rc, 0) << shell;
            EXPECT_EQ(out, values[i]) << shell << " value " << i;
        }
        EXPECT_EQ(env_file_exists("pwned"), 0) << shell;  // nothing in a value ran
    }
}
