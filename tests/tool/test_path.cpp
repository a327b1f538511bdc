// The tool's PATH commands end to end: add, del, move and clean, the marks
// of the PATH table, the inherited PATH, "~" and an active environment.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "test_tool_support.hpp"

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
