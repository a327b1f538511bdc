// What the commands of more than one group share: the scope's listing and
// stored variables read, a change confirmed with its load hint, and what the
// names a change set or deleted need said after it.
#pragma once

#include <string>
#include <vector>

#include "formats.hpp"
#include "invocation.hpp"
#include "render.hpp"

// The scope's listing into listing.  A store that cannot be read or parsed
// still gives a listing (of the native variables alone), its message left in
// the slot: that message goes to store_problem.  False, with the reason in
// the slot, when there is no listing.
bool read_listing(const char *scope, std::string &listing, std::string &store_problem);

// The scope's listing, parsed; an empty one when there is none.
listing_doc listing_of(const std::string &scope);

// The scope's stored variables, in the store's order and spelling (as the
// reach report names them), with their values from the listing (whose
// value of a stored name is the stored one), and that listing.  False, with
// the message said, when the store cannot be read: no list would be the
// store then.
bool read_stored(invocation &inv, const std::string &scope, std::vector<stored_var> &vars,
                 std::string &listing);

// Prints a document of the library: as it is with -j, else as render shows
// it; the library's message when there is none (text is empty).
int show_document(invocation &inv, const std::string &text,
                  std::string (*render)(const char *json, const style &st));

// Tells the user how to load what a change wrote into their shell, from
// the scope's listing.  The line is quoted as the hook line is, so that it
// can be pasted whatever the path holds.
void print_load_hint(invocation &inv, const listing_doc &listing);

// Confirms a change and says how to load it, from a listing of the scope.
// A change reads it before it runs: the export script the change writes is
// the one named there, even when the change moves the data directory.
int changed(invocation &inv, const std::string &what, const listing_doc &listing);

// Says that a change left the store as it was; the exit status of a run
// that asked for it.
int nothing_changed(invocation &inv, const std::string &why);

// The spelling the store keeps for name (as the listing shows it), or "".
std::string stored_spelling(const listing_doc &listing, const std::string &name);

// The names, each once (compared as the library compares them; the first
// spelling kept).
std::vector<std::string> each_once(const std::vector<std::string> &names);

// Says, from the preview of a PATH edit, when the edit stores the whole
// PATH where the scope stood on the inherited one before (no PATH stored,
// or one that held $PATH): what login shells add to PATH later is lost.
void note_whole_path(invocation &inv, const std::string &preview);

// What a change that set names says after its confirmation: the stored
// spelling each replaced, the data directory it moved, and each name the
// export script leaves out (stored, but it reaches no shell).
void after_sets(invocation &inv, const std::string &scope, const std::vector<std::string> &names,
                const listing_doc &before);

// What a change that deleted names says after its confirmation: the data
// directory it moved.
void after_dels(invocation &inv, const std::string &scope, const std::vector<std::string> &names,
                const listing_doc &before);
