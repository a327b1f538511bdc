// The tool's reach, hook and enable session end to end: who loads the
// exports, the line a shell needs, and the link of the session file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "test_tool_support.hpp"

TEST_F(Tool, HookReachAndEnableSession) {
    result r = run({"hook", "bash"});
    EXPECT_EQ(r.rc, 0);
    const std::string q = "'" + export_file() + "'";
    EXPECT_EQ(r.out, "if [ -r " + q + " ]; then . " + q + "; fi\n");
    EXPECT_EQ(run({"hook"}).out, r.out);
    EXPECT_EQ(run({"hook", "zsh"}).out, r.out);
    write_text(home() + "/.bashrc", "# mine\n" + r.out + "export TW_R=rc\n");
    ASSERT_EQ(run({"set", "user", "TW_R", "stored"}).rc, 0);

    r = run({"reach"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "  bash        loads them at " + home() + "/.bashrc:2\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "  login-sh    does not load them\n              add to " + home() +
                                    "/.profile:  if [ -r " + q + " ]; then . " + q + "; fi\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "Overridden after loading\n  TW_R: bash sets it again at " +
                                    home() + "/.bashrc:3\n"))
        << r.out;
    EXPECT_TRUE(contains(run({"reach", "--json"}).out, "\"loader\":\"session\""));

    const std::string link = home() + "/.config/environment.d/tarnwick-user-env.conf";
    r = run({"enable", "session"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Linked " + link + " -> " + session_file() +
                         ".\nLog in again for the desktop session to see it.\n");
    char target[4096];
    ssize_t n = readlink(link.c_str(), target, sizeof target);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(target, static_cast<size_t>(n)), session_file());
    EXPECT_EQ(run({"enable", "session", "user"}).rc, 0);  // already that link
    EXPECT_TRUE(contains(run({"reach"}).out, "  session     loads them at " + link + "\n"));

    // Anything else in its place is never replaced.
    ASSERT_EQ(unlink(link.c_str()), 0);
    write_text(link, "MINE=1\n");
    r = run({"enable", "session"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "tarnwick-env: " + link + " exists and is not a link to " + session_file() +
                         "; not replacing it\n");
    EXPECT_EQ(read_text(link), "MINE=1\n");
    unsetenv("TW_R");
}

// reach says what loading the exports takes from PATH, and that a system
// script in a private data directory reaches no other user.
TEST_F(Tool, ReachShowsDroppedEntriesAndPrivateSystemFiles) {
    const std::string hook = run({"hook"}).out;
    write_text(home() + "/.profile", "PATH=\"$HOME/.local/bin:$PATH\"\n" + hook);
    ASSERT_EQ(run({"set", "user", "PATH", "/usr/bin:/bin"}).rc, 0);
    result r = run({"reach"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "  login-sh    loads them at " + home() +
                                    "/.profile:2\n              drops from PATH: " + home() +
                                    "/.local/bin\n"))
        << r.out;
    EXPECT_FALSE(contains(r.out, "Other users cannot read"));

    ASSERT_EQ(run({"set", "system", "TW_S", "1"}).rc, 0);
    r = run({"reach", "system"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(contains(r.out,
                         "Who loads the system exports\nOther users cannot read these "
                         "files: their shells will not load them.\n"))
        << r.out;
    // While the system files lie in a home that is not root's, no line or
    // link that every user's start-up reads is offered for them.
    setenv("XDG_DATA_HOME", (home() + "/.local/share").c_str(), 1);
    ASSERT_EQ(run({"set", "system", "TW_S", "1"}).rc, 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(home().c_str(), 65534, 65534), 0);
    }
    r = run({"reach", "system"});
    EXPECT_TRUE(contains(r.out,
                         "  login-sh    does not load them\n              not advised: "
                         "/etc/profile is read for every user, root too, and would load "
                         "a file in your home\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "not advised: /etc/environment.d/tarnwick-system-env.conf"))
        << r.out;
    EXPECT_FALSE(contains(r.out, "add to /etc/")) << r.out;
}

TEST_F(Tool, EnableSessionNeverTakesAnotherLinkAndHonoursAnEmptyConfigHome) {
    setenv("XDG_CONFIG_HOME", "", 1);  // empty counts as unset
    ASSERT_EQ(run({"set", "user", "TW_L", "1"}).rc, 0);
    const std::string dir = home() + "/.config/environment.d";
    const std::string link = dir + "/tarnwick-user-env.conf";
    ASSERT_EQ(env_mkdir_p(dir.c_str()), 0);
    // A link to some other file, there or not, is not "already reads".
    write_text(tmp().sub("other.conf"), "MINE=1\n");
    for (const std::string &other : {tmp().sub("other.conf"), tmp().sub("gone.conf")}) {
        ASSERT_EQ(symlink(other.c_str(), link.c_str()), 0);
        result r = run({"enable", "session"});
        EXPECT_EQ(r.rc, 1) << other;
        EXPECT_EQ(r.err, "tarnwick-env: " + link + " exists and is not a link to " +
                             session_file() + "; not replacing it\n");
        EXPECT_EQ(r.out, "");
        char target[4096];
        ssize_t n = readlink(link.c_str(), target, sizeof target);
        EXPECT_EQ(std::string(target, static_cast<size_t>(n > 0 ? n : 0)), other);
        ASSERT_EQ(unlink(link.c_str()), 0);
    }
    result r = run({"enable", "session"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Linked " + link + " -> " + session_file() +
                         ".\nLog in again for the desktop session to see it.\n");
    unsetenv("TW_L");
}

// On a fresh home, before any change, the link made points at a file that
// exists: the session file (and the export script) are written first.
TEST_F(Tool, EnableSessionOnAFreshHomeLeavesNoDanglingLink) {
    ASSERT_EQ(env_file_exists(session_file().c_str()), 0);
    const std::string link = home() + "/.config/environment.d/tarnwick-user-env.conf";
    result r = run({"enable", "session"});
    EXPECT_EQ(r.rc, 0) << r.err;
    struct stat st;
    EXPECT_EQ(stat(link.c_str(), &st), 0) << "the link dangles";
    EXPECT_EQ(env_file_exists(export_file().c_str()), 1);
    EXPECT_EQ(env_file_exists(store_file().c_str()), 0);  // nothing was stored
    EXPECT_TRUE(backup_names().empty());
}

// reach opens with the desktop: what was found, what its session reads at
// login and what to do, for desktops told apart by the environment alone
// (the machine's own display manager, if it names one, would change them).
TEST_F(Tool, ReachOpensWithTheDesktop) {
    if (access("/etc/X11/default-display-manager", F_OK) == 0)
        GTEST_SKIP() << "this machine names a display manager";
    const std::string hook = run({"hook"}).out;
    const std::string line = hook.substr(0, hook.size() - 1);
    struct row {
        const char *label, *type, *desktop;
        const char *xsessionrc;  // written to ~/.xsessionrc
        std::string desktop_section;
    } rows[] = {
        {"startx", "x11", nullptr, "",
         "Desktop: unknown, x11, unknown\n"
         "  reads at login: the session file no, ~/.profile no, ~/.xsessionrc yes\n"
         "  Add this line to " +
             home() +
             "/.xsessionrc, because an X session started without a known display manager (such "
             "as startx) reads neither ~/.profile nor environment.d: " +
             line + "\n\n"},
        {"startx, ~/.xsessionrc loading", "x11", "LXDE", "load",
         "Desktop: unknown, x11, LXDE\n"
         "  reads at login: the session file no, ~/.profile no, ~/.xsessionrc yes\n"
         "  Its programs get the exports at the next login.\n\n"},
        {"Plasma on Wayland", "wayland", "KDE", "",
         "Desktop: unknown, wayland, KDE\n"
         "  reads at login: the session file yes, ~/.profile unknown, ~/.xsessionrc unknown\n"
         "  Enable the session file for the desktop session: link it as " +
             home() +
             "/.config/environment.d/tarnwick-user-env.conf; Plasma reads environment.d at "
             "login.\n\n"},
        {"nothing", nullptr, nullptr, "",
         "Desktop: unknown, unknown, unknown\n"
         "  reads at login: the session file unknown, ~/.profile unknown, ~/.xsessionrc "
         "unknown\n"
         "  Your desktop could not be told apart: linking the session file as " +
             home() +
             "/.config/environment.d/tarnwick-user-env.conf and adding the loading line to " +
             home() + "/.profile covers most desktops: " + line + "\n\n"},
    };
    for (const row &r : rows) {
        set_or_unset_env("XDG_SESSION_TYPE", r.type);
        set_or_unset_env("XDG_CURRENT_DESKTOP", r.desktop);
        write_text(home() + "/.xsessionrc", std::string(r.xsessionrc) == "load" ? hook : "");
        const result out = run({"reach"});
        EXPECT_EQ(out.rc, 0) << r.label << ": " << out.err;
        EXPECT_EQ(out.out.substr(0, out.out.find("Who loads")), r.desktop_section) << r.label;
    }
    write_text(home() + "/.xsessionrc", hook);
    EXPECT_TRUE(contains(run({"reach"}).out, "  xsession    loads them at " + home() +
                                                 "/.xsessionrc:1\n"
                                                 "              read by X sessions: LightDM, "
                                                 "startx, GDM on X11\n"));
    // -j passes the document through, desktop and all.
    EXPECT_TRUE(contains(run({"reach", "-j"}).out,
                         ",\"private\":1,\"desktop\":{\"display_manager\":null,"));
}
