// Pushing a scope to the running session, against a dbus-daemon of the
// test's own with the systemd stand-in and an activated probe: what the
// manager and an activated program get, what is unset and skipped, the
// memory between pushes, and the diff of the running manager.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/session_bus_fixture.hpp"
#include "platform/test_hooks.hpp"
#include "tarnwick_env.h"
#include "test_support.hpp"

namespace {

struct owned_text {
    char *p;
    explicit owned_text(char *text) : p(text) {}
    ~owned_text() { env_free_string(p); }
    std::string str() const { return p != nullptr ? p : ""; }
};

// A report parsed, with the error slot when the call gave null.
rapidjson::Document call(char *(*op)(const char *), const char *scope = "user") {
    owned_text text(op(scope));
    rapidjson::Document d;
    if (text.p == nullptr) {
        ADD_FAILURE() << "null: " << env_last_error();
        d.SetObject();
        return d;
    }
    d.Parse(text.p);
    EXPECT_FALSE(d.HasParseError()) << text.p;
    return d;
}

std::vector<std::string> strings(const rapidjson::Value &array) {
    std::vector<std::string> out;
    for (const auto &v : array.GetArray()) out.emplace_back(v.GetString());
    return out;
}

// The changes of a diff as "name change old new" lines ("-" for null).
std::vector<std::string> changes(const rapidjson::Document &d) {
    std::vector<std::string> out;
    for (const auto &c : d["changes"].GetArray()) {
        auto side = [&](const char *k) {
            return c[k].IsNull() ? std::string("-") : std::string(c[k].GetString());
        };
        out.push_back(std::string(c["name"].GetString()) + " " + c["change"].GetString() + " " +
                      side("old") + " " + side("new"));
    }
    return out;
}

class SessionPush : public isolated_env_test {
protected:
    saved_env path_{"PATH"};  // a user-scope PATH edit changes the process's
    std::string memory_file() const { return data_dir() + "/exports/user-env.pushed.json"; }
};

#define ASSERT_BUS(fixture) ASSERT_EQ((fixture).error(), "")

TEST_F(SessionPush, PushSetsTheSessionFileAndExpandsPathOnce) {
    session_bus_fixture bus;
    ASSERT_BUS(bus);
    ASSERT_EQ(env_set("user", "FOO", "bar baz"), 1) << env_last_error();
    // /usr/bin stands in the store itself: it must not appear twice.
    ASSERT_EQ(env_set("user", "PATH", "/opt/tool/bin:$PATH:/usr/bin"), 1) << env_last_error();

    rapidjson::Document before = call(env_session_diff);
    // As the login has it: the base's /usr/bin comes first, the later copy goes.
    EXPECT_EQ(changes(before),
              (std::vector<std::string>{"FOO added - bar baz",
                                        "PATH changed /usr/local/bin:/usr/bin:/bin "
                                        "/opt/tool/bin:/usr/local/bin:/usr/bin:/bin"}));
    EXPECT_STREQ(before["systemd"].GetString(), "present");

    const std::string expected_path = "/opt/tool/bin:/usr/local/bin:/usr/bin:/bin";
    for (int round = 0; round < 2; ++round) {  // a second push changes nothing
        rapidjson::Document d = call(env_session_apply);
        EXPECT_STREQ(d["systemd"]["state"].GetString(), "applied");
        EXPECT_STREQ(d["systemd"]["message"].GetString(), "");
        EXPECT_STREQ(d["activation"]["state"].GetString(), "applied");
        EXPECT_EQ(strings(d["pushed"]), (std::vector<std::string>{"FOO", "PATH"}));
        EXPECT_TRUE(d["unset"].Empty());
        EXPECT_STREQ(d["message"].GetString(), "");
        auto manager = bus.manager_environment();
        EXPECT_EQ(manager["FOO"], "bar baz");
        EXPECT_EQ(manager["PATH"], expected_path) << "round " << round;
        EXPECT_EQ(manager["LANG"], "C.UTF-8");  // what the push does not name stays
    }
    for (const std::string &c : bus.manager_calls())
        EXPECT_EQ(c.find("$PATH"), std::string::npos) << c;
    auto activated = bus.activated_environment();
    EXPECT_EQ(activated["FOO"], "bar baz");
    EXPECT_EQ(activated["PATH"], expected_path);

    EXPECT_TRUE(call(env_session_diff)["changes"].Empty());
    struct stat st;
    ASSERT_EQ(stat(memory_file().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SessionPush, NextPushUnsetsWhatWasDeletedAndDropsWhatItAddedToPath) {
    session_bus_fixture bus;
    ASSERT_BUS(bus);
    ASSERT_EQ(env_set("user", "FOO", "1"), 1);
    ASSERT_EQ(env_set("user", "KEEP", "2"), 1);
    ASSERT_EQ(env_set("user", "PATH", "$PATH:/opt/x"), 1);
    call(env_session_apply);
    ASSERT_EQ(bus.manager_environment()["PATH"], "/usr/local/bin:/usr/bin:/bin:/opt/x");
    ASSERT_EQ(env_del("user", "FOO"), 1) << env_last_error();
    ASSERT_EQ(env_set("user", "PATH", "/opt/y:$PATH"), 1) << env_last_error();

    EXPECT_EQ(changes(call(env_session_diff)),
              (std::vector<std::string>{"PATH changed /usr/local/bin:/usr/bin:/bin:/opt/x "
                                        "/opt/y:/usr/local/bin:/usr/bin:/bin",
                                        "FOO removed 1 -"}));
    rapidjson::Document d = call(env_session_apply);
    EXPECT_EQ(strings(d["unset"]), (std::vector<std::string>{"FOO"}));
    auto manager = bus.manager_environment();
    EXPECT_EQ(manager.count("FOO"), 0u);
    EXPECT_EQ(manager["KEEP"], "2");
    EXPECT_EQ(manager["PATH"], "/opt/y:/usr/local/bin:/usr/bin:/bin");
    EXPECT_TRUE(call(env_session_diff)["changes"].Empty());

    // A store without PATH (a restore can leave one): the manager keeps a
    // PATH, without what the pushes added.
    write_text(store_file(), "{\"vars\": [{\"name\": \"KEEP\", \"value\": \"2\"}]}");
    d = call(env_session_apply);
    EXPECT_TRUE(d["unset"].Empty());
    EXPECT_EQ(bus.manager_environment()["PATH"], "/usr/local/bin:/usr/bin:/bin");
}

TEST_F(SessionPush, SkipsWhatTheSessionCannotTakeWithItsReason) {
    session_bus_fixture bus;
    ASSERT_BUS(bus);
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"OK", "fine"},     {"XDG_SEAT", "seat9"}, {"NOTIFY_SOCKET", "/run/x"},
        {"TABBED", "a\tb"}, {"NEWLINE", "a\nb"},   {"BAD_UTF8", "\xff\xfe"},
        {"EMPTY", ""},      {"my-var", "x"},
    };
    for (const auto &[name, value] : rows)
        ASSERT_EQ(env_set("user", name.c_str(), value.c_str()), 1) << name << env_last_error();
    rapidjson::Document d = call(env_session_apply);
    std::map<std::string, std::string> skipped;
    for (const auto &s : d["skipped"].GetArray())
        skipped[s["name"].GetString()] = s["reason"].GetString();
    EXPECT_EQ(skipped, (std::map<std::string, std::string>{
                           {"XDG_SEAT", "the login session's own variable"},
                           {"NOTIFY_SOCKET", "the login session's own variable"},
                           {"TABBED", "the value holds control characters"},
                           {"NEWLINE", "the value holds control characters"},
                           {"BAD_UTF8", "not valid UTF-8"},
                           {"EMPTY", "empty value"},
                           {"my-var", "not a shell name"},
                       }));
    EXPECT_EQ(strings(d["pushed"]), (std::vector<std::string>{"OK"}));
    auto manager = bus.manager_environment();
    for (const auto &[name, value] : rows)
        EXPECT_EQ(manager.count(name), name == "OK" ? 1u : 0u) << name;
    EXPECT_EQ(bus.activated_environment().count("TABBED"), 0u);
}

TEST_F(SessionPush, MemoryFromAnotherBusIsIgnored) {
    session_bus_fixture bus(true, {"PATH=/usr/bin", "FOO=from the login"});
    ASSERT_BUS(bus);
    ASSERT_EQ(env_set("user", "FOO", "1"), 1);
    call(env_session_apply);
    bus.restart();  // a new login: a new bus, whose manager has FOO of its own
    ASSERT_BUS(bus);
    ASSERT_EQ(env_del("user", "FOO"), 1);
    EXPECT_TRUE(call(env_session_diff)["changes"].Empty());
    rapidjson::Document d = call(env_session_apply);
    EXPECT_TRUE(d["unset"].Empty());
    EXPECT_EQ(bus.manager_environment()["FOO"], "from the login");
}

TEST_F(SessionPush, WithoutManagerTheBusStillGetsIt) {
    session_bus_fixture bus(false);
    ASSERT_BUS(bus);
    ASSERT_EQ(env_set("user", "FOO", "1"), 1);
    rapidjson::Document d = call(env_session_apply);
    EXPECT_STREQ(d["systemd"]["state"].GetString(), "absent");
    EXPECT_STREQ(d["systemd"]["message"].GetString(), "no systemd user manager on the session bus");
    EXPECT_STREQ(d["activation"]["state"].GetString(), "applied");
    EXPECT_EQ(strings(d["pushed"]), (std::vector<std::string>{"FOO"}));
    EXPECT_EQ(bus.activated_environment()["FOO"], "1");
    EXPECT_FALSE(read_text(memory_file()).has_value());  // nothing the manager must unset
    EXPECT_STREQ(call(env_session_diff)["systemd"].GetString(), "absent");
}

TEST_F(SessionPush, NoBusAtAllIsNoError) {
    ASSERT_EQ(env_set("user", "FOO", "1"), 1);
    for (bool with_address : {true, false}) {
        no_session_bus none;
        if (!with_address) unsetenv("DBUS_SESSION_BUS_ADDRESS");  // then $XDG_RUNTIME_DIR/bus
        owned_text apply(env_session_apply("user"));
        EXPECT_EQ(apply.str(),
                  "{\"scope\":\"user\",\"systemd\":{\"state\":\"absent\",\"message\":\"no session "
                  "bus\"},\"activation\":{\"state\":\"absent\",\"message\":\"no session bus\"},"
                  "\"pushed\":[],\"unset\":[],\"skipped\":[],\"message\":\"\"}");
        owned_text diff(env_session_diff("user"));
        EXPECT_EQ(diff.str(), "{\"scope\":\"user\",\"changes\":[],\"systemd\":\"absent\"}");
    }
}

TEST_F(SessionPush, FindsTheBusInTheRuntimeDirectory) {
    session_bus_fixture bus;
    ASSERT_BUS(bus);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_EQ(env_set("user", "FOO", "1"), 1);
    EXPECT_STREQ(call(env_session_apply)["systemd"]["state"].GetString(), "applied");
}

// A peer that takes the connection and never answers: one short timeout,
// both sides failed (not absent: something is there), nothing frozen.
TEST_F(SessionPush, AHungBusCostsOneShortTimeout) {
    bus_env_guard guard;
    const std::string path = tmp().sub("hung-bus");
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(fd, 8), 0);
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);
    const auto start = std::chrono::steady_clock::now();
    rapidjson::Document d = call(env_session_apply);
    EXPECT_STREQ(d["systemd"]["state"].GetString(), "failed");
    EXPECT_STREQ(d["activation"]["message"].GetString(),
                 "cannot tell the session bus: the session bus does not answer");
    EXPECT_TRUE(d["pushed"].Empty());
    const rapidjson::Document diff = call(env_session_diff);
    EXPECT_STREQ(diff["systemd"].GetString(), "failed");
    ASSERT_TRUE(diff.HasMember("message"));
    EXPECT_EQ(std::string(diff["message"].GetString()), d["systemd"]["message"].GetString());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    close(fd);
}

