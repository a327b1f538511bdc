// What ~/.profile adds to PATH, from the reach report's record of its PATH
// assignments and of where a login shell loads the export script: the
// entries a login shell has around the scope's own, which the PATH page
// lists where that shell has them.
#pragma once

#include <string>
#include <vector>

// The entries ~/.profile puts in front of PATH and behind it, split at the
// line that loads the export script.  The script puts the scope's entries
// around the PATH it finds, so what ~/.profile adds before that line ends
// up around the inherited entries, behind the scope's first ones; what it
// adds after the line stands in front of (or behind) everything.  With no
// loading line in ~/.profile, every entry counts as added after it.
struct profile_path {
    bool loads = false;                     // ~/.profile loads the script
    std::vector<std::string> before_front;  // added in front, before the loading line
    std::vector<std::string> before_back;   // appended before it
    std::vector<std::string> after_front;   // added in front after it (or with none)
    std::vector<std::string> after_back;    // appended after it (or with none)
};

// From env_reach's document ("loaders" → login-sh, else login-bash, "file"
// and "line"; "vars" → PATH → "assigned"), for home's ~/.profile; nothing
// when it does not parse.
profile_path read_profile_path(const std::string &reach_json, const std::string &home);
