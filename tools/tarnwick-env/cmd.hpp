// The commands of the table, by the file of their group: each runs one
// invocation and returns its exit status.  And the help texts, which the
// table gives.
#pragma once

#include <string>

#include "command.hpp"
#include "invocation.hpp"

// cmd_vars.cpp: the variables of a scope.
int cmd_list(invocation &inv);
int cmd_get(invocation &inv);
int cmd_set(invocation &inv);
int cmd_set_many(invocation &inv);  // set SCOPE NAME=VALUE...
int cmd_del(invocation &inv);
int cmd_import(invocation &inv);
int cmd_export(invocation &inv);

// cmd_path.cpp: the scope's PATH.
int cmd_path_add(invocation &inv);
int cmd_path_del(invocation &inv);
int cmd_path_move(invocation &inv);
int cmd_path_clean(invocation &inv);

// cmd_backups.cpp: the backups, and a restore of one.
int cmd_backups(invocation &inv);
int cmd_diff(invocation &inv);
int cmd_restore(invocation &inv);

// cmd_reach.cpp: who loads the exports, and the lines that make them load.
int cmd_reach(invocation &inv);
int cmd_hook(invocation &inv);
int cmd_enable_session(invocation &inv);

// cmd_session.cpp: the running session told now, and what it holds
// differently.
int cmd_session_apply(invocation &inv);
int cmd_session_status(invocation &inv);
// After a change with --now: the change pushed to the running session and
// said as session apply says it.  A push that fails is said, with the
// change standing; the change's status stays (k_ok).
int apply_now(invocation &inv);

// cmd_edit.cpp: the stored variables in the user's editor.
int cmd_edit(invocation &inv);

// cmd_help.cpp: what the tool says of itself, and the candidates the shell
// completion scripts ask for.
int cmd_complete(invocation &inv);
void print_tool_help(std::string &out);
// A command's help: the usage of each of its forms, their summaries, its
// options.
void print_command_help(std::string &out, const command &c);
