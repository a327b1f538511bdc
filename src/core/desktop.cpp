// The desktop table and the advice built on it.  Which start-up files a
// desktop's session reads was checked against Debian 12's own scripts (the
// fixtures under tests/unit/desktops say which): GDM's session helpers copy
// the systemd user manager's environment in (gdm-x-session and
// gdm-wayland-session fetch its "Environment"), /etc/gdm3/Xsession sources
// ~/.profile and /etc/X11/Xsession.d; gnome-session re-runs itself through
// a login shell on Wayland and then starts the session as the manager's
// units (which run with its environment) under any display manager, and
// Plasma's start-up imports the manager's environment under any display
// manager; LightDM's Debian session wrapper
// is /etc/X11/Xsession, and so is startx's xinitrc; SDDM's Xsession and
// wayland-session source /etc/profile and ~/.profile, and its Xsession ends
// in /etc/X11/Xsession.  /etc/X11/Xsession reads ~/.xsessionrc
// (40x11-common_xsessionrc).
#include "desktop.hpp"

#include <new>

#include "../platform/os.hpp"

namespace {

// One display manager's row.
struct display_manager_row {
    const char *names[2];  // as default-display-manager names its program
    const char *label;     // as the advice names it
    int session_file, profile;
    int xsessionrc_x11, xsessionrc_wayland;  // by session type
};

constexpr display_manager_row k_display_managers[] = {
    {{"gdm3", "gdm"}, "GDM", 1, 1, 1, 0},
    {{"lightdm", nullptr}, "LightDM", 0, 0, 1, 1},
    {{"sddm", nullptr}, "SDDM", -1, 1, 1, 0},
};

// An X session with no display-manager file at all: startx's, whose xinitrc
// runs /etc/X11/Xsession, or one whose display manager left no file.
constexpr const char k_no_display_manager[] =
    "an X session started without a known display manager (such as startx)";
constexpr display_manager_row k_startx = {{nullptr, nullptr}, k_no_display_manager, 0, 0, 1, 1};

// A desktop told by its name among XDG_CURRENT_DESKTOP's, whose own start-up
// reads a file whichever display manager started it; -1 leaves the display
// manager's value.
struct desktop_row {
    const char *name;   // as XDG_CURRENT_DESKTOP lists it
    const char *label;  // as the advice names it
    int session_file;
    int profile_wayland;  // on a Wayland session
};

constexpr desktop_row k_desktops[] = {
    {"KDE", "Plasma", 1, -1},
    {"GNOME", "GNOME", 1, 1},
};

const display_manager_row *display_manager_of(std::string_view name) noexcept {
    for (const display_manager_row &row : k_display_managers)
        for (const char *n : row.names)
            if (n != nullptr && name == n) return &row;
    return nullptr;
}

// The first row of k_desktops whose name is among XDG_CURRENT_DESKTOP's
// colon-separated names, or null.
const desktop_row *desktop_of(std::string_view desktops) noexcept {
    for (const desktop_row &row : k_desktops)
        for (size_t at = 0; at <= desktops.size();) {
            size_t colon = desktops.find(':', at);
            if (colon == std::string_view::npos) colon = desktops.size();
            if (desktops.substr(at, colon - at) == row.name) return &row;
            at = colon + 1;
        }
    return nullptr;
}

// Only an X session with no display-manager file at all is startx's: a
// display manager the table does not know may run anything.
const display_manager_row *row_of(std::string_view display_manager, bool dm_file,
                                  std::string_view session_type) noexcept {
    if (const display_manager_row *row = display_manager_of(display_manager)) return row;
    return !dm_file && session_type == "x11" ? &k_startx : nullptr;
}

// The desktop as the advice names it; empty when it is not told apart.
std::string label_of(const desktop_facts &d) {
    if (const desktop_row *desktop = desktop_of(d.current_desktop)) return desktop->label;
    if (const display_manager_row *row =
            row_of(d.display_manager, d.display_manager_file, d.session_type))
        return row->label;
    return "";
}

// "LightDM's X session", or the session with no display manager as it is
// named.
std::string x_session_of(const std::string &label) {
    return label == k_no_display_manager ? label : label + "'s X session";
}

// text with its first letter a capital, for the start of a sentence.
std::string sentence(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 32);
    return text;
}

