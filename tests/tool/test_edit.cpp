// The tool's edit end to end: the user's editor on a private copy of the
// store, on a terminal and without one, and what the text cannot hold.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "test_tool_support.hpp"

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
