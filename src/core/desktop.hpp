// The user's desktop told apart: the display manager, the session type and
// the desktop, and which of the files that carry the exports its session
// reads at login, from one table.  It reads one small file and the process
// environment; it runs nothing and writes nothing.
#pragma once

#include <string>
#include <string_view>

#include "../util/scope.hpp"

// What a desktop's session reads at login: 1 yes, 0 no, -1 not known.
struct desktop_reads {
    int session_file = -1;  // the environment.d entry (the session link)
    int profile = -1;       // ~/.profile (for the system scope /etc/profile)
    int xsessionrc = -1;    // ~/.xsessionrc, through Debian's /etc/X11/Xsession
};

// The desktop as found; an empty string is one not found.
struct desktop_facts {
    // "gdm3", "lightdm", "sddm", ...: a plain program name (printable ASCII,
    // no blank), else empty.
    std::string display_manager;
    bool display_manager_file = false;  // the file that names it is there
    std::string session_type;           // XDG_SESSION_TYPE
    std::string current_desktop;        // XDG_CURRENT_DESKTOP, a colon-separated list
    desktop_reads reads;
};

// The table: what the session of that display manager, session type and
// desktop reads.  Empty views are unknown.  Without any display-manager
// file (dm_file false), an X session is one started without a display
// manager (startx's); a display manager that is named but not in the table,
// or a file that names none, is unknown.  Plasma and GNOME, told by their
// names among current_desktop's, read the session file under any display
// manager, and GNOME on Wayland ~/.profile.
desktop_reads desktop_reads_of(std::string_view display_manager, bool dm_file,
                               std::string_view session_type,
                               std::string_view current_desktop) noexcept;

// The desktop of this process: <system root>/etc/X11/default-display-manager
// (a file that is empty, unreadable or names no plain program names none)
// and the environment.  May throw std::bad_alloc.
desktop_facts find_desktop();

// What the reach report knows of the loaders the advice is about.
struct desktop_loaders {
    scope_id scope = scope_id::user;
    std::string home;          // HOME, empty when unset
    std::string export_file;   // empty when it cannot be resolved
    std::string session_file;  // the same
    std::string session_link;  // where the session reads it; empty when unknown
    std::string profile_file;  // the login shell's first file: ~/.profile or /etc/profile
    std::string add_line;      // the guarded loading line; empty when unknown
    bool session_loads = false;
    bool profile_loads = false;
    bool xsessionrc_loads = false;  // ~/.xsessionrc loads them; system: a file of Xsession.d
};

// One sentence for the user: what to enable, or which line to add to which
// file, so that the desktop's programs get the exports at the next login;
// empty when they already do.  For a desktop not told apart it names what
// is still missing of the session link and the loading line in the login
// shell's file, empty only when both are in place.  May throw
// std::bad_alloc.
std::string desktop_advice(const desktop_facts &desktop, const desktop_loaders &loaders);