// A diff that failed says why, in the words of the push's systemd side,
// after "systemd"; one that did not fail has no such member.
TEST_F(SessionPush, AFailedDiffSaysWhy) {
    ASSERT_EQ(env_set("user", "FOO", "1"), 1);
    {
        session_bus_fixture bus(true, {"PATH=/usr/bin"}, manager_quirk::unreadable_environment);
        ASSERT_BUS(bus);
        const std::string why = call(env_session_apply)["systemd"]["message"].GetString();
        ASSERT_EQ(why.rfind("cannot read the systemd user manager's environment: ", 0), 0u) << why;
        rapidjson::StringBuffer escaped;
        rapidjson::Writer<rapidjson::StringBuffer> w(escaped);
        w.String(why.c_str());
        EXPECT_EQ(owned_text(env_session_diff("user")).str(),
                  "{\"scope\":\"user\",\"changes\":[],\"systemd\":\"failed\",\"message\":" +
                      std::string(escaped.GetString()) + "}");
    }
    session_bus_fixture bus(true, {"PATH=/usr/bin"});
    ASSERT_BUS(bus);
    call(env_session_apply);
    EXPECT_EQ(owned_text(env_session_diff("user")).str(),
              "{\"scope\":\"user\",\"changes\":[],\"systemd\":\"present\"}");
}

