// The tool's session commands and --now end to end, against a bus of the
// test's own (tests/common/session_bus_fixture) or none at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "common/session_bus_fixture.hpp"
#include "test_tool_support.hpp"

namespace {

const std::string k_applied =
    "Applied to the running session: services and D-Bus-activated programs started from now on "
    "get it; programs started from your desktop's launcher or menus get it after you log in "
    "again.\n";

// The session commands on a desktop whose session loads the exports at
// login: Plasma reads environment.d under any display manager (whichever
// this machine names), and the session file is linked.
class Session : public Tool {
protected:
    void SetUp() override {
        Tool::SetUp();
        setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
        ASSERT_EQ(run({"enable", "session"}).rc, 0);
    }
    std::string link() const { return home() + "/.config/environment.d/tarnwick-user-env.conf"; }
};

}  // namespace

TEST_F(Session, SessionApplyThenStatusMatches) {
    session_bus_fixture bus;
    ASSERT_EQ(bus.error(), "");
    ASSERT_EQ(run({"set", "user", "TW_S", "one"}).rc, 0);
    ASSERT_EQ(run({"set", "user", "XDG_VTNR", "7"}).rc, 0);

    result r = run({"session", "status"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(contains(r.out,
                         "The running session differs from the user scope:\n"
                         "  TW_S: running (not set), stored 'one'\n"))
        << r.out;

    r = run({"session", "apply"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, k_applied);
    EXPECT_EQ(r.err,
              "Warning: not sent to the running session: XDG_VTNR (the login session's own "
              "variable)\n");
    EXPECT_EQ(bus.manager_environment()["TW_S"], "one");
    EXPECT_EQ(run({"session", "status"}).out,
              "The running session matches the user scope in what a push can send.\n"
              "Only a login brings these (a push cannot send them): XDG_VTNR (the login "
              "session's own variable)\n");
    ASSERT_EQ(run({"del", "user", "XDG_VTNR"}).rc, 0);
    EXPECT_EQ(run({"session", "status"}).out, "The running session matches the user scope.\n");

    ASSERT_EQ(run({"del", "user", "TW_S"}).rc, 0);
    r = run({"session", "apply", "-j"});
    EXPECT_TRUE(contains(r.out, "\"unset\":[\"TW_S\"]")) << r.out;
    EXPECT_EQ(bus.manager_environment().count("TW_S"), 0u);
}

TEST_F(Session, ChangesWithNowReachTheRunningSession) {
    session_bus_fixture bus;
    ASSERT_EQ(bus.error(), "");
    result r = run({"set", "--now", "user", "TW_N", "1"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(contains(r.out, k_applied)) << r.out;
    EXPECT_EQ(bus.manager_environment()["TW_N"], "1");
    EXPECT_EQ(bus.activated_environment()["TW_N"], "1");

    r = run({"del", "user", "TW_N", "--now"});
    EXPECT_EQ(r.rc, 0) << r.err;
    // The bus cannot unset: what it started keeps TW_N.
    EXPECT_TRUE(contains(r.out,
                         "Unset in the systemd user manager: TW_N (programs started through D-Bus "
                         "keep it until the next login)\n"))
        << r.out;
    EXPECT_EQ(bus.manager_environment().count("TW_N"), 0u);

    r = run({"-q", "path", "add", "user", "/opt/tw", "--now"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(contains(bus.manager_environment()["PATH"], "/opt/tw")) << "PATH pushed";

    // A dry run changes nothing and tells nobody.
    r = run({"set", "--now", "--dry-run", "user", "TW_D", "1"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(bus.manager_environment().count("TW_D"), 0u);
    EXPECT_EQ(run({"session", "apply", "--now"}).rc, 2);  // no change to push after
}

TEST_F(Session, WithoutABusTheChangeWaitsForTheNextLogin) {
    no_session_bus none;
    const std::string later =
        "No systemd user manager or session bus found: the change takes effect at the next "
        "login.\n";
    result r = run({"session", "apply"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, later);
    r = run({"set", "user", "TW_L", "1", "--now"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(contains(r.out, later)) << r.out;
    r = run({"session", "status", "system"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "No systemd user manager found")) << r.out;
}

// A manager that is there but failed is not one that is missing: the line
// says what went wrong with it, and the push counts as failed.
TEST_F(Session, AFailedManagerIsNotCalledMissing) {
    session_bus_fixture bus(true, {"PATH=/usr/bin"}, manager_quirk::unreadable_environment);
    ASSERT_EQ(bus.error(), "");
    ASSERT_EQ(run({"set", "user", "TW_F", "1"}).rc, 0);
    result r = run({"session", "apply"});
    EXPECT_NE(r.rc, 0);
    EXPECT_FALSE(contains(r.out, "no systemd user manager found")) << r.out;
    EXPECT_TRUE(contains(r.out,
                         "Applied to the session bus only (cannot read the systemd user "
                         "manager's environment: "))
        << r.out;
    EXPECT_EQ(bus.activated_environment()["TW_F"], "1");
    // The diff that failed says why.
    r = run({"session", "status"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("tarnwick-env: cannot read the systemd user manager's environment: ", 0),
              0u)
        << r.err;
}

// Stored variables that no push sends are named, never silently missing:
// those only a login brings (the session file holds them) and those that
// never reach the desktop session, each with why.  A push names what it did
// not send on one line, once a run.
TEST_F(Session, StatusNamesWhatNoPushSends) {
    session_bus_fixture bus;
    ASSERT_EQ(bus.error(), "");
    const std::vector<std::pair<std::string, std::string>> stored = {
        {"TW_S", "one"}, {"TW_NL", "a\nb"}, {"XDG_VTNR", "7"}, {"TW_E", ""}, {"TW_U", "\xff"}};
    for (const auto &[name, value] : stored)
        ASSERT_EQ(run({"set", "user", name, value}).rc, 0) << name;
    const std::string not_sent =
        "Warning: not sent to the running session: TW_NL (the value holds control characters), "
        "XDG_VTNR (the login session's own variable), TW_E (empty value), TW_U (not valid "
        "UTF-8)\n";
    const std::string groups =
        "Only a login brings these (a push cannot send them): TW_NL (the value holds control "
        "characters), XDG_VTNR (the login session's own variable)\n"
        "These never reach the desktop session: TW_E (empty value), TW_U (not valid UTF-8)\n";
    result r = run({"session", "apply"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err, not_sent);
    for (const char *value : {"two", "three"}) {
        r = run({"set", "--now", "user", "TW_S", value});
        EXPECT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(r.err, not_sent);
    }
    r = run({"session", "status"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out,
              "The running session matches the user scope in what a push can send.\n" + groups);

    ASSERT_EQ(run({"set", "user", "TW_S", "four"}).rc, 0);
    r = run({"session", "status"});
    EXPECT_EQ(r.out,
              "The running session differs from the user scope:\n"
              "  TW_S: running 'three', stored 'four'\n"
              "Run 'tarnwick-env session apply' to tell services and D-Bus-activated programs "
              "started from now on; programs started from your desktop's launcher or menus get it "
              "after you log in again.\n" +
                  groups);
}

// A desktop that does not load the exports at login is promised nothing of
// the next login: the lines say so and give its advice instead.
TEST_F(Session, TheLinesGiveTheAdviceOfADesktopThatDoesNotLoadTheExports) {
    ASSERT_EQ(unlink(link().c_str()), 0);  // Plasma, with the session file not linked
    const std::string advice =
        "Your desktop does not load the exports at login yet: Enable the session file for the "
        "desktop session: link it as " +
        link() + "; Plasma reads environment.d at login.\n";
    result r;
    {
        no_session_bus none;
        r = run({"set", "--now", "user", "TW_A", "1"});
        EXPECT_EQ(r.rc, 0) << r.err;
        EXPECT_TRUE(contains(r.out,
                             "No systemd user manager or session bus found: the running session "
                             "was not told.\n" +
                                 advice))
            << r.out;
        EXPECT_EQ(run({"session", "status"}).out,
                  "No systemd user manager found: nothing running to compare.\n" + advice);
    }
    {
        session_bus_fixture bus(false);
        ASSERT_EQ(bus.error(), "");
        EXPECT_EQ(run({"session", "apply"}).out,
                  "Applied to the session bus only (no systemd user manager found): "
                  "D-Bus-activated programs started from now on get it; services and programs "
                  "started from your desktop's launcher or menus do not.\n" +
                      advice);
    }
    {
        session_bus_fixture bus;
        ASSERT_EQ(bus.error(), "");
        EXPECT_EQ(run({"session", "apply"}).out,
                  "Applied to the running session: services and D-Bus-activated programs started "
                  "from now on get it; programs started from your desktop's launcher or menus do "
                  "not.\n" +
                      advice);
        ASSERT_EQ(run({"set", "user", "TW_A", "2"}).rc, 0);
        EXPECT_EQ(run({"session", "status"}).out,
                  "The running session differs from the user scope:\n"
                  "  TW_A: running '1', stored '2'\n"
                  "Run 'tarnwick-env session apply' to tell services and D-Bus-activated programs "
                  "started from now on; programs started from your desktop's launcher or menus do "
                  "not get it.\n" +
                      advice);
        r = run({"-q", "set", "--now", "user", "TW_A", "3"});
        EXPECT_EQ(r.out + r.err, "");
    }
    {
        // A push that fails: the change is saved, and the warning says what
        // the next login needs.
        session_bus_fixture bus(true, {"PATH=/usr/bin"}, manager_quirk::unreadable_environment);
        ASSERT_EQ(bus.error(), "");
        r = run({"-q", "set", "--now", "user", "TW_A", "4"});
        EXPECT_EQ(r.rc, 0);
        EXPECT_TRUE(contains(r.err,
                             "Warning: the change is saved; your desktop does not load the exports "
                             "at login yet: Enable the session file for the desktop session: "))
            << r.err;
    }
    // A desktop not told apart may not load them: its advice says what
    // covers most desktops.
    if (access("/etc/X11/default-display-manager", F_OK) == 0)
        GTEST_SKIP() << "this machine names a display manager";
    unsetenv("XDG_CURRENT_DESKTOP");
    const std::string hook = run({"hook"}).out;
    no_session_bus none;
    EXPECT_EQ(run({"session", "apply"}).out,
              "No systemd user manager or session bus found: the running session was not told.\n"
              "Your desktop may not load the exports at login yet. Your desktop could not be told "
              "apart: linking the session file as " +
                  link() + " and adding the loading line to " + home() +
                  "/.profile covers most desktops: " + hook);
}

TEST_F(Tool, SessionNeedsApplyOrStatus) {
    result r = run({"session"});
    EXPECT_EQ(r.rc, 2);
    EXPECT_TRUE(contains(r.err, "'session' needs apply or status")) << r.err;
    r = run({"session", "aply"});
    EXPECT_EQ(r.rc, 2);
    EXPECT_TRUE(contains(r.err, "did you mean 'session apply'?")) << r.err;
    EXPECT_EQ(run({"session", "apply", "nope"}).rc, 2);
    EXPECT_EQ(run({"list", "--now"}).rc, 2);
}
