// tarnwick-env: the command-line host of libtarnwick_env.  It uses only the
// library's public header.  Exit status: 0 success, 1 the operation failed
// (the library's message on stderr), 2 usage error.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "render.hpp"
#include "tarnwick_env.h"

namespace {

const char *const k_tool = "tarnwick-env";

enum exit_code { k_ok = 0, k_failed = 1, k_usage = 2 };

struct command {
    const char *name;  // "path add" for the subcommands of path
    const char *usage;
    const char *summary;
    int (*run)(const std::vector<std::string> &args, bool json, const style &st);
    size_t min_args, max_args;
    bool takes_json;
};

int usage_error(const std::string &message, const command *cmd = nullptr) {
    std::fprintf(stderr, "%s: %s\n", k_tool, message.c_str());
    if (cmd != nullptr)
        std::fprintf(stderr, "usage: %s %s\n", k_tool, cmd->usage);
    else
        std::fprintf(stderr, "Try '%s --help'.\n", k_tool);
    return k_usage;
}

int failed() {
    std::fprintf(stderr, "%s: %s\n", k_tool, env_last_error());
    return k_failed;
}

// Prints a library text and releases it.
int print_owned(char *text) {
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    env_free_string(text);
    return k_ok;
}

// Tells the user how to load what a change wrote into their shell.
void print_load_hint(const char *scope) {
    char *listing = env_list(scope);
    if (listing == nullptr) return;
    const std::string script = export_file_of(listing);
    env_free_string(listing);
    if (!script.empty())
        std::printf("Load it into a shell with:  . %s\n", escaped(shell_quoted(script)).c_str());
}

bool parse_index(const std::string &text, int32_t *out) {
    if (text.empty()) return false;
    char *end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

int cmd_list(const std::vector<std::string> &args, bool json, const style &st) {
    const char *scope = args.empty() ? "user" : args[0].c_str();
    char *listing = env_list(scope);
    if (listing == nullptr) return failed();
    if (json) return print_owned(listing);
    std::fputs(render_listing(listing, st).c_str(), stdout);
    env_free_string(listing);
    return k_ok;
}

int changed(const char *scope, const std::string &what) {
    std::printf("%s\n", escaped(what).c_str());
    print_load_hint(scope);
    return k_ok;
}

int cmd_set(const std::vector<std::string> &a, bool, const style &) {
    if (!env_set(a[0].c_str(), a[1].c_str(), a[2].c_str())) return failed();
    int rc = changed(a[0].c_str(), "Set " + a[1] + " in the " + a[0] + " store.");
    // A name the export script leaves out is stored but reaches no shell.
    if (char *listing = env_list(a[0].c_str())) {
        const std::string why = export_warning_of(listing, a[1]);
        env_free_string(listing);
        if (!why.empty()) std::printf("Warning: %s %s\n", escaped(a[1]).c_str(), why.c_str());
    }
    return rc;
}

int cmd_del(const std::vector<std::string> &a, bool, const style &) {
    if (!env_del(a[0].c_str(), a[1].c_str())) return failed();
    return changed(a[0].c_str(), "Deleted " + a[1] + " from the " + a[0] + " store.");
}

int cmd_path_add(const std::vector<std::string> &a, bool, const style &) {
    int32_t index = -1;
    if (a.size() > 2 && !parse_index(a[2], &index))
        return usage_error("INDEX must be an integer, not '" + escaped(a[2]) + "'");
    if (!env_path_add(a[0].c_str(), a[1].c_str(), index)) return failed();
    return changed(a[0].c_str(), "Added " + a[1] + " to the " + a[0] + " PATH.");
}

int cmd_path_del(const std::vector<std::string> &a, bool, const style &) {
    if (!env_path_del(a[0].c_str(), a[1].c_str())) return failed();
    return changed(a[0].c_str(), "Removed " + a[1] + " from the " + a[0] + " PATH.");
}

int cmd_path_move(const std::vector<std::string> &a, bool, const style &) {
    int32_t index = 0;
    if (!parse_index(a[2], &index))
        return usage_error("INDEX must be an integer, not '" + escaped(a[2]) + "'");
    if (!env_path_move(a[0].c_str(), a[1].c_str(), index)) return failed();
    return changed(a[0].c_str(),
                   "Moved " + a[1] + " to position " + a[2] + " of the " + a[0] + " PATH.");
}

int cmd_backups(const std::vector<std::string> &, bool json, const style &st) {
    char *text = env_backups();
    if (text == nullptr) return failed();
    if (json) return print_owned(text);
    std::fputs(render_backups(text, st).c_str(), stdout);
    env_free_string(text);
    return k_ok;
}

int cmd_restore(const std::vector<std::string> &a, bool, const style &) {
    if (!env_restore(a[0].c_str())) return failed();
    return changed("user", "Restored the user store from " + a[0] + ".");
}

const command k_commands[] = {
    {"list", "list [user|system] [--json]",
     "Show a scope's variables, PATH entries and warnings (user by default).", cmd_list, 0, 1,
     true},
    {"set", "set SCOPE NAME VALUE", "Set NAME to VALUE in the scope's store.", cmd_set, 3, 3,
     false},
    {"del", "del SCOPE NAME", "Delete NAME from the scope's store.", cmd_del, 2, 2, false},
    {"path add", "path add SCOPE ENTRY [INDEX]",
     "Insert ENTRY into the scope's PATH at INDEX (default: at the end).", cmd_path_add, 2, 3,
     false},
    {"path del", "path del SCOPE ENTRY", "Remove every occurrence of ENTRY from the scope's PATH.",
     cmd_path_del, 2, 2, false},
    {"path move", "path move SCOPE ENTRY INDEX",
     "Move ENTRY to position INDEX of the scope's PATH.", cmd_path_move, 3, 3, false},
    {"backups", "backups [--json]", "List the backups, newest first.", cmd_backups, 0, 0, true},
    {"restore", "restore PATH", "Restore the user store from a backup file (see 'backups').",
     cmd_restore, 1, 1, false},
};

void print_tool_help() {
    std::printf(
        "Usage: %s COMMAND [ARGS]\n\n"
        "View and edit environment variables in the user and system scopes.\n"
        "Changes go to the library's store and export script, never to ~/.bashrc,\n"
        "~/.profile or /etc/environment; load them with '. <export script>'.\n\n"
        "Commands:\n",
        k_tool);
    for (const command &c : k_commands) std::printf("  %-30s %s\n", c.usage, c.summary);
    std::printf(
        "\nOptions:\n  -h, --help     show this help, or a command's help after it\n"
        "  --version      show the version\n\n"
        "Exit status: 0 success, 1 the operation failed, 2 usage error.\n");
}

void print_command_help(const command &c) {
    std::printf("Usage: %s %s\n\n%s\n", k_tool, c.usage, c.summary);
    if (c.takes_json) std::printf("\n  --json   print the library's JSON document unchanged\n");
}

const command *find_command(const std::string &name) {
    for (const command &c : k_commands)
        if (name == c.name) return &c;
    return nullptr;
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage_error("no command given");
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        print_tool_help();
        return k_ok;
    }
    if (args[0] == "--version") {
        std::printf("%s %s\n", k_tool, TARNWICK_ENV_VERSION);
        return k_ok;
    }

    std::string name = args[0];
    size_t first_arg = 1;
    if (name == "path") {
        if (args.size() < 2) return usage_error("'path' needs add, del or move");
        if (args[1] == "--help" || args[1] == "-h") {
            for (const char *sub : {"path add", "path del", "path move"}) {
                print_command_help(*find_command(sub));
                std::printf("\n");
            }
            return k_ok;
        }
        name += " " + args[1];
        first_arg = 2;
    }
    const command *cmd = find_command(name);
    if (cmd == nullptr) return usage_error("unknown command '" + escaped(name) + "'");

    bool json = false;
    std::vector<std::string> rest;
    bool options_done = false;
    for (size_t i = first_arg; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (!options_done && a == "--") {
            options_done = true;
        } else if (!options_done && (a == "--help" || a == "-h")) {
            print_command_help(*cmd);
            return k_ok;
        } else if (!options_done && a == "--json" && cmd->takes_json) {
            json = true;
        } else if (!options_done && a.size() > 1 && a[0] == '-' && a[1] == '-') {
            return usage_error("unknown option '" + escaped(a) + "'", cmd);
        } else {
            rest.push_back(a);
        }
    }
    if (rest.size() < cmd->min_args || rest.size() > cmd->max_args)
        return usage_error("wrong number of arguments", cmd);

    style st;
    st.colour = isatty(STDOUT_FILENO) && std::getenv("NO_COLOR") == nullptr;
    return cmd->run(rest, json, st);
}