// The skipped records of a report, name to reason.
std::map<std::string, std::string> skipped(const rapidjson::Document &d) {
    std::map<std::string, std::string> out;
    for (const auto &s : d["skipped"].GetArray())
        out[s["name"].GetString()] = s["reason"].GetString();
    return out;
}

const char *const k_user_wins = "the user scope sets it, and the user's value wins";

// At login the user's session file is read after the system's, so a name
// both hold has the user's value: a system push leaves it alone, and
// forgets none of what it pushed earlier.
TEST_F(SessionPush, SystemPushLeavesAloneWhatTheUserScopeSets) {
    session_bus_fixture bus;
    ASSERT_BUS(bus);
    ASSERT_EQ(env_set("system", "FOO", "sys"), 1) << env_last_error();
    ASSERT_EQ(env_set("system", "BAR", "sys"), 1);
    ASSERT_EQ(env_set("system", "EMPTY_IN_USER", "sys"), 1);
    call(env_session_apply, "system");
    ASSERT_EQ(bus.manager_environment()["FOO"], "sys");
    ASSERT_EQ(env_set("user", "FOO", "mine"), 1);
    // An empty value stays out of the user's session file: the system's counts.
    ASSERT_EQ(env_set("user", "EMPTY_IN_USER", ""), 1) << env_last_error();
    call(env_session_apply, "user");

    for (int round = 0; round < 2; ++round) {
        rapidjson::Document d = call(env_session_apply, "system");
        EXPECT_EQ(strings(d["pushed"]), (std::vector<std::string>{"BAR", "EMPTY_IN_USER"}));
        EXPECT_TRUE(d["unset"].Empty()) << "round " << round;
        EXPECT_EQ(skipped(d), (std::map<std::string, std::string>{{"FOO", k_user_wins}}));
        auto manager = bus.manager_environment();
        EXPECT_EQ(manager["FOO"], "mine") << "round " << round;
        EXPECT_EQ(manager["EMPTY_IN_USER"], "sys");
        EXPECT_TRUE(call(env_session_diff, "system")["changes"].Empty());
    }

    // Dropped from the system scope, FOO keeps the user's value; once
    // neither scope holds it, the system push still unsets what it set.
    ASSERT_EQ(env_del("system", "FOO"), 1);
    EXPECT_TRUE(call(env_session_diff, "system")["changes"].Empty());
    EXPECT_TRUE(call(env_session_apply, "system")["unset"].Empty());
    EXPECT_EQ(bus.manager_environment()["FOO"], "mine");
    ASSERT_EQ(env_del("user", "FOO"), 1);
    EXPECT_EQ(changes(call(env_session_diff, "system")),
              (std::vector<std::string>{"FOO removed mine -"}));
    EXPECT_EQ(strings(call(env_session_apply, "system")["unset"]),
              (std::vector<std::string>{"FOO"}));
    EXPECT_EQ(bus.manager_environment().count("FOO"), 0u);
}

// A user PATH that names $PATH extends the system's, so the system PATH is
// pushed and expanded against the manager's (which keeps the user's
// entries); a user PATH of its own entries wins.
TEST_F(SessionPush, SystemPathGivesWayOnlyToAUserPathOfItsOwn) {
    const struct {
        const char *user_path;
        bool system_pushed;
        const char *manager_path;
    } rows[] = {
        {"/opt/u:$PATH", true, "/opt/s:/opt/u:/usr/local/bin:/usr/bin:/bin"},
        {"${PATH}:/opt/u", true, "/opt/s:/usr/local/bin:/usr/bin:/bin:/opt/u"},
        {"/opt/u:/usr/bin", false, "/opt/u:/usr/bin"},
        {"/opt/u/$PATH:/bin", false, "/opt/u/$PATH:/bin"},  // not a whole entry: literal
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.user_path);
        session_bus_fixture bus;
        ASSERT_BUS(bus);
        ASSERT_EQ(env_set("system", "PATH", "/opt/s:$PATH"), 1) << env_last_error();
        ASSERT_EQ(env_set("user", "PATH", r.user_path), 1) << env_last_error();
        call(env_session_apply, "user");
        rapidjson::Document d = call(env_session_apply, "system");
        using reasons = std::map<std::string, std::string>;
        EXPECT_EQ(strings(d["pushed"]),
                  r.system_pushed ? std::vector<std::string>{"PATH"} : std::vector<std::string>{});
        EXPECT_EQ(skipped(d), r.system_pushed ? reasons() : reasons({{"PATH", k_user_wins}}));
        EXPECT_EQ(bus.manager_environment()["PATH"], r.manager_path);
        EXPECT_TRUE(call(env_session_diff, "system")["changes"].Empty());
    }
}

