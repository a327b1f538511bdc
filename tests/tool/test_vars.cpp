// The tool's commands on a scope's variables end to end: list, get, set and
// del, their messages and warnings, and a change of many names as one.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/store.hpp"
#include "test_tool_support.hpp"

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
