/*
 * Checks the shell script that emit_export writes for a scope, first as exact text and then by
 * what real shells make of it. Records go into a kv_list, emit_export turns the list into a file,
 * and the tests read that file back or have the shells in k_shells source it and dump their
 * environment. The listing tests fill the store with store_save first, because env_list reports on
 * the store and not on a list. export_skip_reason tells why a record is left out, and null means
 * it goes out.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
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
    // The Generated line holds a fixed time, so this text matches only while the script's writer
    // reads its clock as that instant. A caller whose path holds a single quote must pass it
    // already escaped.
    return "# tarnwick-envvar-editor - sourceable export block\n"
           "# Linux write policy: this library NEVER rewrites ~/.bashrc,\n"
           "# ~/.profile, or /etc/environment. Source this file instead:\n"
           "#   . '" +
           shown_path + "'\n# Generated: 2025-01-31T23:59:59Z  scope=" + scope +
           "\n# Process PATH is not modified by the library.\n\n";
}

// Every shell users source the script with.
const std::vector<std::vector<std::string>> k_shells = {
    {"dash"},           {"bash"},  {"bash", "--posix"}, {"zsh"},  {"zsh", "--emulate", "sh"},
    {"mksh"},           {"ksh93"}, {"busybox", "sh"},   {"posh"}, {"yash"},
    {"yash", "--posix"}};

std::string shell_label(const std::vector<std::string> &shell, const char *locale) {
    std::string label;
    for (const auto &word : shell) label += word + " ";
    return label + "LC_ALL=" + locale;
}

// The NAME=VALUE records of env -0 output.
std::map<std::string, std::string> parse_env0(const std::string &text) {
    // Entries end at a NUL, since a value may hold newlines, and the name ends at the first equals
    // sign, so A=B=C gives A the value B=C. A last entry without its NUL is still taken; for a
    // name that comes twice emplace keeps the first.
    std::map<std::string, std::string> vars;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\0', at);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(at, end - at);
        const size_t eq = entry.find('=');
        if (eq != std::string::npos) vars.emplace(entry.substr(0, eq), entry.substr(eq + 1));
        at = end + 1;
    }
    return vars;
}

// What one shell hands programs after sourcing script under set -eu, with
// PATH first set to inherited (null: unset): its exit status, what the "."
// wrote on stderr, and the environment.
struct sourced {
    int rc;
    std::string err;
    std::map<std::string, std::string> env;
};

sourced source_in(const std::vector<std::string> &shell, const char *locale, const char *inherited,
                  const std::string &script, const std::string &work) {
    // The words after the body arrive as $0 to $4: sh, the script, work, set or unset, and the
    // PATH to start from. The script path has to be absolute because the shell changes into work
    // first, where err and env.out then land. env is called by its full path because PATH may by
    // then be /p1:/p2, empty or unset. With -e a failed source ends the shell before env.out is
    // written, which shows later as an empty map.
    const std::string body =
        "cd \"$2\" || exit 99; case $3 in unset) unset PATH ;; *) PATH=$4 ;; esac; set -eu; "
        ". \"$1\" 2>err; /usr/bin/env -0 >env.out";
    std::vector<std::string> argv = {"env", "-i", "PATH=/usr/bin:/bin", "HOME=" + work,
                                     std::string("LC_ALL=") + locale};
    argv.insert(argv.end(), shell.begin(), shell.end());
    argv.insert(argv.end(), {"-c", body, "sh", script, work, inherited ? "set" : "unset",
                             inherited ? inherited : ""});
    sourced s;
    s.rc = run_capture(argv).first;
    s.err = read_text(work + "/err").value_or("(no stderr file)");
    s.env = parse_env0(read_text(work + "/env.out").value_or(""));
    // Left in place, this dump would be read as the result of a later shell that failed before
    // writing its own.
    std::remove((work + "/env.out").c_str());
    return s;
}

class Export : public isolated_env_test {
protected:
    // Each call replaces the script of its scope, so the shell tests, which source export_file(),
    // run what the last emit wrote. A file that is not there gives (missing), which matches no
    // expected text.
    std::string emit(const records &rs, const char *scope = "user") {
        kv_list l;
        for (const auto &r : rs) EXPECT_EQ(l.push(r.first.c_str(), r.second.c_str(), "overlay"), 0);
        EXPECT_STEP_OK(emit_export(open_context(scope), l));
        return read_text(export_file(scope)).value_or("(missing)");
    }
};

}  // namespace

TEST_F(Export, HeaderAndOneLinePerPortableName) {
    EXPECT_EQ(emit({}), header(export_file(), "user"));
    EXPECT_EQ(emit({{"FOO", "1"}, {"BAR", "2"}, {"PATH", "/x"}}),
              header(export_file(), "user") + "export FOO='1'\nexport BAR='2'\nexport PATH='/x'\n");
    // Names with other characters than ASCII letters, digits and underscores, names that start
    // with a digit and the empty name are dropped without an error. Both D lines stay in order, so
    // a shell that sources them ends with b.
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
        // Valid UTF-8 stands as it is, noncharacters too; anything else
        // goes out as ASCII, its other bytes by printf.
        {"caf\xC3\xA9 \xEF\xBF\xBE", "'caf\xC3\xA9 \xEF\xBF\xBE'"},
        {"\xFF", "\"$(command -p printf '\\377')\""},
        {"it's\xC3\xA9\xC3\n", "'it'\\''s'\"$(command -p printf '\\303\\251\\303')\"'\n'"},
        {"\xED\xA0\x80%\\", "\"$(command -p printf '\\355\\240\\200')\"'%\\'"},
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
    // Each quote grows to the four characters '\'' so 3000 of them make 12000 between the outer
    // quotes.
    std::string quotes;
    for (int i = 0; i < 3000; ++i) quotes += "'\\''";
    EXPECT_EQ(emit({{"V", std::string(3000, '\'')}}),
              header(export_file(), "user") + "export V='" + quotes + "'\n");
}

// The script leaves out what a shell cannot take or keeps as its own, and
// values no program could be started with; the listing names each.
TEST_F(Export, LeavesOutWhatShellsCannotTake) {
    // X and its equals sign take 2 bytes, so its entry is exactly 131071 bytes and goes out; Y has
    // one more byte of value, an entry of 131072, and is left out.
    const std::string at_limit(131071 - 2, 'v'), over(131071 - 1, 'v');
    const records stored = {{"MY VAR", "1"}, {"1ABC", "2"}, {"A-B", "3"},    {"UID", "4"},
                            {"EUID", "5"},   {"path", "6"}, {"status", "7"}, {"Uid", "8"},
                            {"X", at_limit}, {"Y", over},   {"OK", "9"},     {"LINES", "a b"}};
    // Uid goes out although UID does not, because the match with the shells' own names is
    // case-sensitive.
    EXPECT_EQ(emit(stored), header(export_file(), "user") + "export Uid='8'\nexport X='" +
                                at_limit + "'\nexport OK='9'\n");

    kv_list l;
    for (const auto &r : stored) ASSERT_EQ(l.push(r.first.c_str(), r.second.c_str(), "overlay"), 0);
    ASSERT_STEP_OK(store_save(open_context("user"), l));
    owned_str listing(env_list("user"));
    ASSERT_NE(listing, nullptr) << env_last_error();
    std::string text = listing.get();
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
    EXPECT_EQ(text.find("\"entry\":\"Uid\""), std::string::npos);
    // The warnings come last, in store order.
    EXPECT_NE(text.find("not exported to the shell script: not a number the shell takes\"}],"
                        "\"protected_delete\""),
              std::string::npos);
}

// Settings the shells keep as integers go out only as plain decimals.
TEST_F(Export, IntegerSettingsOnlyAsPlainDecimals) {
    // Accepted is a lone 0, or up to nine digits without a leading zero: 999999999 passes and
    // 1000000000, one digit longer, does not. Shells can read a leading zero as octal, where 080
    // is no number at all.
    struct row {
        const char *value;
        bool exported;
    } rows[] = {{"0", true},     {"7", true},    {"999999999", true}, {"1000000000", false},
                {"", false},     {"080", false}, {"00", false},       {"-1", false},
                {"0x10", false}, {" 9", false},  {"9 ", false},       {"1+1", false}};
    for (const row &r : rows) {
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
        env_kv bad{const_cast<char *>(name), const_cast<char *>("a b"), nullptr};
        env_kv good{const_cast<char *>(name), const_cast<char *>("12"), nullptr};
        EXPECT_STREQ(export_skip_reason(bad), "not a number the shell takes") << name;
        EXPECT_EQ(export_skip_reason(good), nullptr) << name;
    }
    // Only those settings: any other name takes any value.
    env_kv other{const_cast<char *>("TMOUTX"), const_cast<char *>("a b"), nullptr};
    // The name has to match in full: TMOUTX begins with TMOUT and may still hold a b.
    EXPECT_EQ(export_skip_reason(other), nullptr);
}

TEST_F(Export, PathLineCannotBreakOutOfItsComment) {
    // The data directory's own name carries control characters, a quote and a command
    // substitution. If its newline went into the header as it is, the comment would stop at evil,
    // and touch pwned would stand on the next line as a command.
    const std::string base = tmp().sub("evil\ntouch pwned\r\x1b'$(id)\x7f");
    setenv("XDG_DATA_HOME", base.c_str(), 1);
    kv_list l;
    ASSERT_STEP_OK(emit_export(open_context("user"), l));
    const std::string real = base + "/Quillmere/exports/user-env.sh";
    // Each control character is shown as one question mark and the quote as '\'' while $(id)
    // stays, since a comment expands nothing. The literal is split because two question marks
    // followed by a quote form a trigraph, which a compiler that honours trigraphs turns into a
    // caret.
    const std::string shown = tmp().sub(
                                  "evil?touch pwned?"
                                  "?'\\''$(id)?") +
                              "/Quillmere/exports/user-env.sh";
    EXPECT_EQ(read_text(real), header(shown, "user"));
}

TEST_F(Export, Failures) {
    kv_list l;
    // A first good write leaves a script to lose. The list gains A afterwards, so a script
    // replaced in spite of the fault would differ from before.
    ASSERT_STEP_OK(emit_export(open_context("user"), l));
    const std::string before = read_text(export_file()).value();
    // The hook returns the errno a step is to fail with, or 0 to let it go on.
    g_write_fault = [](write_step step, const char *) {
        return step == write_step::write ? EIO : 0;
    };
    ASSERT_EQ(l.push("A", "1", "overlay"), 0);
    EXPECT_EQ(emit_export(open_context("user"), l), -1);
    EXPECT_EQ(std::string(env_last_error()), "failed to write export file " + export_file());
    EXPECT_EQ(read_text(export_file()), before);
    EXPECT_EQ(dir_names(data_dir() + "/exports"), std::vector<std::string>{"user-env.sh"});
    // The hook is global, so it is taken away before the next case, whose failure has to come from
    // the path alone.
    g_write_fault = nullptr;

    // A regular file now stands where the data directory's parent should be, so no directory can
    // be made below it.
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
    // Of these fifteen records only Uid, COLUMNS, TMOUT and PATH go out; the others have a name no
    // shell takes or a value that is no plain decimal.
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
    // None of these may reach the script, which the count of exported records below pins down. A
    // UID line that slipped through would fail at the dot where UID is read-only, as in bash.
    for (const char *name : owned) stored.push_back({name, "1000"});
    // Stored last, so finding it in the environment proves that the shell read the script to its
    // end.
    stored.push_back({"TARNWICK_LAST", "the last line"});

    const std::string work = tmp().sub("work");
    ASSERT_EQ(mkdir(work.c_str(), 0700), 0);

    // Prints the status of the dot and the user id, then dumps the environment. id and env are
    // found through PATH here, which works because the stored PATH is /usr/bin:/bin; another value
    // would call for full paths as in source_in.
    const std::string body =
        "set -eu; cd \"$2\" || exit 99; . \"$1\" 2>err; r=$?; printf '%s %s\\n' \"$r\" \"$(id "
        "-u)\"; "
        "env -0 >env.out";
    for (const char *locale : {"C", "C.UTF-8"}) {
        for (const auto &shell : k_shells) {
            const std::string label = shell_label(shell, locale);
            // yash decodes what it reads in its locale and cannot read a
            // byte that does not decode, even between quotes; the C locale
            // decodes none above 0x7F.  A value that is not UTF-8 goes out as
            // ASCII, but valid UTF-8 stands as it is: yash in the C locale
            // is not given V6.  yash keeps only the characters it decodes.
            const bool yash = shell[0] == "yash", c_locale = std::string(locale) == "C";
            kv_list l;
            for (const auto &[name, value] : stored) {
                if (yash && c_locale && name == "V6") continue;
                ASSERT_EQ(l.push(name.c_str(), value.c_str(), "overlay"), 0);
            }
            ASSERT_STEP_OK(emit_export(open_context("user"), l));
            // What should arrive is worked out with export_skip_reason itself, so a rule that
            // refused too much would shrink both sides alike. The fixed count guards against that:
            // 15 records, or 14 for yash in the C locale, which is not given V6.
            std::vector<std::pair<std::string, std::string>> exported;
            for (size_t i = 0; i < l.count; ++i)
                if (export_skip_reason(l.items[i]) == nullptr)
                    exported.push_back({l.items[i].name, l.items[i].value});
            // V0..V8, LONG, Uid, COLUMNS, TMOUT, PATH and the last line
            ASSERT_EQ(exported.size(), 15u - (yash && c_locale ? 1 : 0)) << label;

            std::vector<std::string> argv = {"env", "-i", "PATH=/usr/bin:/bin", "HOME=" + work,
                                             std::string("LC_ALL=") + locale};
            argv.insert(argv.end(), shell.begin(), shell.end());
            argv.insert(argv.end(), {"-c", body, "sh", export_file(), work});
            auto [rc, out] = run_capture(argv);
            // With -e in force a failed dot gives a nonzero exit and no output. Otherwise stdout
            // holds the status and the user id the test runs under, such as 0 1000.
            EXPECT_EQ(rc, 0) << label;
            EXPECT_EQ(out, "0 " + std::to_string(getuid()) + "\n") << label;
            EXPECT_EQ(read_text(work + "/err"), "") << label;

            // A missing dump reads as empty, so the search below then reports the first variable
            // as lost.
            std::string env_out = read_text(work + "/env.out").value_or("");
            std::vector<std::pair<std::string, std::string>> seen;
            for (size_t at = 0; at < env_out.size();) {
                size_t end = env_out.find('\0', at);
                if (end == std::string::npos) end = env_out.size();
                std::string entry = env_out.substr(at, end - at);
                size_t eq = entry.find('=');
                if (eq != std::string::npos)
                    seen.push_back({entry.substr(0, eq), entry.substr(eq + 1)});
                at = end + 1;
            }
            for (const auto &[name, value] : exported) {
                auto it = std::find_if(seen.begin(), seen.end(),
                                       [&](const auto &e) { return e.first == name; });
                ASSERT_NE(it, seen.end()) << label << " lost " << name;
                if (!(yash && name == "V7")) {
                    EXPECT_EQ(it->second, value) << label << " changed " << name;
                }
            }
            // The shell works in this directory, so a value run as code that touches pwned by its
            // bare name would leave the file here.
            EXPECT_EQ(env_file_exists((work + "/pwned").c_str()), 0) << label;
            std::remove((work + "/env.out").c_str());
        }
    }
}

// A whole PATH entry $PATH or ${PATH} is the PATH the sourcing shell already
// has: every shell expands it there and nowhere else, empty or unset leaving
// no empty entry behind, under set -u.  Any other $ stays literal.
TEST_F(Export, PathReferenceStandsForTheInheritedPath) {
    // The inherited PATH comes without the entries the PATH adds itself
    // (see the next test), held in a variable of the script's own.
    const std::string without_own =
        "__tarnwick_rest=\"${PATH-}:\" __tarnwick_inherited=\n"
        "while :; do\n"
        "  case \"$__tarnwick_rest\" in '') break ;; esac\n"
        "  __tarnwick_entry=\"${__tarnwick_rest%%:*}\"\n"
        "  __tarnwick_rest=\"${__tarnwick_rest#*:}\"\n"
        "  case \"$__tarnwick_entry\" in\n"
        "  'a'|'b') ;;\n"
        "  *) __tarnwick_inherited=\"$__tarnwick_inherited:$__tarnwick_entry\" ;;\n"
        "  esac\n"
        "done\n"
        "__tarnwick_inherited=\"${__tarnwick_inherited#:}\"\n";
    // With an inherited /p1:a:/p2 the loop drops a, one of the two entries the value adds itself;
    // :/p1:/p2 remains and loses its first colon. An empty or unset PATH makes the rest a lone
    // colon, one empty entry, and ends as an empty string, for which :+ adds nothing, giving a:b.
    // The second record has no entry of its own to take out, so it needs neither the loop nor the
    // unset.
    EXPECT_EQ(emit({{"PATH", "a:$PATH:b"}, {"PATH", "$PATH"}}),
              header(export_file(), "user") + without_own +
                  "export PATH='a'\"${__tarnwick_inherited:+:$__tarnwick_inherited}\"':b'\n"
                  "unset __tarnwick_rest __tarnwick_entry __tarnwick_inherited\n"
                  "export PATH=\"${PATH:+$PATH}\"\n");

    // A reference counts only as a whole entry, so $PATH/y stays literal. With nothing inherited
    // the entry goes together with one colon: $PATH:a:$PATH:b:${PATH} ends as a:b. Empty entries
    // the value spells out itself stay, so a::$PATH becomes a: with an empty entry at its end.
    // Path is treated like PATH and expands from the shell's PATH, while OTHER is left alone.
    struct row {
        const char *name, *value;
        const char *with;     // inherited PATH /p1:/p2
        const char *without;  // inherited PATH empty or unset
    } rows[] = {
        {"PATH", "a:$PATH:b", "a:/p1:/p2:b", "a:b"},
        {"PATH", "$PATH:a", "/p1:/p2:a", "a"},
        {"PATH", "a:${PATH}", "a:/p1:/p2", "a"},
        {"PATH", "$PATH", "/p1:/p2", ""},
        {"PATH", "${PATH}:$PATH", "/p1:/p2:/p1:/p2", ""},
        {"PATH", "$PATH:a:$PATH:b:${PATH}", "/p1:/p2:a:/p1:/p2:b:/p1:/p2", "a:b"},
        {"PATH", "a::$PATH", "a::/p1:/p2", "a:"},
        {"PATH", "$PATH::a", "/p1:/p2::a", ":a"},
        {"PATH", "it's:$HOME/x:$PATH/y:$(id):$PATH", "it's:$HOME/x:$PATH/y:$(id):/p1:/p2",
         "it's:$HOME/x:$PATH/y:$(id)"},
        {"PATH", "/x$\\:$PATH:$", "/x$\\:/p1:/p2:$", "/x$\\:$"},
        {"Path", "/z:$PATH", "/z:/p1:/p2", "/z"},
        {"OTHER", "a:$PATH:${PATH}", "a:$PATH:${PATH}", "a:$PATH:${PATH}"},
    };
    const std::string work = tmp().sub("work");
    ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
    for (const row &r : rows) {
        emit({{r.name, r.value}, {"TARNWICK_LAST", "last"}});
        for (const auto &shell : k_shells) {
            // Empty and unset are separate cases because under set -u a plain $PATH is an error
            // only when unset; both have to give the same result. The cast gives the list elements
            // one type, which a bare nullptr would prevent.
            for (const char *inherited : {"/p1:/p2", "", static_cast<const char *>(nullptr)}) {
                const std::string label =
                    shell_label(shell, "C") + " " + r.value + " with " +
                    (inherited ? "'" + std::string(inherited) + "'" : "unset");
                sourced s = source_in(shell, "C", inherited, export_file(), work);
                EXPECT_EQ(s.rc, 0) << label;
                EXPECT_EQ(s.err, "") << label;
                EXPECT_EQ(s.env["TARNWICK_LAST"], "last") << label;
                // Empty is the right result for $PATH with nothing inherited, so find is used to
                // tell it from a lost variable, which the index operator would turn into an empty
                // string.
                auto it = s.env.find(r.name);
                ASSERT_NE(it, s.env.end()) << label;
                EXPECT_EQ(it->second, inherited && *inherited ? r.with : r.without) << label;
            }
        }
    }
}

// Loaded twice (a login bash's ~/.profile sourcing ~/.bashrc, a shell
// started from another), a PATH that stands on the inherited one is the
// same PATH: the entries it adds are taken out of the inherited PATH first,
// wherever they stand there, and the script leaves no variable of its own.
TEST_F(Export, APathThatStandsOnTheInheritedOneDoesNotGrowWhenLoadedAgain) {
    // The field once is the PATH after one load and must also be the PATH after two. For
    // /opt/a:$PATH over /usr/bin:/opt/a:/opt/a both copies of /opt/a are dropped and
    // /opt/a:/usr/bin results; a second load drops /opt/a again and ends the same. Entries have to
    // be compared as text, not as patterns: /o pXt stays in the inherited PATH although the
    // pattern /o p*t would match it.
    const struct {
        const char *value, *inherited, *once;
    } rows[] = {
        {"/opt/a:$PATH:/o p*t", "/usr/bin:/bin", "/opt/a:/usr/bin:/bin:/o p*t"},
        {"/opt/a:$PATH:/o p*t", "/opt/a:/usr/bin:/o pXt:/o p*t", "/opt/a:/usr/bin:/o pXt:/o p*t"},
        {"/opt/a:$PATH", "/usr/bin:/opt/a:/opt/a", "/opt/a:/usr/bin"},
        {"it's:$PATH", "it's:/usr/bin", "it's:/usr/bin"},
        {"/\xFF:$PATH", "/usr/bin:/\xFF", "/\xFF:/usr/bin"},
        {"a::$PATH", "/usr/bin", "a::/usr/bin"},
        {"$PATH::a", "/usr/bin::/x", "/usr/bin:/x::a"},  // an empty entry of its own, once
        {"/opt/a:$PATH", "/opt/a", "/opt/a"},
    };
    const std::string work = tmp().sub("work"), twice = tmp().sub("twice.sh");
    ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
    // This names the export file by its path, so writing it once is enough: each emit below puts
    // the new script at that same path. The second dot starts from the PATH the first one left.
    write_text(twice, ". '" + export_file() + "'; . '" + export_file() + "'\n");
    for (const auto &r : rows) {
        emit({{"PATH", r.value}, {"TARNWICK_LAST", "last"}});
        for (const auto &shell : k_shells) {
            // yash keeps only the characters its locale decodes.
            if (shell[0] == "yash" && std::string(r.value).find('\xFF') != std::string::npos)
                continue;
            for (const std::string &script : {export_file(), twice}) {
                const std::string label = shell_label(shell, "C") + " " + r.value + " over " +
                                          r.inherited + (script == twice ? " twice" : "");
                sourced s = source_in(shell, "C", r.inherited, script, work);
                EXPECT_EQ(s.rc, 0) << label;
                EXPECT_EQ(s.err, "") << label;
                EXPECT_EQ(s.env["PATH"], r.once) << label;
                EXPECT_EQ(s.env["TARNWICK_LAST"], "last") << label;
                for (const auto &[name, value] : s.env)
                    EXPECT_EQ(name.rfind("__tarnwick", 0), std::string::npos) << label;
            }
        }
    }
}

// A value that is not UTF-8 cannot stop any shell's reader: the script stays
// UTF-8 (such a value's line is ASCII), every shell ends it with every other
// variable exact, and those that keep bytes get the value byte for byte, in
// the C locale and in UTF-8, under set -eu, whatever PATH the script set
// before.
TEST_F(Export, ValuesThatAreNotUtf8SurviveEveryShell) {
    // Path comes first because its $PATH has to expand to the PATH the shell started with, before
    // the next record sets PATH to a directory without programs. The B values put invalid bytes
    // next to what command substitution or printf could spoil, such as trailing newlines, % signs
    // and backslashes. In B7 each byte of the two long runs becomes four characters, as \376 for
    // 0xFE, so each run of 60000 takes 240000 in the script.
    const records stored = {
        {"Path", "/\xFF:$PATH"},
        {"PATH", "/nonexistent"},  // printf is found all the same
        {"B1", "\xFF"},
        {"B2", "x\xFF\n\n"},
        {"B3", "caf\xC3\xA9 \xE9t\xE9 '%s\\n' \\101 $HOME \"\n"},
        {"B4", "\xC3"},
        {"B5", "\xED\xA0\x80 surrogate"},
        {"B6", "\xC0\x80 overlong"},
        {"B7", std::string(60000, '\xFE') + "'" + std::string(60000, '\x80') + "%"},
        {"B8", "\n\n\xF8\n"},
        {"TARNWICK_LAST", "the last line"},
    };
    const std::string script = emit(stored);
    for (const auto &r : stored)
        EXPECT_NE(script.find("export " + r.first + "="), std::string::npos) << r.first;
    // Not even the valid \xC3\xA9 in B3 may remain, since one invalid byte sends the whole value
    // out as ASCII. The header is counted too, so the test directory's path has to be ASCII as
    // well.
    EXPECT_EQ(std::count_if(script.begin(), script.end(), [](char c) { return c & 0x80; }), 0);

    const std::string work = tmp().sub("work");
    ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
    for (const char *locale : {"C", "C.UTF-8"}) {
        for (const auto &shell : k_shells) {
            // yash keeps only the characters its locale decodes.
            const bool yash = shell[0] == "yash";
            const std::string label = shell_label(shell, locale);
            sourced s = source_in(shell, locale, "/usr/bin:/bin", export_file(), work);
            EXPECT_EQ(s.rc, 0) << label;
            EXPECT_EQ(s.err, "") << label;
            for (const auto &[name, value] : stored) {
                ASSERT_EQ(s.env.count(name), 1u) << label << " lost " << name;
                std::string want = name == "Path" ? "/\xFF:/usr/bin:/bin" : value;
                // yash is held to exact values only for the two that are ASCII; for the others it
                // is enough that the variable exists.
                if (yash && name != "PATH" && name != "TARNWICK_LAST") continue;
                EXPECT_EQ(s.env[name], want) << label << " changed " << name;
            }
        }
    }
}

// Stored values whose references reach shells and the session literally are
// named; the inherited PATH entry is not one, nor is the environment's own.
TEST_F(Export, ListingWarnsOfLiteralReferences) {
    // PATH mixes entries that are warned of with ones that are not: a whole $PATH or ${PATH} is
    // expanded, /a$ ends in a bare dollar and /$1 holds only a positional parameter. N gathers
    // look-alikes that must pass without a warning, such as $5 and an unclosed brace.
    const records stored = {
        {"PATH", "/a:$PATH:$HOME/bin:/x$PATH:$(echo /y):`pwd`:${PATH}:/ok:/a$:/$1"},
        {"GOPATH", "$HOME/go"},
        {"W", "%APPDATA%\\x $HOME"},
        {"B", "${XDG_CONFIG_HOME}/b"},
        {"OTHER", "x:$PATH"},
        {"N", "price $5, $ alone, 100% sure, %not a name%, ${not closed, $"},
    };
    kv_list l;
    for (const auto &r : stored) ASSERT_EQ(l.push(r.first.c_str(), r.second.c_str(), "overlay"), 0);
    ASSERT_STEP_OK(store_save(open_context("user"), l));
    saved_env from_env("TW_FROM_ENV");
    // Set in the environment alone and not stored, so its $HOME must not add to the count of five
    // below.
    setenv("TW_FROM_ENV", "$HOME/not/stored", 1);
    owned_str listing(env_list("user"));
    ASSERT_NE(listing, nullptr) << env_last_error();
    const std::string text = listing.get();

    auto count = [&](const std::string &what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    for (const char *entry : {"$HOME/bin", "/x$PATH", "$(echo /y)", "`pwd`"})
        EXPECT_EQ(count(std::string("{\"code\":\"path_reference\",\"entry\":\"") + entry +
                        "\",\"message\":\"PATH entry holds a reference the export script passes "
                        "on literally: " +
                        entry + "\"}"),
                  1u)
            << entry;
    // The total rules out a warning for the other PATH entries, which the four searches above
    // would not notice.
    EXPECT_EQ(count("\"code\":\"path_reference\""), 4u);
    // Each variable gets one warning, for the first reference in its value that stays literal:
    // PATH passes over its $PATH entry and names $HOME, and W names %APPDATA% though $HOME
    // follows. OTHER is warned of $PATH, which is not expanded under that name.
    for (const auto &[name, ref] : records{{"PATH", "$HOME"},
                                           {"GOPATH", "$HOME"},
                                           {"W", "%APPDATA%"},
                                           {"B", "${XDG_CONFIG_HOME}"},
                                           {"OTHER", "$PATH"}})
        EXPECT_EQ(count("{\"code\":\"literal_reference\",\"name\":\"" + name +
                        "\",\"message\":\"value of " + name + " holds " + ref +
                        ": shells and the session get it literally\"}"),
                  1u)
            << name;
    EXPECT_EQ(count("\"code\":\"literal_reference\""), 5u);
    // The store keeps the value as written.
    EXPECT_EQ(count("{\"name\":\"PATH\",\"value\":\"" + stored[0].second + "\","), 1u);
}
