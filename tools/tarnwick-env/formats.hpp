// The texts the tool writes for the library and for other programs (its
// changes documents come from tools/common): the stored variables as a
// .env file, as export lines for a POSIX shell and as JSON.  Values are
// byte strings here: nothing is escaped for a terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "changes.hpp"
#include "render.hpp"

// One stored variable.
struct stored_var {
    std::string name, value;
};

// The name and value of each "set" of a changes document (as
// env_dotenv_changes gives it), in order; none when it does not parse.
std::vector<stored_var> set_edits_of(const std::string &changes);

// The variables as a .env file, one NAME="VALUE" a line, in their order:
// every value double-quoted with \ " and the line ends escaped (\\ \" \n
// \r), so env_dotenv_changes reads each back byte for byte.  python-dotenv
// reads them back too, except a value that holds "${" (it expands that,
// quoted or not), ends with a backslash (it takes the final \" for a
// quote) or holds bytes that are not UTF-8.  '$' is written as it is: the
// library expands nothing, and python-dotenv would keep a "\$" whole.  A
// name the library does not read back from a .env line is left out, with
// a comment saying so; written[i] tells whether vars[i] was written.
std::string dotenv_text(const std::vector<stored_var> &vars, std::vector<bool> *written = nullptr);

// The variables as the export script writes them, export NAME='VALUE'
// (each ' as '\''), except those left_out[i] gives a reason for, which
// become a comment "# NAME REASON".
std::string sh_text(const std::vector<stored_var> &vars, const std::vector<std::string> &left_out);

// The variables of values (a listing's stored ones) in the order of
// names, each value found as the library compares names; a name without
// one is left out.
std::vector<stored_var> in_order_of(const std::vector<std::string> &names,
                                    const std::vector<listing_var> &values);

// The edits that make the stored variables what an edited .env text says,
// given its sets (as set_edits_of reads them) and which of the stored
// variables the text was written with: a set of each name whose value is
// new or changed (a name's last set counts), in the text's order, then a
// del of each written variable the text no longer names.  Names compare as
// the library compares them.
std::vector<host_edit> edits_to(const std::vector<stored_var> &sets,
                                const std::vector<stored_var> &stored,
                                const std::vector<bool> &written);

// {"scope":SCOPE,"vars":[{"name":..,"value":..},..]}, compact.
std::string vars_json(const std::string &scope, const std::vector<stored_var> &vars);
