// What the change after each backup did, told in one short line a backup:
// "set EDITOR; PATH +1 entry", "deleted FOO, BAR", "set 5 variables;
// deleted 1", "no change".  Pure functions over the library's documents; no
// widget, so the Backups page and the tests share them.
#pragma once

#include <QString>
#include <string>
#include <vector>

// One stored variable, as the library's documents give it.
struct story_var {
    std::string name;
    std::string value;
};

// The variables a scope's store holds now, one list a scope.
struct current_stores {
    std::vector<story_var> user;
    std::vector<story_var> system;
};

// One backup of the listing and what the change after it did.
struct backup_story {
    std::string path;   // the backup file, as the listing gives it
    std::string ts;     // the listing's "ts"
    std::string scope;  // "user" or "system"; empty when the file cannot be read
    QString line;       // what the change after it did
};

// The variables a scope stores, from its listing (env_list's document): the
// "vars" whose source is "overlay", in the listing's order.  Empty for a
// document that does not parse.
std::vector<story_var> stored_vars_of_listing(const std::string &listing_json);

// One line telling what a change from before to after did.  Names compare as
// the library compares them (letter case aside; a name held twice counts
// once, first spelling, last value).  PATH (any case) is told by its
// entries, a PATH not stored counting as the one inherited: "PATH +1
// entry", "PATH −2 entries", "PATH reordered".  Up to three names are named,
// more are counted; "no change" when nothing differs.
QString change_story(const std::vector<story_var> &before, const std::vector<story_var> &after);

// One story a backup of env_backups()'s document (newest first), in its
// order.  The change after backup i runs from it to the next newer backup of
// the same scope (each file records its scope), or to that scope's current
// store for the newest one.  The files are read through env_read_file; one
// that cannot be read or parsed says so in its line and takes no part in
// the other backups' stories.  Linear in the size of the backups.
std::vector<backup_story> backup_stories(const std::string &backups_json,
                                         const current_stores &current);
