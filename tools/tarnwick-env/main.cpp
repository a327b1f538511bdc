// tarnwick-env: the command-line host of libtarnwick_env, through the
// library's public header alone.  This file holds the command table and the
// dispatch: the command line read (args.cpp), then the one command it names
// run (cmd_*.cpp, by group).  Exit status: 0 success, 1 the operation failed
// (the library's message on stderr) or output could not be written, 2 usage
// error.  Output is gathered and written at the end (and by edit before it
// asks the user), so that a full disk is always seen and never leaves a
// half line behind a zero exit; a reader that closed the pipe ends the tool
// by SIGPIPE, as it ends git or ls.
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "args.hpp"
#include "cmd.hpp"
#include "command.hpp"
#include "output.hpp"

namespace {

const command k_commands[] = {
    {"list", "list [SCOPE] [-j] [--stored]", "Show a scope's variables, PATH and warnings.",
     cmd_list, 0, 1, k_takes_json | k_takes_stored | k_scope_first, std::nullopt},
    {"get", "get SCOPE NAME", "Print NAME's effective value in the scope.", cmd_get, 2, 2,
     k_scope_first | k_name_second, std::nullopt},
    {"set", "set SCOPE NAME VALUE|-", "Set NAME in the store; - reads VALUE from stdin.", cmd_set,
     3, 3, k_scope_first | k_name_second | k_takes_dry_run | k_takes_now, 2},
    // The form of set that the word after SCOPE chooses when it holds '='.
    {"set", "set SCOPE NAME=VALUE...", "Set each NAME to its VALUE, as one change.", cmd_set_many,
     2, SIZE_MAX, k_scope_first | k_assignments | k_takes_dry_run | k_takes_now, 2},
    {"del", "del SCOPE NAME...", "Delete each NAME from the store, as one change.", cmd_del, 2,
     SIZE_MAX, k_scope_first | k_names_rest | k_takes_dry_run | k_takes_missing_ok | k_takes_now,
     std::nullopt},
    {"path add", "path add SCOPE ENTRY [INDEX]", "Insert ENTRY into PATH (default: at the end).",
     cmd_path_add, 2, 3, k_scope_first | k_takes_dry_run | k_takes_now, 1},
    {"path del", "path del SCOPE ENTRY", "Remove every occurrence of ENTRY from PATH.",
     cmd_path_del, 2, 2, k_scope_first | k_takes_dry_run | k_takes_now, 1},
    {"path move", "path move SCOPE ENTRY INDEX", "Move ENTRY to position INDEX of PATH.",
     cmd_path_move, 3, 3, k_scope_first | k_takes_dry_run | k_takes_now, 1},
    {"path clean", "path clean SCOPE [--all] [--dry-run]",
     "Remove missing and repeated PATH entries.", cmd_path_clean, 1, 1,
     k_scope_first | k_takes_dry_run | k_takes_all | k_takes_now, std::nullopt},
    {"backups", "backups [-j]", "List the backups, newest first.", cmd_backups, 0, 0, k_takes_json,
     std::nullopt},
    {"diff", "diff BACKUP [-j]", "Show what restoring BACKUP would change.", cmd_diff, 1, 1,
     k_takes_json, std::nullopt},
    {"restore", "restore [--dry-run [-j]] BACKUP", "Restore the user store from BACKUP.",
     cmd_restore, 1, 1, k_takes_json | k_takes_dry_run | k_takes_now, std::nullopt},
    {"reach", "reach [SCOPE] [-j]", "Show who loads the exports and overrides them.", cmd_reach, 0,
     1, k_takes_json | k_scope_first, std::nullopt},
    {"edit", "edit [SCOPE] [-y]", "Edit the stored variables in $VISUAL or $EDITOR.", cmd_edit, 0,
     1, k_scope_first | k_takes_yes | k_takes_now, std::nullopt},
    {"import", "import [SCOPE] FILE|- [--dry-run]", "Set a .env file's variables, as one change.",
     cmd_import, 1, 2, k_scope_before | k_takes_dry_run | k_takes_now, std::nullopt},
    {"export", "export [SCOPE] [--format=F]", "Print the stored variables: dotenv, sh or json.",
     cmd_export, 0, 1, k_scope_first | k_takes_format, std::nullopt},
    {"hook", "hook [sh|bash|zsh]", "Print the line that loads the user exports.", cmd_hook, 0, 1, 0,
     std::nullopt},
    {"enable session", "enable session [SCOPE]", "Link the session file for the desktop session.",
     cmd_enable_session, 0, 1, k_scope_first, std::nullopt},
    {"session apply", "session apply [SCOPE] [-j]", "Tell the running session the variables now.",
     cmd_session_apply, 0, 1, k_takes_json | k_scope_first, std::nullopt},
    {"session status", "session status [SCOPE] [-j]",
     "Show what the running session holds differently.", cmd_session_status, 0, 1,
     k_takes_json | k_scope_first, std::nullopt},
    {"__complete", "__complete names|entries SCOPE | __complete backups", nullptr, cmd_complete, 1,
     2, 0, std::nullopt},
};

}  // namespace

