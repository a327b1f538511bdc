// The session bus through sd-bus (libsystemd).  Every call goes to a named
// peer with auto-start off, so reading or telling the systemd user manager
// never starts one, and waits a few seconds at most, so a hung bus cannot
// freeze a window.  sd-bus objects are not thread-safe: each session_bus
// is used by one call of the library (under g_mu) and closed after it.
#include "session_bus.hpp"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "../util/text_buf.hpp"

namespace {

constexpr uint64_t k_call_timeout_usec = 3 * 1000 * 1000;

constexpr const char *k_manager_name = "org.freedesktop.systemd1";
constexpr const char *k_manager_path = "/org/freedesktop/systemd1";
constexpr const char *k_manager_iface = "org.freedesktop.systemd1.Manager";

sd_bus *as_bus(void *p) noexcept {
    return static_cast<sd_bus *>(p);
}

void set_detail(bus_reply &reply, const char *text) noexcept {
    std::snprintf(reply.detail, sizeof reply.detail, "%s", text != nullptr ? text : "");
}

// The reply of a failed sd-bus call (r < 0), error as the bus gave it.
bus_reply failure(int r, const sd_bus_error *error) noexcept {
    bus_reply reply;
    const bool named = error != nullptr && sd_bus_error_is_set(error);
    if (r == -ENOMEM || (named && sd_bus_error_has_name(error, SD_BUS_ERROR_NO_MEMORY))) {
        reply.state = bus_state::out_of_memory;
        return reply;
    }
    if (named && (sd_bus_error_has_name(error, SD_BUS_ERROR_SERVICE_UNKNOWN) ||
                  sd_bus_error_has_name(error, SD_BUS_ERROR_NAME_HAS_NO_OWNER))) {
        reply.state = bus_state::absent;
        set_detail(reply, error->message);
        return reply;
    }
    reply.state = bus_state::failed;
    reply.bad_args = named && sd_bus_error_has_name(error, SD_BUS_ERROR_INVALID_ARGS);
    if (named && error->message != nullptr)
        set_detail(reply, error->message);
    else if (named)
        set_detail(reply, error->name);
    else
        set_detail(reply, std::strerror(-r));
    return reply;
}

// Owns a message or a reply.
struct message_ref {
    sd_bus_message *m = nullptr;
    ~message_ref() { sd_bus_message_unref(m); }
};

// Owns an error.
struct error_ref {
    sd_bus_error e = SD_BUS_ERROR_NULL;
    ~error_ref() { sd_bus_error_free(&e); }
};

// A method call to dest without auto-start.
int new_call(sd_bus *bus, message_ref &out, const char *dest, const char *path, const char *iface,
             const char *method) noexcept {
    int r = sd_bus_message_new_method_call(bus, &out.m, dest, path, iface, method);
    if (r < 0) return r;
    return sd_bus_message_set_auto_start(out.m, 0);
}

// Appends "name=value" as one string of an array being built.
int append_assignment(sd_bus_message *m, text_buf &buf, const env_kv &kv) noexcept {
    buf.clear();
    buf.append(kv.name);
    buf.append('=');
    buf.append(kv.value);
    if (buf.failed()) return -ENOMEM;
    return sd_bus_message_append_basic(m, 's', buf.data);
}

}  // namespace

// Every call waited for its reply, so nothing is left to flush (and a flush
// would wait out sd-bus's own 90 seconds for a bus that never answered).
session_bus::~session_bus() {
    sd_bus_close_unref(as_bus(bus_));
}

// Sends a built call and waits for its reply (into reply when given).  A
// timeout marks the peer called, not the connection: a hung manager says
// nothing of the bus daemon, which answers on its own.
bus_reply session_bus::send(void *call, void **reply, bool &peer_timed_out) noexcept {
    if (bus_timed_out_ || peer_timed_out) {
        bus_reply timed_out = failure(-ETIMEDOUT, nullptr);
        timed_out.timed_out = true;
        return timed_out;
    }
    error_ref error;
    const int r = sd_bus_call(as_bus(bus_), static_cast<sd_bus_message *>(call), 0, &error.e,
                              reinterpret_cast<sd_bus_message **>(reply));
    const bool late = r == -ETIMEDOUT || sd_bus_error_has_name(&error.e, SD_BUS_ERROR_TIMEOUT) ||
                      sd_bus_error_has_name(&error.e, SD_BUS_ERROR_NO_REPLY);
    if (late) peer_timed_out = true;
    if (r < 0) {
        bus_reply failed = failure(r, &error.e);
        failed.timed_out = late;
        return failed;
    }
    return bus_reply{};
}

