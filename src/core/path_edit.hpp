// The PATH edits of a scope: add, remove or move an entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../util/scope.hpp"
#include "internal.hpp"

enum class path_edit { add, del, move };

// The checks of a PATH edit that need no PATH: an empty entry ("empty PATH
// entry"), a negative index for a move ("new_index must be >= 0"), and for
// an add a relative entry or one holding the separator.  0, or -1 with the
// message.
int check_path_edit(const char *entry, path_edit op, int32_t index) noexcept;

// path with the edit made, positions counting over its entries as the
// listing shows them (each $PATH or ${PATH} entry replaced by inherited's
// entries): add inserts at index (0..n; anything else appends) and refuses a
// repeat, del removes every occurrence, move moves the first to index (past
// the end: the end).  The result keeps each reference where it stands while
// the edit leaves its entries whole and in order; an edit that touches one
// of them stores every entry instead.  The result must keep an entry and fit
// a process.  0 with the new PATH in out, or -1 with the message.
int edited_path(const char *path, const char *inherited, const char *entry, path_edit op,
                int32_t index, owned_str &out) noexcept;

// What cleaning a PATH found, for the preview to say.
struct path_clean_report {
    struct removal {
        size_t index;  // its position in the PATH cleaned, as the listing shows it
        std::string entry;
        bool repeat;  // a later repeat of an existing directory; else missing
        bool inherited;
    };
    std::vector<removal> removed;  // in PATH order
    // The entries that are no absolute path ("" among them), each once:
    // whether one names a directory depends on where a program stands, so
    // they stay.
    std::vector<std::string> kept_relative;
    size_t inherited_left = 0;  // inherited entries that would go, left alone
};

// path cleaned, positions and references as for edited_path: every
// absolute entry that is no existing directory goes, and every later repeat
// of one that is, while its first occurrence keeps its place; entries that
// are no absolute path stay.  An entry of inherited goes only with all (then
// the references cannot stand and every entry is stored); without it it is
// counted in inherited_left.  0 with the report, and out null when nothing
// goes or the new PATH; -1 with the message (out of memory, or the checks of
// edited_path's result).
int cleaned_path(const char *path, const char *inherited, bool all, owned_str &out,
                 path_clean_report &report) noexcept;

// The entries of path with each reference replaced by inherited's entries
// (flag 1 in inherited_flags, parallel to out; 0 for path's own entries).
// 0, or -1 with "out of memory" and both lists empty.
int expand_path_entries(const char *path, const char *inherited, char sep, path_list &out,
                        std::vector<int32_t> &inherited_flags) noexcept;

// path as the loading shell gets it: each reference replaced by inherited,
// with no empty entry where inherited is empty.  0, or -1 with "out of
// memory".
int expand_path_text(const char *path, const char *inherited, char sep, owned_str &out) noexcept;

// True when one of path's entries is a reference (see is_path_reference).
bool holds_path_reference(const char *path) noexcept;

// 0 when a PATH value holds at least one entry that is not empty; else -1
// with "refused: PATH would have no entries — an empty PATH bricks shells"
// (a shell then finds no command, or searches the current directory).
int check_path_has_entries(const char *value) noexcept;

// True for a PATH entry that is exactly "$PATH" or "${PATH}": it stands for
// the PATH the shell or session loading the generated files already has.
// Only a whole entry counts; "$PATH" inside a longer entry is literal text.
bool is_path_reference(const char *entry, size_t len) noexcept;