// When the user deletes a name the system scope holds, the next login has
// the system's value: the user push sets that rather than unsetting it.
TEST_F(SessionPush, UserDeleteFallsBackToTheSystemValue) {
    session_bus_fixture bus;
    ASSERT_BUS(bus);
    ASSERT_EQ(env_set("system", "FOO", "sys"), 1) << env_last_error();
    ASSERT_EQ(env_set("system", "TABBED", "a\tb"), 1);  // the session cannot take it
    ASSERT_EQ(env_set("system", "PATH", "/opt/s:$PATH"), 1) << env_last_error();
    for (const char *name : {"FOO", "TABBED", "ONLY_USER"})
        ASSERT_EQ(env_set("user", name, "mine"), 1) << name;
    ASSERT_EQ(env_set("user", "PATH", "/opt/u:$PATH"), 1) << env_last_error();
    call(env_session_apply, "user");
    ASSERT_EQ(bus.manager_environment()["PATH"], "/opt/u:/usr/local/bin:/usr/bin:/bin");
    for (const char *name : {"FOO", "TABBED", "ONLY_USER"})
        ASSERT_EQ(env_del("user", name), 1) << name << env_last_error();
    write_text(store_file(), "{\"vars\": []}");  // PATH too, as a restore can

    EXPECT_EQ(changes(call(env_session_diff, "user")),
              (std::vector<std::string>{"FOO changed mine sys",
                                        "PATH changed /opt/u:/usr/local/bin:/usr/bin:/bin "
                                        "/opt/s:/usr/local/bin:/usr/bin:/bin",
                                        "TABBED removed mine -", "ONLY_USER removed mine -"}));
    for (int round = 0; round < 2; ++round) {
        rapidjson::Document d = call(env_session_apply, "user");
        EXPECT_EQ(strings(d["pushed"]), (std::vector<std::string>{"FOO", "PATH"}));
        EXPECT_EQ(strings(d["unset"]), round == 0
                                           ? (std::vector<std::string>{"TABBED", "ONLY_USER"})
                                           : std::vector<std::string>{});
        auto manager = bus.manager_environment();
        EXPECT_EQ(manager["FOO"], "sys") << "round " << round;
        EXPECT_EQ(manager["PATH"], "/opt/s:/usr/local/bin:/usr/bin:/bin") << "round " << round;
        EXPECT_EQ(manager.count("TABBED") + manager.count("ONLY_USER"), 0u);
        EXPECT_TRUE(call(env_session_diff, "user")["changes"].Empty());
    }
    EXPECT_EQ(bus.activated_environment()["FOO"], "sys");

    // The system scope drops it too: the user push that set it unsets it.
    ASSERT_EQ(env_del("system", "FOO"), 1);
    EXPECT_EQ(strings(call(env_session_apply, "user")["unset"]), (std::vector<std::string>{"FOO"}));
}

// The other scope's store only refines a push: one that cannot be read
// leaves the push as it was, with no word in the error slot.
TEST_F(SessionPush, AnUnreadableOtherStoreChangesNothing) {
    session_bus_fixture bus;
    ASSERT_BUS(bus);
    ASSERT_EQ(env_set("user", "FOO", "mine"), 1);
    ASSERT_EQ(env_set("system", "BAR", "sys"), 1);
    call(env_session_apply, "user");
    ASSERT_EQ(env_del("user", "FOO"), 1);
    write_text(store_file("system"), "{\"vars\": [{\"name\": \"FOO\", \"value\": \"sys\"}");
    env_clear_error();
    EXPECT_EQ(strings(call(env_session_apply, "user")["unset"]), (std::vector<std::string>{"FOO"}));
    EXPECT_STREQ(env_last_error(), "");

    ASSERT_EQ(env_set("user", "BAR", "mine"), 1);
    write_text(store_file("user"), "{not json");
    write_text(store_file("system"), "{\"vars\": [{\"name\": \"BAR\", \"value\": \"sys\"}]}");
    // The system push names the user's store in no message either: only the
    // store it pushes can fail it.
    env_clear_error();
    rapidjson::Document d = call(env_session_apply, "system");
    EXPECT_EQ(strings(d["pushed"]), (std::vector<std::string>{"BAR"}));
    EXPECT_STREQ(env_last_error(), "");
    EXPECT_EQ(bus.manager_environment()["BAR"], "sys");
}

int fail_memory_write(write_step step, const char *target) {
    return step == write_step::publish && std::strstr(target, "pushed.json") != nullptr ? EIO : 0;
}

