// The tool's command line end to end: help and version, usage errors and
// their suggestions, options in any position, colour, the man page, and
// what a write error or a closed pipe does to a run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "test_tool_support.hpp"

// Starts the tool as a child process with chosen arguments and holds its exit status, standard
// output and standard error against fixed text. Status 2 marks a command line that cannot be used,
// 1 a well-formed run that failed, and a death by signal is told apart from both. Many cases sit
// in local tables that a loop runs row by row. Within a test the runs share the store on disk: a
// set in one process is read back by a get or export in another, so checks that nothing was stored
// must come before the first set that succeeds. The last test reads the help text and the man
// page's source side by side.
TEST_F(Tool, HelpVersionAndUsageErrors) {
    result r = run({"--help"});
    EXPECT_EQ(r.rc, 0);
    // The strings are looked for anywhere in the help, so their order and the wording around them
    // may change. The failure message names the one that is missing.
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
                          "path clean SCOPE [--all] [--dry-run]",
                          "-y, --yes",
                          "--format=F",
                          "-f, --missing-ok",
                          "--all"})
        EXPECT_TRUE(contains(r.out, c)) << c;
    // A plain search of the whole text: even a passing mention in a description would fail here.
    EXPECT_FALSE(contains(r.out, "__complete"));
    // Every line fits 80 columns.
    std::istringstream lines(r.out);
    // getline drops the newline, so a line of 80 passes and one of 81 fails. size() counts bytes,
    // so a character outside ASCII would use up more than one of the 80.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    // The whole output is compared, newline included. A new version number has to be changed here
    // and in the "list --version" check below.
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
    // --version after a command prints the version in place of the command's own output, just as
    // --help does.
    EXPECT_EQ(run({"list", "--version"}).out, "tarnwick-env 0.1.0\n");

    // err holds the start of the expected message, not all of it. A row may stop after the first
    // line, or in mid-sentence as the "reach nope" row does, where the later text is not what the
    // row is about.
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
    // rfind with position 0 can match only at index 0, so it returns 0 exactly when the message
    // begins with the row's text. Standard output must stay empty, so that a script reading it
    // never takes an error for data.
    for (const row &c : rows) {
        r = run(c.args);
        EXPECT_EQ(r.rc, 2) << c.err;
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // This has to follow the loop and precede any set that succeeds. The rows include set, del and
    // path add, which would leave files here if arguments were checked after the store was opened
    // for writing.
    EXPECT_TRUE(dir_names(data_dir()).empty());  // usage errors touch nothing
}

// "help" and "help COMMAND" print what --help prints, as git takes them.
TEST_F(Tool, HelpAsACommand) {
    // Comparing two runs, not fixed text, lets the help change without touching this test; the
    // test above pins what it must contain.
    EXPECT_EQ(run({"help"}).out, run({"--help"}).out);
    result r = run({"help", "set"});
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, run({"set", "--help"}).out);
    // The word after help is matched against the commands too: "sett" is one edit from "set", so
    // it gets the suggestion and status 2, not the general help.
    r = run({"help", "sett"});
    EXPECT_EQ(r.rc, 2);
    EXPECT_EQ(r.err,
              "tarnwick-env: unknown command 'sett'; did you mean 'set'?\nTry 'tarnwick-env "
              "--help'.\n");
}

// Words other tools use for a command suggest this tool's.
TEST_F(Tool, OtherToolsWordsSuggestTheCommand) {
    // Two kinds of match are mixed here. "rm" or "unset" is too far from "del" to be found by
    // counting edits, so such words need a mapping of their own, while "lst" is one edit from
    // "list". "DEL" shows that a command in capitals is not run, only suggested in its proper
    // case.
    struct row {
        const char *word, *suggested;
    } rows[] = {{"unset", "del"}, {"rm", "del"},   {"remove", "del"}, {"delete", "del"},
                {"add", "set"},   {"lst", "list"}, {"DEL", "del"}};
    for (const row &c : rows) {
        const result r = run({c.word, "user", "TW_A"});
        EXPECT_EQ(r.rc, 2) << c.word;
        // The whole message is compared, so a second suggestion or an extra line would fail.
        EXPECT_EQ(r.err, std::string("tarnwick-env: unknown command '") + c.word +
                             "'; did you mean '" + c.suggested +
                             "'?\nTry 'tarnwick-env --help'.\n");
    }
}