// The program the file names: its last path component, when that is a
// plain name (printable ASCII without blanks), for it goes into the report
// and the advice as it stands; else empty.
std::string plain_program(const char *text, size_t len) {
    while (len > 0 && (text[len - 1] == '\n' || text[len - 1] == ' ' || text[len - 1] == '\t' ||
                       text[len - 1] == '\r'))
        --len;
    const std::string_view all(text, len);
    const size_t slash = all.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? all : all.substr(slash + 1);
    for (char c : name)
        if (c <= ' ' || c > '~') return "";
    return std::string(name);
}

std::string env_text(const char *name) {
    const char *v = env_value(name);
    return v != nullptr ? v : "";
}

bool in_home(const std::string &home, const std::string &path) {
    return !home.empty() && home != "/" && path.size() > home.size() &&
           path.compare(0, home.size(), home) == 0 && path[home.size()] == '/';
}

// "Add this line to F<why>: LINE", or without the line when it is unknown.
std::string add_line_to(const std::string &file, const std::string &why, const std::string &line) {
    if (line.empty()) return "Add the line that loads the export script to " + file + why + ".";
    return "Add this line to " + file + why + ": " + line;
}

constexpr const char *k_no_home_link =
    "the system scope's files lie in a home directory, and no system-wide file should load a "
    "file in a home.";

std::string user_advice(const desktop_facts &d, const desktop_loaders &l,
                        const std::string &label) {
    const desktop_reads &r = d.reads;
    const std::string link = l.session_link.empty() ? "its environment.d entry" : l.session_link;
    const std::string profile = l.profile_file.empty() ? "~/.profile" : l.profile_file;
    if (label.empty()) {
        // Only what is still missing of the two, which cover most desktops.
        const std::string start = "Your desktop could not be told apart: ";
        const std::string with_line = l.add_line.empty() ? "." : ": " + l.add_line;
        if (l.session_loads)
            return start + "adding the loading line to " + profile +
                   " as well covers most desktops" + with_line;
        if (l.profile_loads)
            return start + "linking the session file as " + link + " as well covers most desktops.";
        return start + "linking the session file as " + link + " and adding the loading line to " +
               profile + " covers most desktops" + with_line;
    }
    if (r.session_file == 1)
        return "Enable the session file for the desktop session: link it as " + link + "; " +
               label + " reads environment.d at login.";
    if (r.profile == 1)
        return add_line_to(profile, ", which " + label + " reads at login", l.add_line);
    const std::string xsessionrc = l.home.empty() ? "~/.xsessionrc" : l.home + "/.xsessionrc";
    if (r.session_file == 0 && r.profile == 0)
        return add_line_to(
            xsessionrc,
            ", because " + x_session_of(label) + " reads neither ~/.profile nor environment.d",
            l.add_line);
    return add_line_to(xsessionrc, ", which " + x_session_of(label) + " reads", l.add_line);
}

