// The edits the hosts make, and the one writer of the changes document that
// env_apply and env_apply_preview take: the tool and the window build the
// same edits and hand the library the same text for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One edit of a changes document: of a variable (set, del), of PATH as a
// list (path_add, path_del, path_move), or PATH cleaned as the library
// cleans it (path_clean).  A PATH replaced whole is a set of "PATH".
struct host_edit {
    enum class op { set, del, path_add, path_del, path_move, path_clean };
    op kind = op::set;
    std::string name;              // set, del
    std::string value;             // set
    std::string entry;             // path_add, path_del, path_move
    std::optional<int32_t> index;  // path_add (none: the end), path_move
    bool all = false;              // path_clean: the inherited entries too

    static host_edit of_variable(op kind, const std::string &name, const std::string &value = {});
    static host_edit of_path(op kind, const std::string &entry,
                             std::optional<int32_t> index = std::nullopt);
    static host_edit path_clean(bool all = false);
    bool is_variable() const { return kind == op::set || kind == op::del; }
};

// The edits as the JSON array env_apply takes, in their order, each with
// only the members the library reads for its op.  The bytes of names,
// values and entries are kept, UTF-8 or not.
std::string changes_json(const std::vector<host_edit> &edits);