// Options anywhere before "--"; a value or entry starting with "-" is an
// argument once the command has the arguments before it.  The first "--"
// ends the options wherever it stands and is dropped.
TEST_F(Tool, OptionsInAnyPositionAndValuesThatStartWithADash) {
    // Five orders of what must be the same run. Those without a SCOPE expect "user" as well, which
    // pins the default scope. Only the start of the document is compared, as the variables follow
    // it.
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
    // args is the set to run; name and value are what a later get must find. In "set -- user TW_D
    // --" the first "--" is dropped and the second is left over as the value, while in "set user
    // TW_V -- --val" the only "--" is dropped and "--val" is stored.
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
    // The value is read back by a second process, so a set that exits 0 but stores a different
    // word is caught. get adds one newline to the value.
    for (const row &c : rows) {
        result r = run(c.args);
        EXPECT_EQ(r.rc, 0) << c.value << ": " << r.err;
        EXPECT_EQ(run({"get", "user", c.name}).out, std::string(c.value) + "\n");
    }
    // Puts an entry that starts with "-" into the stored PATH, for the path del below to remove.
    // Without it that run would have nothing to find.
    ASSERT_EQ(run({"set", "user", "PATH", "-weird:/usr/bin"}).rc, 0);
    result r = run({"path", "del", "user", "--", "-weird"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Removed -weird from the user PATH.\n" + script_line());
    // The message alone does not prove the change: the exported script must have been rewritten
    // too, with just the remaining entry.
    EXPECT_TRUE(contains(read_text(export_file()).value(), "export PATH='/usr/bin'\n"));
    // Before "--", -h asks for help; after it, it is the name asked for.
    r = run({"get", "user", "--", "-h"});
    // Status 1, not 2: the command line is well formed and the variable is simply not there. Had
    // -h been read as an option, the run would have printed help and exited 0.
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "tarnwick-env: -h is not set in user\n");
    // Quiet: no confirmation and no load hint.
    r = run({"set", "-q", "user", "TW_Q", "1"});
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, "");
    // The long spelling, on a command that otherwise confirms what it did.
    EXPECT_EQ(run({"--quiet", "del", "user", "TW_Q"}).out, "");
}

