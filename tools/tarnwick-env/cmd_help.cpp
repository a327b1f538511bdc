// What the tool says of itself: the help of the whole tool and of each
// command, both drawn from the command table; and the candidates that the
// shell completion scripts ask for.
#include <cstdio>
#include <cstring>
#include <string>

#include "cmd.hpp"
#include "command.hpp"
#include "output.hpp"
#include "render.hpp"
#include "take.hpp"
#include "tarnwick_env.h"

// Builds its text by appending to a caller's string and writes nothing to the terminal itself. The
// two help printers walk the same command table: one gives a row to each entry that has a summary,
// the other gathers the entries that share one name and then lists options from the flags of the
// entry it was handed. The completion command instead asks the library for a JSON document and has
// it reduced to candidate words. The option list of the whole tool is fixed text, so a new option
// has to be added both there and among the flag tests of the command help.
void print_tool_help(std::string &out) {
    out += std::string("Usage: ") + k_tool +
           " [OPTIONS] COMMAND [ARGS]\n\n"
           "View and edit environment variables in the user and system scopes.\n"
           "Changes go to the library's store, export script and session file, never\n"
           "to ~/.bashrc, ~/.profile or /etc/environment.  SCOPE is user or system.\n\n"
           "Commands:\n";
    // Bounds a whole row, newline included: with a usage of up to 28 characters, a summary may
    // have 223 before snprintf cuts the row and its newline is lost.
    char line[256];
    for (const command &c : commands()) {
        // An entry without a summary stays out of this list, yet print_command_help still shows
        // its usage.
        if (c.summary == nullptr) continue;
        std::snprintf(line, sizeof line, "  %-28s %s\n", c.usage, c.summary);
        out += line;
    }
    out +=
        "\nOptions (anywhere before --):\n"
        "  -j, --json          print the library's JSON document unchanged\n"
        "  -q, --quiet         no load hint and no chatter; errors still on stderr\n"
        "      --color=WHEN    colour output: auto (default), always or never\n"
        "      --dry-run       set, del, path, import, restore: show the changes only\n"
        "  -f, --missing-ok    del: skip the names the store does not hold\n"
        "      --all           path clean: inherited entries too (stores the whole PATH)\n"
        "      --stored        list: only the variables the store sets\n"
        "      --format=F      export: dotenv (the default), sh or json (or --format F)\n"
        "  -y, --yes           edit: apply without asking\n"
        "      --now           a change: also tell the running session (as session apply)\n"
        "  -h, --help          show this help, or a command's help after it\n"
        "      --version       show the version\n"
        "  --                  end of options: every later word is an argument (a value\n"
        "                      spelled as one of these long options goes after it)\n\n"
        "A PATH command's ENTRY may start with ~/ for $HOME.\n\n"
        "Exit status: 0 success, 1 the operation failed, 2 usage error.\n";
}

void print_command_help(std::string &out, const command &c) {
    std::string usage = "Usage:", summaries;
    for (const command &form : commands()) {
        // Forms of one command are separate table entries with equal names, so the text is
        // compared, not the pointer.
        if (std::strcmp(form.name, c.name) != 0) continue;
        // The unchanged "Usage:" marks the first form; later ones start a new line with seven
        // spaces, which puts them under the first.
        usage += std::string(usage == "Usage:" ? " " : "\n       ") + k_tool + " " + form.usage;
        summaries += std::string(form.summary != nullptr ? form.summary : "") + "\n";
    }
    out += usage + "\n\n" + summaries;
    std::string options;
    if (c.has(k_takes_json))
        options += "  -j, --json     print the library's JSON document unchanged\n";
    if (c.has(k_takes_stored)) options += "      --stored   only the variables the store sets\n";
    if (c.has(k_takes_format)) options += "      --format=F dotenv (the default), sh or json\n";
    if (c.has(k_takes_yes)) options += "  -y, --yes      apply without asking\n";
    if (c.has(k_takes_dry_run)) options += "      --dry-run  show the changes, change nothing\n";
    if (c.has(k_takes_missing_ok))
        options += "  -f, --missing-ok  skip the names the store does not hold\n";
    if (c.has(k_takes_all))
        options += "      --all      inherited entries too: stores the whole PATH\n";
    if (c.has(k_takes_now))
        options += "      --now      also tell the running session, as session apply does\n";
    // The blank line before the options appears only when at least one flag added a line.
    if (!options.empty()) out += "\n" + options;
}

// Candidates for the shell completion scripts, one a line.
int cmd_complete(invocation &inv) {
    const std::string &kind = inv.args[0];
    std::string text;
    if (kind == "backups")
        text = take(env_backups());
    else if ((kind == "names" || kind == "entries") && inv.args.size() == 2)
        text = take(env_list(inv.args[1].c_str()));
    // An unknown kind, a missing scope or a failed library call all leave text empty: nothing is
    // printed and the status is still k_ok, so completion offers no candidates rather than an
    // error.
    if (!text.empty()) inv.io->out += completion_words(text.c_str(), kind);
    return k_ok;
}