TEST_F(SessionPush, AFailedMemoryWriteKeepsThePushResult) {
    session_bus_fixture bus;
    ASSERT_BUS(bus);
    ASSERT_EQ(env_set("user", "FOO", "1"), 1);
    g_write_fault = fail_memory_write;
    rapidjson::Document d = call(env_session_apply);
    g_write_fault = nullptr;
    EXPECT_STREQ(d["systemd"]["state"].GetString(), "applied");
    EXPECT_EQ(strings(d["pushed"]), (std::vector<std::string>{"FOO"}));
    EXPECT_NE(std::string(d["message"].GetString()).find("failed to write " + memory_file()),
              std::string::npos)
        << d["message"].GetString();
    EXPECT_EQ(bus.manager_environment()["FOO"], "1");
    EXPECT_FALSE(read_text(memory_file()).has_value());
}

TEST_F(SessionPush, NullOnlyForABadScopeOrAnUnreadableStore) {
    no_session_bus none;
    for (auto op : {env_session_apply, env_session_diff}) {
        EXPECT_EQ(op("nope"), nullptr);
        EXPECT_STREQ(env_last_error(), "scope must be 'user' or 'system'");
    }
    ASSERT_EQ(env_set("user", "FOO", "1"), 1);
    write_text(store_file(), "{not json");
    for (auto op : {env_session_apply, env_session_diff}) {
        EXPECT_EQ(op("user"), nullptr);
        EXPECT_NE(std::string(env_last_error()).find("cannot be parsed"), std::string::npos)
            << env_last_error();
    }
}

// The entries of a PATH with every later copy of an entry left out: what
// a lookup sees of it.
std::string first_copies(const std::string &path) {
    std::vector<std::string> seen;
    std::string out;
    size_t at = 0;
    for (bool more = true; more;) {
        size_t colon = path.find(':', at);
        more = colon != std::string::npos;
        const std::string e = path.substr(at, more ? colon - at : std::string::npos);
        at = colon + 1;
        if (std::find(seen.begin(), seen.end(), e) != seen.end()) continue;
        out += (seen.empty() ? "" : ":") + e;
        seen.push_back(e);
    }
    return out;
}

// The PATH systemd's environment.d generator makes at login from the
// session file, with base as the PATH it inherits.
std::string generator_path(const std::string &config, const std::string &session_file,
                           const std::string &base) {
    const std::string dir = config + "/environment.d";
    mkdir(config.c_str(), 0700);
    mkdir(dir.c_str(), 0700);
    unlink((dir + "/50-tarnwick.conf").c_str());
    EXPECT_EQ(symlink(session_file.c_str(), (dir + "/50-tarnwick.conf").c_str()), 0);
    const std::string cmd = "env -i PATH='" + base + "' XDG_CONFIG_HOME='" + config +
                            "' /usr/lib/systemd/user-environment-generators/"
                            "30-systemd-environment-d-generator";
    FILE *p = popen(cmd.c_str(), "r");
    if (p == nullptr) return "(cannot run the generator)";
    std::string out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << cmd;
    const size_t at = out.find("\nPATH=") != std::string::npos ? out.find("\nPATH=") + 6
                      : out.compare(0, 5, "PATH=") == 0        ? 5
                                                               : std::string::npos;
    if (at == std::string::npos) return "(no PATH from the generator)";
    std::string path = out.substr(at, out.find('\n', at) - at);
    if (path.size() >= 2 && path.front() == '"') path = path.substr(1, path.size() - 2);
    return path;
}

// What a push gives the manager is what the next login gives it, as far as
// a lookup can tell: systemd's own generator, run on the session file
// against the login's PATH, decides.  Each row is a run of stored PATHs
// pushed one after the other (each twice) on a bus of its own.
TEST_F(SessionPush, PushedPathIsTheLoginsPath) {
    if (access("/usr/lib/systemd/user-environment-generators/30-systemd-environment-d-generator",
               X_OK) != 0)
        GTEST_SKIP() << "systemd's environment.d generator is not installed";
    const std::string login = "/usr/local/bin:/usr/bin:/bin";
    const std::vector<std::vector<const char *>> rows = {
        {"/opt/tool/bin:$PATH:/usr/bin"},
        {"$PATH:/opt/x", "/opt/x:$PATH", "$PATH:/opt/x"},  // an entry moving to and fro
        // A stored entry the login's PATH holds too, before it: the push
        // leaves the manager a PATH whose order is not the login's, and the
        // next push still starts from the login's.
        {"/usr/bin:/opt/a:${PATH}", "/opt/a:$PATH:/opt/a:/bin", "$PATH:$PATH:/opt/b"},
        {"/opt/e::$PATH"},             // an empty entry stays where the generator has it
        {"/opt/c:/usr/bin", "$PATH"},  // no $PATH: as stored; then the login's again
    };
    for (const auto &run : rows) {
        session_bus_fixture bus(true, {"PATH=" + login});
        ASSERT_BUS(bus);
        std::remove(memory_file().c_str());
        for (const char *stored : run) {
            SCOPED_TRACE(stored);
            ASSERT_EQ(env_set("user", "PATH", stored), 1) << env_last_error();
            const std::string want =
                first_copies(generator_path(tmp().sub("generator-config"), session_file(), login));
            for (int round = 0; round < 2; ++round) {  // a second push changes nothing
                rapidjson::Document d = call(env_session_apply);
                ASSERT_STREQ(d["systemd"]["state"].GetString(), "applied");
                EXPECT_EQ(bus.manager_environment()["PATH"], want) << "round " << round;
            }
            EXPECT_TRUE(call(env_session_diff)["changes"].Empty());
        }
    }
}

const char *const k_no_base =
    "the running session's PATH could not be read, so $PATH cannot be expanded";
const char *const k_manager_without_path =
    "the systemd user manager holds no PATH, so $PATH cannot be expanded";

