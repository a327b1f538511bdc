// The tool's session commands and --now end to end, against a bus of the
// test's own (tests/common/session_bus_fixture) or none at all.
#include <gtest/gtest.h>

#include <string>

#include "common/session_bus_fixture.hpp"
#include "test_tool_support.hpp"

namespace {

const std::string k_applied =
    "Applied to the running session: services and D-Bus-activated programs started from now on "
    "get it; programs started from your desktop's launcher or menus get it after you log in "
    "again.\n";

}  // namespace

TEST_F(Tool, SessionApplyThenStatusMatches) {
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
    EXPECT_EQ(run({"session", "status"}).out, "The running session matches the user scope.\n");

    ASSERT_EQ(run({"del", "user", "TW_S"}).rc, 0);
    r = run({"session", "apply", "-j"});
    EXPECT_TRUE(contains(r.out, "\"unset\":[\"TW_S\"]")) << r.out;
    EXPECT_EQ(bus.manager_environment().count("TW_S"), 0u);
}

TEST_F(Tool, ChangesWithNowReachTheRunningSession) {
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

TEST_F(Tool, WithoutABusTheChangeWaitsForTheNextLogin) {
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
TEST_F(Tool, AFailedManagerIsNotCalledMissing) {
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
