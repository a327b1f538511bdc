/*
 * Checks the shell script that emit_export writes for a scope, from its exact bytes to what real
 * shells do when they source it. Most tests build a kv_list, write it through the fixture's emit()
 * and compare the file with header() plus the expected export lines. The decision to leave an
 * entry out comes from export_skip_reason, which is tested directly, through the script and
 * through the warnings of env_list. The last test ties these together by sourcing one script in
 * many shells and comparing the environment their child processes receive.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/export_script.hpp"
#include "core/internal.hpp"
#include "core/store.hpp"
#include "platform/os.hpp"
#include "platform/test_hooks.hpp"
#include "test_support.hpp"

namespace {

using records = std::vector<std::pair<std::string, std::string>>;

// shown_path is the script's path as line 4 shows it, inside single quotes.
std::string header(const std::string &shown_path, const char *scope) {
    // The path goes in as given, so a caller whose path holds a quote or control byte must pass it
    // already escaped.
    return "# tarnwick-envvar-editor - sourceable export block\n"
           "# Linux write policy: this library NEVER rewrites ~/.bashrc,\n"
           "# ~/.profile, or /etc/environment. Source this file instead:\n"
           "#   . '" +
           shown_path + "'\n# Generated: 2025-01-31T23:59:59Z  scope=" + scope +
           "\n# Process PATH is not modified by the library.\n\n";
}

class Export : public isolated_env_test {
protected:
    // Pushes the records in order, repeats included, writes the script for the scope and returns
    // its text.
    std::string emit(const records &rs, const char *scope = "user") {
        kv_list l;
        for (const auto &r : rs) EXPECT_EQ(l.push(r.first.c_str(), r.second.c_str(), "overlay"), 0);
        EXPECT_STEP_OK(emit_export(open_context(scope), l));
        // A script that was not written shows up as the text "(missing)" in the failed comparison.
        return read_text(export_file(scope)).value_or("(missing)");
    }
};

}  // namespace

TEST_F(Export, HeaderAndOneLinePerPortableName) {
    // An empty list still produces a script, made of the header alone.
    EXPECT_EQ(emit({}), header(export_file(), "user"));
    EXPECT_EQ(emit({{"FOO", "1"}, {"BAR", "2"}, {"PATH", "/x"}}),
              header(export_file(), "user") + "export FOO='1'\nexport BAR='2'\nexport PATH='/x'\n");
    // Only ASCII letters, digits and underscores make a portable name, and a digit may not come
    // first. Of these nine records, _ok9 and both D lines remain. Repeats are written in order, so
    // a shell that sources them ends with D set to b.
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
    // The system scope has a script of its own, and both its path and its scope appear in the
    // header.
    EXPECT_EQ(emit({{"S", "x"}}, "system"),
              header(export_file("system"), "system") + "export S='x'\n");
}

TEST_F(Export, Quoting) {
    // Nothing is special inside single quotes except the single quote itself. It is written as a
    // closing quote, an escaped quote and an opening quote, so it's becomes 'it'\''s'. Newlines,
    // backslashes and command substitutions pass through unchanged.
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
    // Quoting makes each single quote four bytes long, so the 4000 quotes grow to 16000 bytes.
    for (const std::string &v :
         {std::string(9000, 'a'), std::string(4000, '\''), std::string(131000, 'x')})
        EXPECT_NE(emit({{"V", v}}).find("export V='"), std::string::npos) << v.size();
    // This case checks the whole text and not just its start: 3000 quotes must give exactly 12000
    // bytes between the outer quotes.
    std::string quotes;
    for (int i = 0; i < 3000; ++i) quotes += "'\\''";
    EXPECT_EQ(emit({{"V", std::string(3000, '\'')}}),
              header(export_file(), "user") + "export V='" + quotes + "'\n");
}

// The script leaves out what a shell cannot take or keeps as its own, and
// values no program could be started with; the listing names each.
TEST_F(Export, LeavesOutWhatShellsCannotTake) {
    // Linux limits one environment string to 131072 bytes with its closing NUL on 4 KiB pages.
    // "X=" and 131069 bytes make 131071, which just fits with the NUL; Y has one byte more and is
    // left out.
    const std::string at_limit(131071 - 2, 'v'), over(131071 - 1, 'v');
    // Uid stands beside UID to show that the match is case-sensitive. LINES is a valid shell name,
    // refused for its value alone.
    const records stored = {{"MY VAR", "1"}, {"1ABC", "2"}, {"A-B", "3"},    {"UID", "4"},
                            {"EUID", "5"},   {"path", "6"}, {"status", "7"}, {"Uid", "8"},
                            {"X", at_limit}, {"Y", over},   {"OK", "9"},     {"LINES", "a b"}};
    EXPECT_EQ(emit(stored), header(export_file(), "user") + "export Uid='8'\nexport X='" +
                                at_limit + "'\nexport OK='9'\n");

    kv_list l;
    for (const auto &r : stored) ASSERT_EQ(l.push(r.first.c_str(), r.second.c_str(), "overlay"), 0);
    // env_list reads the store and not the script, so the same records are saved there before the
    // listing is taken.
    ASSERT_STEP_OK(store_save(open_context("user"), l));
    owned_str listing(env_list("user"));
    ASSERT_NE(listing, nullptr) << env_last_error();
    std::string text = listing.get();
    // Each search covers a whole JSON object, so a reason attached to the wrong entry would not
    // match.
    for (const auto &[name, reason] : std::vector<std::pair<std::string, std::string>>{
             {"MY VAR", "not a shell name"},
             {"1ABC", "not a shell name"},
             {"A-B", "not a shell name"},
             {"UID", "a name the shell owns"},
             {"EUID", "a name the shell owns"},
             {"path", "a name the shell owns"},
             {"status", "a name the shell owns"},
             {"Y", "value too long"},
             {"LINES", "not a number the shell takes"}})
        EXPECT_NE(text.find("{\"code\":\"export\",\"entry\":\"" + name +
                            "\",\"message\":\"not exported to the shell script: " + reason + "\"}"),
                  std::string::npos)
            << name;
    // An entry that is exported must not be reported as left out.
    EXPECT_EQ(text.find("\"entry\":\"Uid\""), std::string::npos);
    // The warnings come last, in store order.
    EXPECT_NE(text.find("not exported to the shell script: not a number the shell takes\"}],"
                        "\"protected_delete\""),
              std::string::npos);
}

// Settings the shells keep as integers go out only as plain decimals.
TEST_F(Export, IntegerSettingsOnlyAsPlainDecimals) {
    // Shells evaluate a value assigned to an integer variable as arithmetic, so 1+1 would arrive
    // as 2 and a leading zero may mean octal. One to nine digits pass, with no sign, blank or
    // leading zero, except that 0 alone is allowed.
    struct row {
        const char *value;
        bool exported;
    } rows[] = {{"0", true},     {"7", true},    {"999999999", true}, {"1000000000", false},
                {"", false},     {"080", false}, {"00", false},       {"-1", false},
                {"0x10", false}, {" 9", false},  {"9 ", false},       {"1+1", false}};
    for (const row &r : rows) {
        // The fields of env_kv are not const, hence the casts. The literals behind them must not
        // be written to. The source is null here because the reason depends on the name and value.
        env_kv tmout{const_cast<char *>("TMOUT"), const_cast<char *>(r.value), nullptr};
        const char *why = export_skip_reason(tmout);
        EXPECT_EQ(why == nullptr, r.exported) << "'" << r.value << "'";
        if (why != nullptr) {
            EXPECT_STREQ(why, "not a number the shell takes");
        }
    }
    // Every one of those settings, in any shell that keeps it.
    for (const char *name : {"COLUMNS", "FUNCNEST", "HISTSIZE", "KEYTIMEOUT", "LINES", "LISTMAX",
                             "MAILCHECK", "SAVEHIST", "TMOUT", "ZLE_RPROMPT_INDENT"}) {
        // The same name is tried with a refused and an accepted value, which shows that the value
        // decides and not the name.
        env_kv bad{const_cast<char *>(name), const_cast<char *>("a b"), nullptr};
        env_kv good{const_cast<char *>(name), const_cast<char *>("12"), nullptr};
        EXPECT_STREQ(export_skip_reason(bad), "not a number the shell takes") << name;
        EXPECT_EQ(export_skip_reason(good), nullptr) << name;
    }
    // Only those settings: any other name takes any value.
    env_kv other{const_cast<char *>("TMOUTX"), const_cast<char *>("a b"), nullptr};
    // The whole name must match: TMOUTX starts with TMOUT but is an ordinary variable.
    EXPECT_EQ(export_skip_reason(other), nullptr);
}

TEST_F(Export, PathLineCannotBreakOutOfItsComment) {
    // The header shows the path in a comment. A raw newline in it would end that comment, and the
    // shell would run the rest, here "touch pwned", as a command.
    const std::string base = tmp().sub("evil\ntouch pwned\r\x1b'$(id)\x7f");
    // The variable must be set before open_context is called below, so that the context resolves
    // to the new directory.
    setenv("XDG_DATA_HOME", base.c_str(), 1);
    kv_list l;
    ASSERT_STEP_OK(emit_export(open_context("user"), l));
    // The file is written under the real name, control bytes included; only the path shown in the
    // header is altered.
    const std::string real = base + "/Quillmere/exports/user-env.sh";
    // The newline, carriage return, escape and delete bytes each become '?', and the quote becomes
    // '\''. $(id) stays as it is, since single quotes keep it from running. The literal is split
    // because two question marks and a quote form a trigraph in older C++ standards.
    const std::string shown = tmp().sub(
                                  "evil?touch pwned?"
                                  "?'\\''$(id)?") +
                              "/Quillmere/exports/user-env.sh";
    EXPECT_EQ(read_text(real), header(shown, "user"));
}

TEST_F(Export, Failures) {
    kv_list l;
    ASSERT_STEP_OK(emit_export(open_context("user"), l));
    // The first, successful script is the reference that the failed write below must leave
    // untouched.
    const std::string before = read_text(export_file()).value();
    // Only the write step fails, after the create step has passed, so a temporary file may already
    // exist when the error comes.
    g_write_fault = [](write_step step, const char *) {
        return step == write_step::write ? EIO : 0;
    };
    ASSERT_EQ(l.push("A", "1", "overlay"), 0);
    EXPECT_EQ(emit_export(open_context("user"), l), -1);
    EXPECT_EQ(std::string(env_last_error()), "failed to write export file " + export_file());
    EXPECT_EQ(read_text(export_file()), before);
    // The directory holds the old script alone, so the failed attempt left no temporary file
    // behind.
    EXPECT_EQ(dir_names(data_dir() + "/exports"), std::vector<std::string>{"user-env.sh"});
    // The hook is switched off so that the next failure can come only from the path.
    g_write_fault = nullptr;

    // A regular file stands where the data directory should be, so no directory can be made
    // beneath it.
    write_text(tmp().sub("file"), "");
    setenv("XDG_DATA_HOME", tmp().sub("file").c_str(), 1);
    EXPECT_EQ(emit_export(open_context("user"), l), -1);
    EXPECT_STREQ(env_last_error(), "cannot resolve export path");
}

// Names a shell keeps as its own, next to names and values that must go
// through: everything is written to one store and sourced by every shell
// users run, in the C locale and in UTF-8.  Each shell must finish the "."
// without a word on stderr, keep its user id, and hand programs every
// exported value byte for byte, the last line included.
TEST_F(Export, RealShellsSourceEveryLineAndChangeNothing) {
    records stored = hostile_values();
    // The first three are no shell names. Uid, COLUMNS, TMOUT and PATH must go through, and the
    // other settings carry values that are not plain decimals. PATH needs a working value because
    // the shell looks up id and env after sourcing the script.
    stored.insert(stored.end(), {
                                    {"MY VAR", "1"},
                                    {"1ABC", "1"},
                                    {"A-B", "1"},
                                    {"Uid", "1000"},
                                    {"COLUMNS", "80"},
                                    {"TMOUT", "900"},
                                    {"LINES", "a b"},
                                    {"HISTSIZE", ""},
                                    {"SAVEHIST", "0x10"},
                                    {"MAILCHECK", "080"},
                                    {"KEYTIMEOUT", "a b"},
                                    {"FUNCNEST", "x"},
                                    {"LISTMAX", "1 2"},
                                    {"ZLE_RPROMPT_INDENT", "-"},
                                    {"PATH", "/usr/bin:/bin"},
                                });
    // Every name the shells own, each with a value a shell would act on.
    const char *owned[] = {"_",
                           "ARGC",
                           "BASHOPTS",
                           "BASHPID",
                           "BASH_ALIASES",
                           "BASH_ARGC",
                           "BASH_ARGV",
                           "BASH_ARGV0",
                           "BASH_CMDS",
                           "BASH_COMMAND",
                           "BASH_LINENO",
                           "BASH_SOURCE",
                           "BASH_SUBSHELL",
                           "BASH_VERSINFO",
                           "DIRSTACK",
                           "EGID",
                           "EPOCHREALTIME",
                           "EPOCHSECONDS",
                           "ERRNO",
                           "EUID",
                           "FUNCNAME",
                           "GID",
                           "GROUPS",
                           "HISTCHARS",
                           "HISTCMD",
                           "KSHEGID",
                           "KSHGID",
                           "KSHUID",
                           "KSH_VERSION",
                           "LINENO",
                           "OPTIND",
                           "PGRP",
                           "PIPESTATUS",
                           "PPID",
                           "RANDOM",
                           "SECONDS",
                           "SHELLOPTS",
                           "SHLVL",
                           "SRANDOM",
                           "TTYIDLE",
                           "UID",
                           "USERNAME",
                           "USER_ID",
                           "WATCH",
                           "ZSH_EVAL_CONTEXT",
                           "ZSH_SUBSHELL",
                           "aliases",
                           "argv",
                           "builtins",
                           "cdpath",
                           "commands",
                           "dirstack",
                           "dis_aliases",
                           "dis_builtins",
                           "dis_functions",
                           "dis_functions_source",
                           "dis_galiases",
                           "dis_patchars",
                           "dis_reswords",
                           "dis_saliases",
                           "fignore",
                           "fpath",
                           "funcfiletrace",
                           "funcsourcetrace",
                           "funcstack",
                           "functions",
                           "functions_source",
                           "functrace",
                           "galiases",
                           "histchars",
                           "history",
                           "historywords",
                           "jobdirs",
                           "jobstates",
                           "jobtexts",
                           "keymaps",
                           "mailpath",
                           "manpath",
                           "module_path",
                           "modules",
                           "nameddirs",
                           "options",
                           "parameters",
                           "patchars",
                           "path",
                           "pipestatus",
                           "psvar",
                           "reswords",
                           "saliases",
                           "signals",
                           "status",
                           "termcap",
                           "terminfo",
                           "userdirs",
                           "usergroups",
                           "watch",
                           "widgets",
                           "zsh_eval_context",
                           "zsh_scheduled_events"};
    // A plain number is a value a shell could act on: zsh, for one, takes an assignment to UID as
    // a request to change the user id.
    for (const char *name : owned) stored.push_back({name, "1000"});
    // This entry is stored last, so finding it in the environment shows that the shell did not
    // stop partway through the script.
    stored.push_back({"TARNWICK_LAST", "the last line"});

    const std::string work = tmp().sub("work");
    ASSERT_EQ(mkdir(work.c_str(), 0700), 0);

    // No shell is skipped when it is absent: each must be installed, or its checks below fail.
    const std::vector<std::vector<std::string>> shells = {
        {"dash"},           {"bash"},  {"bash", "--posix"}, {"zsh"},  {"zsh", "--emulate", "sh"},
        {"mksh"},           {"ksh93"}, {"busybox", "sh"},   {"posh"}, {"yash"},
        {"yash", "--posix"}};
    // $1 is the script and $2 the work directory. The status of "." is saved in r at once, before
    // another command replaces it. Errors from sourcing go to err, and env -0 ends entries with
    // NUL because values may contain newlines.
    const std::string body =
        "cd \"$2\" || exit 99; . \"$1\" 2>err; r=$?; printf '%s %s\\n' \"$r\" \"$(id -u)\"; "
        "env -0 >env.out";
    for (const char *locale : {"C", "C.UTF-8"}) {
        for (const auto &shell : shells) {
            std::string label =
                shell[0] + (shell.size() > 1 ? " " + shell[1] : "") + " LC_ALL=" + locale;
            // yash decodes what it reads in its locale and cannot read a
            // byte that does not decode, even between quotes: it is given
            // only the values its locale can carry.
            const bool yash = shell[0] == "yash", c_locale = std::string(locale) == "C";
            // The list and the script are built anew for each shell and locale, since yash gets
            // fewer values than the others.
            kv_list l;
            for (const auto &[name, value] : stored) {
                if (yash && (name == "V7" || (c_locale && name == "V6"))) continue;
                ASSERT_EQ(l.push(name.c_str(), value.c_str(), "overlay"), 0);
            }
            ASSERT_STEP_OK(emit_export(open_context("user"), l));
            // The expected set uses export_skip_reason, the same rule the script follows, so the
            // count is checked as well; otherwise a rule that dropped too much would go unnoticed.
            // The full count is 15; yash expects 14 in C.UTF-8 and 13 in C.
            std::vector<std::pair<std::string, std::string>> exported;
            for (size_t i = 0; i < l.count; ++i)
                if (export_skip_reason(l.items[i]) == nullptr)
                    exported.push_back({l.items[i].name, l.items[i].value});
            // V0..V8, LONG, Uid, COLUMNS, TMOUT, PATH and the last line
            ASSERT_EQ(exported.size(), 15u - (yash ? 1 + c_locale : 0)) << label;

            // env -i starts the shell with nothing but these three variables, so the test's own
            // environment cannot supply a value that the script failed to export.
            std::vector<std::string> argv = {"env", "-i", "PATH=/usr/bin:/bin", "HOME=" + work,
                                             std::string("LC_ALL=") + locale};
            argv.insert(argv.end(), shell.begin(), shell.end());
            // The "sh" after the body becomes $0, which makes the script path $1 and the work
            // directory $2.
            argv.insert(argv.end(), {"-c", body, "sh", export_file(), work});
            auto [rc, out] = run_capture(argv);
            EXPECT_EQ(rc, 0) << label;
            // The output holds the status of "." and the user id after it, so a shell that changed
            // its id would print a different number.
            EXPECT_EQ(out, "0 " + std::to_string(getuid()) + "\n") << label;
            EXPECT_EQ(read_text(work + "/err"), "") << label;

            std::string env_out = read_text(work + "/env.out").value_or("");
            std::vector<std::pair<std::string, std::string>> seen;
            // Cuts the output at each NUL; a last entry without one runs to the end of the text.
            for (size_t at = 0; at < env_out.size();) {
                size_t end = env_out.find('\0', at);
                if (end == std::string::npos) end = env_out.size();
                std::string entry = env_out.substr(at, end - at);
                // Only the first '=' separates name from value, as values may contain more of
                // them.
                size_t eq = entry.find('=');
                if (eq != std::string::npos)
                    seen.push_back({entry.substr(0, eq), entry.substr(eq + 1)});
                at = end + 1;
            }
            for (const auto &[name, value] : exported) {
                auto it = std::find_if(seen.begin(), seen.end(),
                                       [&](const auto &e) { return e.first == name; });
                // This must stop the test, because the next line dereferences the iterator.
                ASSERT_NE(it, seen.end()) << label << " lost " << name;
                EXPECT_EQ(it->second, value) << label << " changed " << name;
            }
            EXPECT_EQ(env_file_exists((work + "/pwned").c_str()), 0) << label;
            // The output is removed so that a shell that never reaches env cannot pass on the file
            // of the one before it.
            std::remove((work + "/env.out").c_str());
        }
    }
}