// Without the manager's PATH a stored PATH that extends it cannot be
// expanded: the caller's own PATH (a terminal's, with its venv) is no
// stand-in for the session's, so that PATH stays out; one of its own
// entries goes as stored.  A manager whose environment cannot be read is
// not told anything either.
TEST_F(SessionPush, WithoutTheRunningPathAPathOfPathIsLeftOut) {
    const std::string caller_path = "/home/me/venv/bin:/usr/bin:/bin";
    const struct {
        const char *label;
        bool manager;
        manager_quirk quirk;
        const char *systemd_state;
        const char *reason;
    } sessions[] = {
        {"no manager", false, manager_quirk::none, "absent", k_no_base},
        {"a manager without PATH", true, manager_quirk::none, "applied", k_manager_without_path},
        {"a manager that cannot be read", true, manager_quirk::unreadable_environment, "failed",
         k_no_base},
    };
    for (const auto &s : sessions) {
        for (const char *stored : {"/opt/x:$PATH", "/opt/x:/usr/bin"}) {
            SCOPED_TRACE(std::string(s.label) + ", " + stored);
            setenv("PATH", caller_path.c_str(), 1);  // the bus daemon's too
            std::remove(memory_file().c_str());
            session_bus_fixture bus(s.manager, {"LANG=C.UTF-8"}, s.quirk);
            ASSERT_BUS(bus);
            ASSERT_EQ(env_set("user", "FOO", "1"), 1);
            ASSERT_EQ(env_set("user", "PATH", stored), 1) << env_last_error();
            rapidjson::Document d = call(env_session_apply);
            const bool refers = std::strstr(stored, "$PATH") != nullptr;
            EXPECT_STREQ(d["systemd"]["state"].GetString(), s.systemd_state);
            EXPECT_STREQ(d["activation"]["state"].GetString(), "applied");
            EXPECT_EQ(strings(d["pushed"]), (refers ? std::vector<std::string>{"FOO"}
                                                    : std::vector<std::string>{"FOO", "PATH"}));
            using reasons = std::map<std::string, std::string>;
            EXPECT_EQ(skipped(d), (refers ? reasons{{"PATH", s.reason}} : reasons{}));
            auto activated = bus.activated_environment();
            EXPECT_EQ(activated["FOO"], "1");
            EXPECT_EQ(activated["PATH"], refers ? caller_path : stored);
            if (s.quirk == manager_quirk::unreadable_environment) {
                EXPECT_TRUE(bus.manager_calls().empty());
                EXPECT_EQ(std::string(d["systemd"]["message"].GetString())
                              .rfind("cannot read the systemd user manager's environment: ", 0),
                          0u)
                    << d["systemd"]["message"].GetString();
                EXPECT_FALSE(read_text(memory_file()).has_value());
            } else if (s.manager) {
                auto manager = bus.manager_environment();
                EXPECT_EQ(manager["FOO"], "1");
                EXPECT_EQ(manager.count("PATH"), refers ? 0u : 1u);
            }
            write_text(store_file(), "{\"vars\": []}");
        }
    }
}

// With no bus at all nothing is pushed, so no base is missing either: only
// what the values and names themselves keep out is named.
TEST_F(SessionPush, NoBusAtAllNamesNoPathBase) {
    ASSERT_EQ(env_set("user", "PATH", "/opt/x:$PATH"), 1) << env_last_error();
    ASSERT_EQ(env_set("user", "TABBED", "a\tb"), 1);
    for (bool with_address : {true, false}) {
        no_session_bus none;
        if (!with_address) unsetenv("DBUS_SESSION_BUS_ADDRESS");
        rapidjson::Document d = call(env_session_apply);
        EXPECT_TRUE(d["pushed"].Empty());
        EXPECT_EQ(
            skipped(d),
            (std::map<std::string, std::string>{{"TABBED", "the value holds control characters"}}));
    }
}

// The newest backup's path, as env_backups lists it.
std::string newest_backup() {
    owned_text list(env_backups());
    rapidjson::Document d;
    d.Parse(list.str().c_str());
    return d.IsArray() && !d.Empty() ? d[0]["path"].GetString() : "";
}