bus_reply session_bus::open() noexcept {
    sd_bus *bus = nullptr;
    int r = sd_bus_open_user(&bus);
    if (r < 0) {
        bus_reply reply = failure(r, nullptr);
        if (reply.state == bus_state::failed) reply.state = bus_state::absent;
        return reply;
    }
    bus_ = bus;
    r = sd_bus_set_method_call_timeout(bus, k_call_timeout_usec);
    if (r < 0) return failure(r, nullptr);
    // sd-bus would wait for a peer that takes the connection and never
    // answers as long as its own authentication timeout (90 seconds): the
    // bus must be ready within the call timeout instead.
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    while ((r = sd_bus_is_ready(bus)) == 0) {
        r = sd_bus_process(bus, nullptr);
        if (r < 0) break;
        if (r > 0) continue;
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        const uint64_t spent = static_cast<uint64_t>(now.tv_sec - start.tv_sec) * 1000000u +
                               static_cast<uint64_t>(now.tv_nsec / 1000) -
                               static_cast<uint64_t>(start.tv_nsec / 1000);
        if (spent >= k_call_timeout_usec) {
            bus_timed_out_ = true;
            bus_reply reply;
            reply.state = bus_state::failed;
            reply.timed_out = true;
            set_detail(reply, "the session bus does not answer");
            return reply;
        }
        r = sd_bus_wait(bus, k_call_timeout_usec - spent);
        if (r < 0) break;
    }
    if (r < 0) return failure(r, nullptr);
    return bus_reply{};
}

void session_bus::bus_id(char (&out)[33]) noexcept {
    out[0] = '\0';
    sd_id128_t id;
    if (bus_ == nullptr || bus_timed_out_ || daemon_timed_out_) return;
    const int r = sd_bus_get_bus_id(as_bus(bus_), &id);
    if (r == -ETIMEDOUT) daemon_timed_out_ = true;
    if (r < 0) return;
    sd_id128_to_string(id, out);
}

bus_reply session_bus::manager_environment(kv_list &out) noexcept {
    out.clear();
    sd_bus *bus = as_bus(bus_);
    message_ref call, reply;
    int r = new_call(bus, call, k_manager_name, k_manager_path, "org.freedesktop.DBus.Properties",
                     "Get");
    if (r >= 0) r = sd_bus_message_append(call.m, "ss", k_manager_iface, "Environment");
    if (r < 0) return failure(r, nullptr);
    bus_reply sent = send(call.m, reinterpret_cast<void **>(&reply.m), manager_timed_out_);
    if (sent.state != bus_state::ok) return sent;
    r = sd_bus_message_enter_container(reply.m, 'v', "as");
    if (r >= 0) r = sd_bus_message_enter_container(reply.m, 'a', "s");
    if (r < 0) return failure(r, nullptr);
    const char *item = nullptr;
    while ((r = sd_bus_message_read_basic(reply.m, 's', &item)) > 0) {
        const char *eq = std::strchr(item, '=');
        if (eq == nullptr || eq == item) continue;  // not an assignment: not a variable
        char *name = strndup(item, static_cast<size_t>(eq - item));
        char *value = strdup(eq + 1);
        if (name == nullptr || value == nullptr || out.push_owned(name, value, "manager") != 0) {
            if (name == nullptr || value == nullptr) {
                std::free(name);
                std::free(value);
            }
            out.clear();
            return failure(-ENOMEM, nullptr);
        }
    }
    if (r < 0) {
        out.clear();
        return failure(r, nullptr);
    }
    return bus_reply{};
}

bus_reply session_bus::manager_unset_and_set(const char *const *unset, size_t unset_count,
                                             const env_kv *set, size_t set_count) noexcept {
    sd_bus *bus = as_bus(bus_);
    message_ref call;
    text_buf buf;
    int r = new_call(bus, call, k_manager_name, k_manager_path, k_manager_iface,
                     "UnsetAndSetEnvironment");
    if (r >= 0) r = sd_bus_message_open_container(call.m, 'a', "s");
    for (size_t i = 0; r >= 0 && i < unset_count; ++i)
        r = sd_bus_message_append_basic(call.m, 's', unset[i]);
    if (r >= 0) r = sd_bus_message_close_container(call.m);
    if (r >= 0) r = sd_bus_message_open_container(call.m, 'a', "s");
    for (size_t i = 0; r >= 0 && i < set_count; ++i) r = append_assignment(call.m, buf, set[i]);
    if (r >= 0) r = sd_bus_message_close_container(call.m);
    if (r < 0) return failure(r, nullptr);
    return send(call.m, nullptr, manager_timed_out_);
}

bus_reply session_bus::update_activation_environment(const env_kv *set, size_t set_count) noexcept {
    sd_bus *bus = as_bus(bus_);
    message_ref call;
    int r = new_call(bus, call, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                     "org.freedesktop.DBus", "UpdateActivationEnvironment");
    if (r >= 0) r = sd_bus_message_open_container(call.m, 'a', "{ss}");
    for (size_t i = 0; r >= 0 && i < set_count; ++i)
        r = sd_bus_message_append(call.m, "{ss}", set[i].name, set[i].value);
    if (r >= 0) r = sd_bus_message_close_container(call.m);
    if (r < 0) return failure(r, nullptr);
    return send(call.m, nullptr, daemon_timed_out_);
}
