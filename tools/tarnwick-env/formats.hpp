// The texts the tool writes for the library and for other programs: the
// changes documents it hands to env_apply.  Values are byte strings here:
// nothing is escaped for a terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One edit of a changes document.
struct tool_edit {
    const char *op;                // "set", "del", "path_add" or "path_del"
    std::string subject;           // the name of set and del, the entry of a PATH edit
    std::string value;             // set's value
    std::optional<int32_t> index;  // path_add's position; none: the end
};

tool_edit set_edit(const std::string &name, const std::string &value);
tool_edit del_edit(const std::string &name);

// The edits as the JSON array env_apply takes (bytes that are not UTF-8
// kept as they are).
std::string changes_json(const std::vector<tool_edit> &edits);