// An option a command does not take is a usage error wherever it stands,
// even where a value goes; --format takes its value as the next word too.
TEST_F(Tool, OptionsWhereValuesGoAndOptionValuesAsTheNextWord) {
    // Two outcomes are told apart. set and path move take --dry-run, so it is consumed as an
    // option and one argument is then missing: "set user TW_A --dry-run" leaves two where three
    // are needed, hence the hint about "--". An option the command does not take is refused by
    // name. The long spelling matters: "-j" in the place of VALUE was stored as a value in the
    // test above, "--json" is refused. A short option is reported by its long name, as "-f" is by
    // "--missing-ok".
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
    // As in the first table, err is matched as the start of the message.
    for (const row &c : rows) {
        const result r = run(c.args);
        EXPECT_EQ(r.rc, 2) << c.err;
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // Checked before the set below, which creates the store.
    EXPECT_TRUE(dir_names(data_dir()).empty());  // nothing stored
    ASSERT_EQ(run({"-q", "set", "user", "TW_F=1"}).rc, 0);
    // Both spellings of the option, and one after a SCOPE, must give the same text. The whole
    // output is compared, so TW_F has to be the only variable stored so far. The argument counts
    // 3, 2 and 4 differ, so the size in a failure message tells which form broke.
    for (const std::vector<std::string> &args :
         std::vector<std::vector<std::string>>{{"export", "--format", "sh"},
                                               {"export", "--format=sh"},
                                               {"export", "user", "--format", "sh"}})
        EXPECT_EQ(run(args).out, "export TW_F='1'\n") << args.size();
    // After "--" the option's spelling is a value.
    ASSERT_EQ(run({"-q", "set", "user", "TW_A", "--", "--dry-run"}).rc, 0);
    EXPECT_EQ(run({"get", "user", "TW_A"}).out, "--dry-run\n");
    // Takes the names out of this process's own environment, which children started later would
    // inherit.
    unsetenv("TW_F");
    unsetenv("TW_A");
}

// --dry-run with every command that changes a store: the preview import
// --dry-run prints, from the same edits, and nothing written.
TEST_F(Tool, DryRunOfEveryChange) {
    saved_env path("PATH");
    setenv("PATH", "/usr/bin:/bin", 1);
    // The starting point of all the rows below. Since no row may write, each still sees these
    // values whatever ran before it: the first previews TW_A=9, yet the third still says "was 1".
    ASSERT_EQ(run({"-q", "set", "user", "TW_A=1", "TW_B=2", "PATH=/usr/bin:/bin"}).rc, 0);
    // Both snapshots are taken after the set above, so whatever that run wrote is part of them and
    // not counted as a change.
    const std::string store = read_text(store_file()).value();
    const size_t backups = backup_names().size();
    // out is the whole preview: "~" marks a changed value, "+" a new name and "-" a removed one.
    // Setting TW_A to the 1 it already has is no change. In the third row TW_A comes before TW_C
    // although it was given after it. "tw_b" finds TW_B and is shown in its stored spelling. Index
    // 0 puts a PATH entry in front.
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
    // A preview that shows changes still exits 0; only one the library refuses, as in the cases
    // after this loop, is a failure.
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
    // Covers the accepted and the refused previews together. The file is compared byte for byte.
    EXPECT_EQ(read_text(store_file()), store);
    // A run that wrote the same bytes again would pass the check above; a backup it made on the
    // way would show here.
    EXPECT_EQ(backup_names().size(), backups);
    for (const char *n : {"TW_A", "TW_B"}) unsetenv(n);
}

// Sets the same list going through a pipe and on a terminal, and looks for escape sequences.
// Checks that colour is off search for any "\x1b[", those that it is on for the bold sequence
// "\x1b[1m". Together they fix the order of precedence: --color beats NO_COLOR, and NO_COLOR beats
// what the terminal would allow.
TEST_F(Tool, ColourOnATerminalUnlessToldOtherwise) {
    saved_env term("TERM");
    // A fixed terminal type, since TERM alone can turn colour off, as the last check shows. One
    // inherited as "dumb" would break the checks that expect colour.
    setenv("TERM", "xterm", 1);
    ASSERT_EQ(run({"set", "user", "TW_C", "1"}).rc, 0);
    EXPECT_FALSE(contains(run({"list"}).out, "\x1b["));  // a pipe is no terminal
    EXPECT_TRUE(contains(run({"--color=always", "list"}).out, "\x1b[1m"));
    EXPECT_TRUE(contains(run_on_terminal({"list"}).out, "\x1b[1m"));
    EXPECT_FALSE(contains(run_on_terminal({"list", "--color=never"}).out, "\x1b["));
    // Set in this process and inherited by the runs below. It switches colour off on a terminal,
    // but an explicit --color=always still wins.
    setenv("NO_COLOR", "1", 1);
    EXPECT_FALSE(contains(run_on_terminal({"list"}).out, "\x1b["));
    EXPECT_TRUE(contains(run_on_terminal({"list", "--color=always"}).out, "\x1b[1m"));
    setenv("NO_COLOR", "", 1);  // an empty NO_COLOR asks nothing
    EXPECT_TRUE(contains(run_on_terminal({"list"}).out, "\x1b[1m"));
    // Removed before the TERM check, so that missing colour there can come only from TERM=dumb.
    unsetenv("NO_COLOR");
    setenv("TERM", "dumb", 1);
    EXPECT_FALSE(contains(run_on_terminal({"list"}).out, "\x1b["));
}

// A full disk is a failure, never a silent exit 0; a reader that went away
// ends the tool by SIGPIPE with nothing said, as it ends git or ls.
TEST_F(Tool, WriteErrorsFailTheRunAndAClosedPipeEndsItQuietly) {
    ASSERT_EQ(run({"set", "user", "TW_W", "1"}).rc, 0);
    // On Linux /dev/full opens normally and fails writes with ENOSPC. The tool can therefore learn
    // of the error only when it writes or flushes its output, not earlier.
    int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    // The third argument becomes the child's standard output and the fourth, used below, its
    // standard error; -1 leaves a stream captured as usual.
    result r = run({"list"}, nullptr, full);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "tarnwick-env: write error\n");
    // Standard error full: the usage error cannot be told, the exit says so.
    r = run({"frobnicate"}, nullptr, -1, full);
    // The same command exits 2 when its message gets through; the failed write takes precedence.
    EXPECT_EQ(r.rc, 1);
    close(full);

    int p[2];
    // With the read end closed, a write to p[1] raises SIGPIPE. It has to be closed before the
    // runs start: a child inheriting an open read end would itself count as a reader, and the
    // write would succeed. p[1] stays open until the end because three runs use it.
    ASSERT_EQ(pipe(p), 0);
    close(p[0]);  // nobody reads
    r = run({"list"}, nullptr, p[1]);
    // The run must die by the signal; an exit with some status after a failed write would not do.
    EXPECT_EQ(r.signal, SIGPIPE);
    EXPECT_EQ(r.err, "");
    // What goes to standard error is still said first.
    r = run({"set", "user", "MY VAR", "1"}, nullptr, p[1]);
    // The name has a blank, so set warns on standard error, then dies when its confirmation goes
    // to the pipe. The warning must have been written out by then.
    EXPECT_EQ(r.signal, SIGPIPE);
    EXPECT_EQ(r.err, "Warning: MY VAR not exported to the shell script: not a shell name\n");
    // Even when this run was started with SIGPIPE ignored.
    pid_t pid = fork();
    // An ignored signal stays ignored across exec, so the tool starts with SIGPIPE off and has to
    // restore the default action itself to die by it. Ignoring it after the fork leaves the test
    // process unchanged. exec_tool must not return, or the child would go on through the rest of
    // this test as a second copy.
    if (pid == 0) {
        signal(SIGPIPE, SIG_IGN);
        dup2(p[1], 1);
        exec_tool({"list"});
    }
    int st = 0;
    waitpid(pid, &st, 0);
    // WTERMSIG means something only once WIFSIGNALED holds, hence the order. The raw status is
    // printed on failure.
    EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGPIPE) << st;
    close(p[1]);
}