command_table commands() {
    return {std::begin(k_commands), std::end(k_commands)};
}

const command *find_command(const std::string &name) {
    for (const command &c : k_commands)
        if (name == c.name) return &c;
    return nullptr;
}

const command *form_of(const command *cmd, const std::vector<std::string> &args) {
    const bool assignments = args.size() >= 2 && args[1].find('=') != std::string::npos;
    for (const command &c : k_commands)
        if (std::strcmp(c.name, cmd->name) == 0 && c.has(k_assignments) == assignments) return &c;
    return cmd;
}

namespace {

// Ends the tool as a closed pipe ends git or ls: by SIGPIPE, with nothing
// said, so a pipeline sees the same status it sees for them.
[[noreturn]] void end_by_closed_pipe() {
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe_only;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    ::sigprocmask(SIG_UNBLOCK, &pipe_only, nullptr);
    ::raise(SIGPIPE);
    ::_exit(128 + SIGPIPE);  // what a shell reports for it, should the signal not end us
}

// What to do when the words name no whole command: "path", "enable" or
// "session" alone, or no word at all.
int without_command(const parsed &p, output &io) {
    if (p.words.empty()) {
        if (!p.help) return usage_error(io, "no command given");
        print_tool_help(io.out);
        return k_ok;
    }
    if (p.words[0] == "help") {
        if (p.words.size() == 1) {
            print_tool_help(io.out);
            return k_ok;
        }
        const command *c = find_command(p.words[1]);
        if (c == nullptr) return unknown_command(io, {p.words[1]});
        print_command_help(io.out, *c);
        return k_ok;
    }
    if (p.help && (p.words[0] == "path" || p.words[0] == "session")) {
        for (const char *sub : {"path add", "path del", "path move", "path clean", "session apply",
                                "session status"}) {
            if (std::strncmp(sub, p.words[0].c_str(), p.words[0].size()) != 0) continue;
            print_command_help(io.out, *find_command(sub));
            io.out += "\n";
        }
        return k_ok;
    }
    return usage_error(io, "'" + p.words[0] + "' needs " +
                               (p.words[0] == "path"      ? "add, del, move or clean"
                                : p.words[0] == "session" ? "apply or status"
                                                          : "session"));
}

// Settles what runs: the version, a help text, a usage error, or (none)
// the command found.
outcome resolve_command(const parsed &p, output &io) {
    if (p.version) {
        io.out += std::string(k_tool) + " " + TARNWICK_ENV_VERSION + "\n";
        return k_ok;
    }
    if (p.cmd == nullptr) return without_command(p, io);
    if (p.help) {
        print_command_help(io.out, *p.cmd);
        return k_ok;
    }
    return std::nullopt;
}

// Parses the options, settles what runs, checks the command's arguments
// and runs it: the one call of the table.
int run(const std::vector<std::string> &args, output &io) {
    parsed p;
    if (const outcome done = parse_options(args, io, p)) return *done;
    if (p.cmd != nullptr) {
        p.cmd = form_of(p.cmd, p.args);
        io.usage = p.cmd->usage;
    }
    if (const outcome done = resolve_command(p, io)) return *done;
    if (const outcome done = check_arguments(*p.cmd, p, io)) return *done;
    invocation inv = invocation_of(*p.cmd, p, io);
    const int rc = p.cmd->run(inv);
    // A change saved, and not only shown: pushed to the running session too.
    if (rc == k_ok && inv.now && !inv.dry_run) apply_now(inv);
    return rc;
}

}  // namespace

int main(int argc, char **argv) {
    ::signal(SIGPIPE, SIG_IGN);
    output io;
    int rc = run(std::vector<std::string>(argv + 1, argv + argc), io);
    say(io);
    if (io.out_state == written::closed_pipe || io.err_state == written::closed_pipe)
        end_by_closed_pipe();
    if (io.out_state != written::ok || io.err_state != written::ok) return k_failed;
    return rc;
}
