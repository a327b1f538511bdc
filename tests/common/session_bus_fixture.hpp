// A session bus of the test's own, for tests of what reaches the running
// session.  Usage: construct a session_bus_fixture (with or without the
// systemd stand-in) before calling env_session_apply/env_session_diff or a
// tool's "session" command; it starts dbus-daemon with its own servicedir,
// points DBUS_SESSION_BUS_ADDRESS and XDG_RUNTIME_DIR at it, and puts both
// back when it goes.  no_session_bus points both at nothing instead.  The
// build defines TARNWICK_TEST_COMMON_DIR (this folder, where the python
// stand-ins live) for every test that compiles the fixture.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// Saves DBUS_SESSION_BUS_ADDRESS and XDG_RUNTIME_DIR, puts them back when it
// goes.
class bus_env_guard {
public:
    bus_env_guard();
    ~bus_env_guard();
    bus_env_guard(const bus_env_guard &) = delete;
    bus_env_guard &operator=(const bus_env_guard &) = delete;

private:
    std::optional<std::string> address_, runtime_dir_;
};

// No bus at all: the address names a socket that does not exist and
// XDG_RUNTIME_DIR a fresh empty directory.
class no_session_bus {
public:
    no_session_bus();
    ~no_session_bus();
    no_session_bus(const no_session_bus &) = delete;
    no_session_bus &operator=(const no_session_bus &) = delete;

private:
    bus_env_guard guard_;
    std::string dir_;
};

// A stand-in that misbehaves: its Environment cannot be read, its
// UnsetAndSetEnvironment answers only after the library's call timeout, or
// it refuses as invalid every UnsetAndSetEnvironment that unsets a name.
enum class manager_quirk { none, unreadable_environment, hung_set, refusing_set };

class session_bus_fixture {
public:
    // manager: also start the systemd user manager's stand-in, with
    // manager_env ("NAME=value" strings) as its Environment.
    explicit session_bus_fixture(bool manager = true,
                                 const std::vector<std::string> &manager_env =
                                     {"PATH=/usr/local/bin:/usr/bin:/bin", "LANG=C.UTF-8"},
                                 manager_quirk quirk = manager_quirk::none);
    ~session_bus_fixture();
    session_bus_fixture(const session_bus_fixture &) = delete;
    session_bus_fixture &operator=(const session_bus_fixture &) = delete;

    // Empty when the bus (and the stand-in) came up; else what went wrong.
    const std::string &error() const { return error_; }
    const std::string &address() const { return address_; }
    const std::string &runtime_dir() const { return runtime_dir_; }

    // The stand-in's Environment now, name to value.
    std::map<std::string, std::string> manager_environment() const;
    // Each UnsetAndSetEnvironment call so far: {"unset": [...], "set": [...]}
    // as one JSON line.
    std::vector<std::string> manager_calls() const;
    // The stand-in refuses its next UnsetAndSetEnvironment with
    // AccessDenied (who asked, not what was sent).
    void deny_next_set() const;
    // Activates the probe service and returns the environment it started
    // with (empty when it could not be activated).
    std::map<std::string, std::string> activated_environment();

    // The bus's own stop-and-start: stops the daemon and starts a new one
    // at the same address (a new bus id, as after a new login).
    void restart();

private:
    void start(bool manager, const std::vector<std::string> &manager_env);
    void stop();

    bus_env_guard guard_;
    std::string dir_, address_, runtime_dir_, error_;
    pid_t daemon_ = -1, manager_ = -1;
    bool with_manager_ = false;
    manager_quirk quirk_ = manager_quirk::none;
    std::vector<std::string> manager_env_;
};