// The first push on a bus starts from the manager's PATH, which the login
// made from the session file as it was then.  What the latest change took
// out of a stored PATH, or moved, comes out of that base too (the scope's
// newest backup tells), but for the standard directories and what the other
// scope's PATH holds; without that backup the base stays as it is.  Each
// row: the stored PATHs up to the login, the manager's PATH that login
// made, the change, and the PATH the push sends.
TEST_F(SessionPush, FirstPushDropsWhatTheLatestChangeTookOutOfPath) {
    const std::string login = "/usr/local/bin:/usr/bin:/bin";
    const bool have_generator =
        access("/usr/lib/systemd/user-environment-generators/30-systemd-environment-d-generator",
               X_OK) == 0;
    auto path_del = [](const char *entry) {
        return [entry] { ASSERT_EQ(env_path_del("user", entry), 1) << env_last_error(); };
    };
    const struct {
        const char *label;
        std::vector<const char *> history;
        std::string manager;
        std::function<void()> change;
        std::string want;
        bool as_login;  // systemd's generator on the new session file agrees
    } rows[] = {
        {"a deleted entry",
         {"/opt/bin:$PATH:/opt/b2"},
         "/opt/bin:" + login + ":/opt/b2",
         path_del("/opt/bin"),
         login + ":/opt/b2",
         true},
        {"a move undone by a restore",
         {"$PATH:/opt/b2", "/opt/b2:$PATH"},
         "/opt/b2:" + login,
         [] { ASSERT_EQ(env_restore(newest_backup().c_str()), 1) << env_last_error(); },
         login + ":/opt/b2",
         true},
        {"a move behind $PATH",
         {"$PATH:/opt/a:/opt/b"},
         login + ":/opt/a:/opt/b",
         [] { ASSERT_EQ(env_set("user", "PATH", "$PATH:/opt/b:/opt/a"), 1) << env_last_error(); },
         login + ":/opt/b:/opt/a",
         true},
        {"the last stored entry",
         {"$PATH:/opt/b2"},
         login + ":/opt/b2",
         path_del("/opt/b2"),
         login,
         false},
        {"a standard directory",
         {"/usr/games:/opt/x:$PATH"},
         "/usr/games:/opt/x:" + login,
         path_del("/usr/games"),
         "/opt/x:/usr/games:" + login,
         false},
        {"an entry the system's PATH holds too",
         {"/opt/s:/opt/u:$PATH"},
         "/opt/s:/opt/u:" + login,
         [] {
             ASSERT_EQ(env_set("system", "PATH", "/opt/s:$PATH"), 1) << env_last_error();
             ASSERT_EQ(env_path_del("user", "/opt/s"), 1) << env_last_error();
         },
         "/opt/u:/opt/s:" + login,
         false},
        {"the newest backup is the other scope's",
         {"/opt/bin:$PATH:/opt/b2"},
         "/opt/bin:" + login + ":/opt/b2",
         [] {
             ASSERT_EQ(env_path_del("user", "/opt/bin"), 1) << env_last_error();
             ASSERT_EQ(env_set("system", "FOO", "1"), 1) << env_last_error();
         },
         login + ":/opt/b2",
         false},
        {"no backup",
         {"/opt/bin:$PATH:/opt/b2"},
         "/opt/bin:" + login + ":/opt/b2",
         [this] {
             ASSERT_EQ(env_path_del("user", "/opt/bin"), 1) << env_last_error();
             std::filesystem::remove_all(backups());
         },
         "/opt/bin:" + login + ":/opt/b2",
         false},
        {"a damaged backup",
         {"/opt/bin:$PATH:/opt/b2"},
         "/opt/bin:" + login + ":/opt/b2",
         [] {
             ASSERT_EQ(env_path_del("user", "/opt/bin"), 1) << env_last_error();
             write_text(newest_backup(), "{\"scope\": \"user\", \"vars\": [");
         },
         "/opt/bin:" + login + ":/opt/b2",
         false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.label);
        std::filesystem::remove_all(data_dir());
        for (const char *stored : r.history)
            ASSERT_EQ(env_set("user", "PATH", stored), 1) << env_last_error();
        session_bus_fixture bus(true, {"PATH=" + r.manager});
        ASSERT_BUS(bus);
        r.change();
        if (r.as_login && have_generator) {
            EXPECT_EQ(
                first_copies(generator_path(tmp().sub("generator-config"), session_file(), login)),
                r.want);
        }
        EXPECT_EQ(changes(call(env_session_diff)),
                  r.want == r.manager
                      ? std::vector<std::string>{}
                      : std::vector<std::string>{"PATH changed " + r.manager + " " + r.want});
        for (int round = 0; round < 2; ++round) {  // the second goes by the memory
            env_clear_error();
            rapidjson::Document d = call(env_session_apply);
            EXPECT_STREQ(env_last_error(), "");
            EXPECT_EQ(strings(d["pushed"]), std::vector<std::string>{"PATH"});
            EXPECT_EQ(bus.manager_environment()["PATH"], r.want) << "round " << round;
        }
        EXPECT_TRUE(call(env_session_diff)["changes"].Empty());
        if (std::string(r.label) != "a deleted entry") continue;
        // The memory holds the base the first push used: a later edit on
        // this bus does not bring the deleted entry back.
        ASSERT_EQ(env_path_add("user", "/opt/c", -1), 1) << env_last_error();
        call(env_session_apply);
        EXPECT_EQ(bus.manager_environment()["PATH"], login + ":/opt/b2:/opt/c");
    }
}

// A first push after the login finds the store's own entries in the
// running PATH (the login put them there); it counts them as the store's, so
// a later delete on the same bus takes them out of the running PATH.
TEST_F(SessionPush, AnEntryTheFirstPushFoundIsTakenOutByALaterDelete) {
    const std::string login = "/usr/local/bin:/usr/bin:/bin";
    ASSERT_EQ(env_set("user", "PATH", "/opt/a:$PATH:/opt/x"), 1) << env_last_error();
    session_bus_fixture bus(true, {"PATH=/opt/a:" + login + ":/opt/x"});
    ASSERT_BUS(bus);
    ASSERT_EQ(env_set("user", "FOO", "1"), 1) << env_last_error();
    call(env_session_apply);
    EXPECT_EQ(bus.manager_environment()["PATH"], "/opt/a:" + login + ":/opt/x");
    ASSERT_EQ(env_path_del("user", "/opt/x"), 1) << env_last_error();
    ASSERT_EQ(env_set("user", "FOO", "2"), 1) << env_last_error();  // the newest backup has no news
    call(env_session_apply);
    EXPECT_EQ(bus.manager_environment()["PATH"], "/opt/a:" + login);
    ASSERT_EQ(env_path_del("user", "/opt/a"), 1) << env_last_error();
    call(env_session_apply);
    EXPECT_EQ(bus.manager_environment()["PATH"], login);
    EXPECT_TRUE(call(env_session_diff)["changes"].Empty());
}

// A system push that leaves PATH to the user's value keeps the base its
// last PATH push used: a later system PATH is expanded against the login's
// order, not against the running PATH as that push had reordered it.
TEST_F(SessionPush, APathLeftToTheUserKeepsItsBase) {
    const std::string login = "/usr/local/bin:/usr/bin:/bin";
    session_bus_fixture bus(true, {"PATH=" + login});
    ASSERT_BUS(bus);
    ASSERT_EQ(env_set("system", "PATH", "/usr/bin:$PATH"), 1) << env_last_error();
    call(env_session_apply, "system");
    EXPECT_EQ(bus.manager_environment()["PATH"], "/usr/bin:/usr/local/bin:/bin");
    ASSERT_EQ(env_set("user", "PATH", "/opt/u:/usr/bin"), 1) << env_last_error();
    call(env_session_apply, "system");  // the user's PATH wins: left alone
    ASSERT_EQ(env_set("user", "PATH", "$PATH"), 1) << env_last_error();
    ASSERT_EQ(env_set("system", "PATH", "$PATH:/opt/z"), 1) << env_last_error();
    call(env_session_apply, "system");
    EXPECT_EQ(bus.manager_environment()["PATH"], login + ":/opt/z");
}

