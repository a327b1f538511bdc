// The env_reach report as the window shows it: per loader, whether and
// where it loads the exports, the line to add, the PATH entries it drops
// and what it overrides; per stored name, one line of reach for the
// Variables table.
#pragma once

#include <QString>
#include <string>
#include <unordered_map>
#include <vector>

struct reach_loader {
    std::string name;  // "login-sh", "bash", ..., "session"
    bool loads = false;
    std::string file;  // where it first loads them, when it does
    int line = 0;
    std::string add;  // the line to add, or for the session the link to make
    std::vector<std::string> path_dropped;
    std::vector<QString> overrides;  // "NAME at ~/.bashrc:12"
    // The start-up files it reads, existing or not, in reading order, each
    // followed by the files it sources; none for a session without any.
    std::vector<std::string> files;

    // Where its line to add goes: the first start-up file it reads (for
    // login-bash the one of its files bash picks, ~/.profile when none is
    // there), or for the session the path to link the session file as;
    // empty when there is none (no HOME, or a loader with no line to add).
    std::string add_to() const;
};

// The desktop the library told apart and what its session reads at login.
struct reach_desktop {
    std::string display_manager, session_type, current_desktop;  // empty when not found
    int session_file = -1, profile = -1, xsessionrc = -1;        // 1 yes, 0 no, -1 unknown
    std::string advice;    // the library's sentence; empty when nothing is to be done
    bool present = false;  // the report has a desktop (a library that writes none: false)
};

struct reach_report {
    std::string export_file, session_file;
    reach_desktop desktop;
    bool is_private = true;  // other users cannot read the generated files
    std::vector<reach_loader> loaders;

    // Takes the document of env_reach; false when it does not parse.
    bool parse(const std::string &json);
    // The reach of a stored name: "loaded by login shells and the session",
    // "overridden by ~/.bashrc:12 in bash", "left out of the script: a name
    // the shell owns", "not loaded yet"; empty for a name not stored.
    // A loader this desktop's session does not read (reads 0) is named
    // "(not this desktop)" there, not counted as reaching the desktop.
    QString reach_of(const std::string &name) const;
    // What the reach leaves unsaid of this desktop: "This desktop does not
    // read ~/.xsessionrc." for each loader that loads the name but that
    // this desktop's session skips; empty else.
    QString desktop_note_of(const std::string &name) const;

private:
    QString loaded_by(const std::string &session_reason) const;
    // Whether this desktop's session skips what loader l loads: its reads
    // say 0 for the file l stands for (unknown counts as read).
    bool skipped_by_desktop(const reach_loader &l) const;

    struct name_reach {
        QString text, desktop_note;
    };
    std::unordered_map<std::string, name_reach> reach_;  // by folded name
};

// path with the home directory written as "~".
QString home_relative(const std::string &path);
