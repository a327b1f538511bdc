// The running session's bus, through sd-bus: the systemd user manager's
// environment (read, and UnsetAndSetEnvironment) and the session bus's
// activation environment.  One connection per session_bus object, opened
// as sd_bus_open_user finds the bus and closed with the object; it decides
// nothing about what to push and words no message for users.
#pragma once

#include <cstddef>

#include "../util/lists.hpp"

// How one call went.
enum class bus_state {
    ok,
    absent,         // no bus to reach, or nobody owns the name called
    failed,         // the call was refused or timed out: the detail says why
    out_of_memory,  // no detail
};

struct bus_reply {
    bus_state state = bus_state::ok;
    bool timed_out = false;  // failed because the peer did not answer in time
    bool bad_args = false;   // refused what it was sent (InvalidArgs), not who sent it
    char detail[256] = "";   // the bus's or the system's reason when not ok
};

class session_bus {
public:
    session_bus() = default;
    session_bus(const session_bus &) = delete;
    session_bus &operator=(const session_bus &) = delete;
    ~session_bus();

    // Connects to the session bus: DBUS_SESSION_BUS_ADDRESS, else
    // $XDG_RUNTIME_DIR/bus.  absent when there is none to reach.  Every
    // method call after it times out after a few seconds.  Once a call to
    // one peer (the manager, or the bus daemon itself) has timed out, later
    // calls to that peer fail at once with the same detail, so that a hung
    // peer costs one timeout, not one a call; a bus that never gets ready
    // within the timeout fails every later call.
    bus_reply open() noexcept;

    // The bus's own id (32 hex digits) into out; "" on any failure.
    void bus_id(char (&out)[33]) noexcept;

    // The systemd user manager's Environment property, one record a
    // "NAME=value" string (source "manager"), into out (emptied first).
    // absent when nobody owns org.freedesktop.systemd1 (the call never
    // starts it).
    bus_reply manager_environment(kv_list &out) noexcept;

    // UnsetAndSetEnvironment(unset names, "NAME=value" of each of set) on
    // the manager, without starting it.
    bus_reply manager_unset_and_set(const char *const *unset, size_t unset_count, const env_kv *set,
                                    size_t set_count) noexcept;

    // The bus's UpdateActivationEnvironment with set's names and values.
    bus_reply update_activation_environment(const env_kv *set, size_t set_count) noexcept;

private:
    // Sends a built call to a peer, whose timed-out mark it reads and sets.
    bus_reply send(void *call, void **reply, bool &peer_timed_out) noexcept;

    void *bus_ = nullptr;             // sd_bus *
    bool bus_timed_out_ = false;      // open() never saw the bus ready: every call fails
    bool manager_timed_out_ = false;  // org.freedesktop.systemd1 did not answer
    bool daemon_timed_out_ = false;   // org.freedesktop.DBus did not answer
};
