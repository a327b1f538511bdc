// Readable views of the library's JSON documents for the command-line tool,
// and the questions it asks of a listing or reach document, parsed once.
// Every text taken from a document is escaped before it reaches the
// terminal, so control bytes and invalid UTF-8 are shown, never obeyed.
#pragma once

#include <rapidjson/document.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "escape.hpp"
#include "path_reference.hpp"

struct style {
    bool colour = false;  // ANSI colours (--color, or auto: a terminal, no NO_COLOR, TERM not dumb)
};

// The listing document as text, or an empty string when it does not parse.
// With stored_only, only the variables the store sets (source "overlay").
std::string render_listing(const char *json, const style &st, bool stored_only = false);

// The backups document as a table (time, scope and number of variables read
// from each file, path), or an empty string when it does not parse.
std::string render_backups(const char *json, const style &st);

// The changes of an env_backup_diff document, one a line: "+ NAME=VALUE",
// "~ NAME=NEW (was OLD)", "- NAME (was OLD)"; "No changes." when there are
// none; an empty string when it does not parse.
std::string render_diff(const char *json, const style &st);

// The number of changes of such a document; 0 when it does not parse.
size_t change_count(const char *json);

// The env_reach document in words: each loader, whether and where it loads
// the exports or what to add and what loading them drops from PATH, the
// overrides, what the session file leaves out, and for the system scope
// whether other users can read the files; an empty string when it does not
// parse.  Members a library of an earlier version does not write are taken
// as absent.
std::string render_reach(const char *json, const style &st);

// "1 entry", "2 entries": a count with its noun, singular for one.
std::string counted(size_t n, const char *one, const char *many);

// name with each byte folded as env_name_casecmp folds it: two names the
// library takes for one variable give the same key, so a hash map finds a
// name among many in constant time where env_name_casecmp would scan.
std::string name_key(const std::string &name);

// One variable of a listing.
struct listing_var {
    std::string name, value, source;
};

// The strings a listing or backups document offers for completion: the
// stored names ("names"), the PATH entries of the scope's own PATH
// ("entries"), or the backup paths ("backups"); one a line.
std::string completion_words(const char *json, const std::string &kind);

// A listing document (from env_list), parsed once, and what the tool asks
// of it.  A text that is empty or does not parse answers as a listing with
// no members.
class listing_doc {
public:
    explicit listing_doc(const std::string &json);

    // The first variable called name (compared as the library compares
    // names), if any.
    std::optional<listing_var> var(const std::string &name) const;

    // The "export_file", or "" when it is null or absent.
    std::string export_file() const;

    // The message of the "export" warning for name (why the export script
    // leaves it out), or "" when there is none.
    std::string export_warning(const std::string &name) const;

    // The messages of the warnings that name's stored value reaches shells
    // with a reference left as text ("literal_reference"; for PATH each
    // "path_reference" instead), in the listing's order.
    std::vector<std::string> reference_warnings(const std::string &name) const;

    // The entries of the PATH the scope's store holds (the PATH variable
    // when its source is "overlay"), in order; none when the store holds
    // no PATH.
    std::vector<std::string> stored_path() const;

    // The position of the first entry equal to entry in the scope's own
    // PATH (source "path"; the entries from ~/.bashrc and ~/.profile that
    // follow it are not part of it), if it holds one.
    std::optional<size_t> path_position(const std::string &entry) const;

    // The variables the store sets (source "overlay"), in the listing's
    // order.
    std::vector<listing_var> stored_vars() const;

private:
    rapidjson::Document doc_;
    // Built on first use, so that asking for many names costs one pass:
    // each name's first variable, and each name's first "export" warning.
    mutable std::optional<std::unordered_map<std::string, rapidjson::SizeType>> var_at_,
        export_warning_at_;
    mutable std::optional<std::unordered_map<std::string, std::vector<std::string>>>
        reference_warnings_;
};

// A reach document (from env_reach), parsed once.  A text that is empty or
// does not parse answers "" to every question.
class reach_doc {
public:
    explicit reach_doc(const std::string &json);

    // A string member of the document, or "".
    std::string member(const char *key) const;

    // A string member of the document's first loader called loader, or "".
    std::string loader_member(const char *loader, const char *key) const;

    // The names the store holds ("vars" with "stored" 1), in the store's
    // order and spelling.
    std::vector<std::string> stored_names() const;

private:
    rapidjson::Document doc_;
};