std::string system_advice(const desktop_facts &d, const desktop_loaders &l,
                          const std::string &label) {
    const desktop_reads &r = d.reads;
    const bool script_home = l.export_file.empty() || in_home(l.home, l.export_file);
    const bool session_home = l.session_file.empty() || in_home(l.home, l.session_file);
    const std::string link = l.session_link.empty() ? "its environment.d entry" : l.session_link;
    if (label.empty()) {
        // Only what is still missing of the two, which cover most desktops.
        const std::string start = "Your desktop could not be told apart: ";
        const std::string but = std::string(", but ") + k_no_home_link;
        const std::string with_line = l.add_line.empty() ? "." : ": " + l.add_line;
        if (l.session_loads)
            return start + "adding the loading line to " + l.profile_file +
                   " as well covers most desktops" + (script_home ? but : with_line);
        if (l.profile_loads)
            return start + "linking the system session file as " + link +
                   " as well covers most desktops" + (session_home ? but : ".");
        return start + "linking the system session file as " + link +
               " and adding the loading line to " + l.profile_file + " covers most desktops" +
               (script_home || session_home ? but : with_line);
    }
    if (r.session_file == 1) {
        if (session_home) return label + " reads environment.d at login, but " + k_no_home_link;
        return "Enable the system session file for the desktop session: link it as " + link + "; " +
               label + " reads environment.d at login.";
    }
    if (r.profile == 1) {
        if (script_home)
            return label + " reads " + l.profile_file + " at login, but " + k_no_home_link;
        return add_line_to(l.profile_file, ", which " + label + " reads at login", l.add_line);
    }
    const std::string dir = std::string(system_root()) + "/etc/X11/Xsession.d";
    const std::string reads =
        sentence(x_session_of(label)) + " reads the files in " + dir +
        (r.session_file == 0 && r.profile == 0 ? ", not " + l.profile_file + " nor environment.d"
                                               : "");
    if (script_home) return reads + ", but " + k_no_home_link;
    if (l.add_line.empty()) return reads + ": add a file there that loads the export script.";
    return reads + ": add a file there holding this line: " + l.add_line;
}

}  // namespace

desktop_reads desktop_reads_of(std::string_view display_manager, bool dm_file,
                               std::string_view session_type,
                               std::string_view current_desktop) noexcept {
    desktop_reads out;
    if (const display_manager_row *row = row_of(display_manager, dm_file, session_type)) {
        out.session_file = row->session_file;
        out.profile = row->profile;
        if (session_type == "x11")
            out.xsessionrc = row->xsessionrc_x11;
        else if (session_type == "wayland")
            out.xsessionrc = row->xsessionrc_wayland;
        else if (row->xsessionrc_x11 == row->xsessionrc_wayland)
            out.xsessionrc = row->xsessionrc_x11;
    }
    // The desktop's own start-up reads what it reads whichever display
    // manager started it.
    if (const desktop_row *desktop = desktop_of(current_desktop)) {
        if (desktop->session_file != -1) out.session_file = desktop->session_file;
        if (desktop->profile_wayland != -1 && session_type == "wayland")
            out.profile = desktop->profile_wayland;
    }
    return out;
}

desktop_facts find_desktop() {
    desktop_facts d;
    const std::string path = std::string(system_root()) + "/etc/X11/default-display-manager";
    const file_contents contents = read_whole_file(path.c_str());
    if (contents.outcome == status::out_of_memory) throw std::bad_alloc();
    // A read error names no display manager; the report goes on.  Only a
    // missing file says that none is installed.
    d.display_manager_file = contents.outcome != status::missing;
    if (contents.outcome == status::ok)
        d.display_manager = plain_program(contents.text.get(), contents.len);
    d.session_type = env_text("XDG_SESSION_TYPE");
    d.current_desktop = env_text("XDG_CURRENT_DESKTOP");
    d.reads = desktop_reads_of(d.display_manager, d.display_manager_file, d.session_type,
                               d.current_desktop);
    return d;
}

std::string desktop_advice(const desktop_facts &d, const desktop_loaders &l) {
    const desktop_reads &r = d.reads;
    const std::string label = label_of(d);
    const bool told_apart =
        !label.empty() && (r.session_file != -1 || r.profile != -1 || r.xsessionrc != -1);
    const bool covered = (r.session_file == 1 && l.session_loads) ||
                         (r.profile == 1 && l.profile_loads) ||
                         (r.xsessionrc == 1 && l.xsessionrc_loads);
    if (told_apart && covered) return "";
    // Not told apart, the two files that cover most desktops are enough.
    if (!told_apart && l.session_loads && l.profile_loads) return "";
    const std::string known = told_apart ? label : std::string();
    return l.scope == scope_id::system ? system_advice(d, l, known) : user_advice(d, l, known);
}
