// "Enable for the desktop session", as every host does it: the scope's
// session file written from its store, then linked where the session reads
// its environment.  A link already there is kept; anything else in its
// place is never replaced.
#pragma once

#include <string>

struct session_link_result {
    enum class outcome { linked, already, failed };
    outcome what = outcome::failed;
    std::string file;     // the session file
    std::string link;     // where the session reads it
    std::string message;  // why it failed, paths escaped for display
};

// Refuses (failed, with the reason) to link a session file that lies in a
// home not root's from a place outside it: a system-wide link would make
// every user's session, root's too, read a file that home's owner can write.
session_link_result enable_session(const char *scope);

// True when generated lies under $HOME (a home not root's) and where does
// not: a line or link at where would hand everyone a file of that home's.
bool hands_everyone_a_home_file(const std::string &generated, const std::string &where);

// The command that links file as link, quoted to be pasted into a shell.
std::string link_command(const std::string &file, const std::string &link);