// The man page describes the program as it is: every command of --help has
// its synopsis line and its entry, and every option of --help is there.
TEST_F(Tool, ManPageMatchesTheProgram) {
    // The source tree's root is found from this file's own path: "/src/tests/tool/test_cli.cpp" is
    // cut to "/src". The compiler must therefore be given a path that contains "/tests/tool/";
    // without it rfind gives npos, nothing is cut, and the ASSERT below stops the test.
    std::string here = __FILE__;
    const std::string man_path =
        here.substr(0, here.rfind("/tests/tool/")) + "/tools/tarnwick-env/tarnwick-env.1";
    // A page that cannot be read becomes an empty string, so the ASSERT reports it with its path
    // and the searches below do not run against nothing.
    const std::string man = read_text(man_path).value_or("");
    ASSERT_FALSE(man.empty()) << man_path;
    // Turns "--dry-run" into "\-\-dry\-run" so it can be found in the page's source. Only option
    // names go through it.
    auto roff = [](std::string s) {  // "-" is written "\-" in the page
        std::string out;
        for (char c : s) out += c == '-' ? std::string("\\-") : std::string(1, c);
        return out;
    };
    const std::string help = run({"--help"}).out;
    std::istringstream lines(help);
    // The help is read top to bottom, and these remember which section the current line is in.
    bool in_commands = false, in_options = false;
    for (std::string line; std::getline(lines, line);) {
        // The headings are tested before the skip below, because they do not start with a blank
        // and would otherwise be passed over.
        if (line == "Commands:") in_commands = true;
        // Only the start of the heading is compared, so it may carry more text. The comma puts
        // both assignments under the one if.
        if (line.rfind("Options", 0) == 0) in_commands = false, in_options = true;
        if (line.empty() || line[0] != ' ') continue;
        std::istringstream words(line);
        std::string first, second;
        // A line with a single word leaves second empty, which the option loop below passes over.
        // "-q, --quiet" gives "-q," and "--quiet".
        words >> first >> second;
        if (in_commands) {
            // These words need the next one to name a command: "path add SCOPE ENTRY [INDEX]" is
            // looked up as "path add", "list [SCOPE]" as "list". Another command made of two words
            // has to be added here.
            const bool two = first == "path" || first == "enable" || first == "session";
            const std::string name = two ? first + " " + second : first;
            // The newline after the name makes it the end of its line, so a longer name that
            // merely begins the same way does not count.
            EXPECT_TRUE(contains(man, ".B tarnwick-env " + name + "\n") ||
                        contains(man, ".B " + name + "\n"))
                << "synopsis of " << name;
            // An entry either opens with the name or lists it after a comma, where several
            // commands share one entry.
            EXPECT_TRUE(contains(man, ".TP\n.B " + name) || contains(man, ", " + name))
                << "entry of " << name;
        } else if (in_options) {
            for (const std::string &w : {first, second}) {
                // Short options are passed over; the long form beside one is what gets looked up.
                if (w.rfind("--", 0) != 0) continue;
                // Cuts a value off, so "--format=F" becomes "--format". Without "=" find gives
                // npos and the word stays whole. A comma left at the end is then dropped, as the
                // page is searched for the bare name.
                std::string option = w.substr(0, w.find('='));
                if (option.back() == ',') option.pop_back();
                EXPECT_TRUE(contains(man, roff(option))) << option;
            }
        }
    }
    // Only the presence of these sections is checked, not their order or content.
    for (const char *section : {".SH ENVIRONMENT", ".SH FILES", ".SH LIMITS", ".SH EXIT STATUS",
                                ".SH EXAMPLES", ".SH SEE ALSO"})
        EXPECT_TRUE(contains(man, section)) << section;
}