// A manager that refuses the caller (access denied, say) refused nothing of
// what was sent: the memory stays, and the next push still unsets what the
// store gave up.
TEST_F(SessionPush, ARefusedCallerKeepsTheMemory) {
    session_bus_fixture bus(true, {"PATH=/usr/bin"});
    ASSERT_BUS(bus);
    ASSERT_EQ(env_set("user", "FOO", "1"), 1) << env_last_error();
    call(env_session_apply);
    ASSERT_EQ(bus.manager_environment()["FOO"], "1");
    ASSERT_EQ(env_del("user", "FOO"), 1) << env_last_error();
    bus.deny_next_set();
    rapidjson::Document d = call(env_session_apply);
    EXPECT_STREQ(d["systemd"]["state"].GetString(), "failed");
    EXPECT_EQ(bus.manager_environment().count("FOO"), 1u);
    d = call(env_session_apply);
    EXPECT_STREQ(d["systemd"]["state"].GetString(), "applied");
    EXPECT_EQ(strings(d["unset"]), std::vector<std::string>{"FOO"});
    EXPECT_EQ(bus.manager_environment().count("FOO"), 0u);
}

// The bus's id as the library has it: what a push remembers it by.
std::string pushed_bus_id(const std::string &memory_file) {
    owned_text(env_session_apply("user"));
    rapidjson::Document d;
    d.Parse(read_text(memory_file).value_or("{}").c_str());
    return d.IsObject() && d.HasMember("bus") ? d["bus"].GetString() : "";
}

// The memory file is the library's, but anything may have written it: what
// it holds that the manager would refuse is no memory.  And a manager that
// refuses a push anyway is not sent the same unsets for ever.
TEST_F(SessionPush, TheMemoryNeverPoisonsTheManager) {
    {
        session_bus_fixture bus(true, {"PATH=/opt/old:/usr/bin", "GONE=x"});
        ASSERT_BUS(bus);
        const std::string id = pushed_bus_id(memory_file());
        ASSERT_EQ(id.size(), 32u) << id;
        write_text(memory_file(),
                   "{\"bus\": \"" + id +
                       "\", \"pushed\": [\"GONE\", \"BAD=NAME\", \"\", \"1X\", \"XDG_SEAT\", "
                       "\"my-var\"], \"path_added\": [\"\", \"/a:/b\", \"/opt/old\"]}");
        ASSERT_EQ(env_set("user", "FOO", "1"), 1);
        ASSERT_EQ(env_set("user", "PATH", "$PATH:/opt/new"), 1);
        rapidjson::Document d = call(env_session_apply);
        EXPECT_STREQ(d["systemd"]["state"].GetString(), "applied")
            << d["systemd"]["message"].GetString();
        EXPECT_EQ(strings(d["unset"]), (std::vector<std::string>{"GONE"}));
        auto manager = bus.manager_environment();
        EXPECT_EQ(manager.count("GONE"), 0u);
        EXPECT_EQ(manager["PATH"], "/usr/bin:/opt/new");
        const std::string memory = read_text(memory_file()).value_or("");
        for (const char *bad : {"BAD=NAME", "1X", "XDG_SEAT", "my-var", "/a:/b", "\"\""})
            EXPECT_EQ(memory.find(bad), std::string::npos) << bad << " in " << memory;
    }
    {
        // A manager that refuses whatever unsets a name: FOO, pushed, then
        // deleted, is refused once, and not sent again.
        session_bus_fixture bus(true, {"PATH=/usr/bin"}, manager_quirk::refusing_set);
        ASSERT_BUS(bus);
        write_text(store_file(), "{\"vars\": [{\"name\": \"FOO\", \"value\": \"1\"}]}");
        ASSERT_STREQ(call(env_session_apply)["systemd"]["state"].GetString(), "applied");
        write_text(store_file(), "{\"vars\": []}");
        rapidjson::Document d = call(env_session_apply);
        EXPECT_STREQ(d["systemd"]["state"].GetString(), "failed");
        EXPECT_STREQ(d["systemd"]["message"].GetString(),
                     "cannot tell the systemd user manager: Invalid environment variable names "
                     "or assignments");
        EXPECT_TRUE(d["unset"].Empty());
        EXPECT_FALSE(read_text(memory_file()).has_value());
        EXPECT_STREQ(call(env_session_apply)["systemd"]["state"].GetString(), "applied");
    }
}

// A manager that takes the call and never answers costs its own timeout,
// and the bus, which answers, still gets the push.
TEST_F(SessionPush, AHungManagerDoesNotBlameTheBus) {
    session_bus_fixture bus(true, {"PATH=/usr/bin"}, manager_quirk::hung_set);
    ASSERT_BUS(bus);
    ASSERT_EQ(env_set("user", "FOO", "1"), 1);
    const auto start = std::chrono::steady_clock::now();
    rapidjson::Document d = call(env_session_apply);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(7));
    EXPECT_STREQ(d["systemd"]["state"].GetString(), "failed");
    EXPECT_STREQ(d["activation"]["state"].GetString(), "applied")
        << d["activation"]["message"].GetString();
    EXPECT_EQ(strings(d["pushed"]), (std::vector<std::string>{"FOO"}));
    EXPECT_EQ(bus.activated_environment()["FOO"], "1");
}

}  // namespace
