// The running session: session apply tells the systemd user manager and the
// session bus the scope's variables now, session status shows what the
// running manager still holds differently, and --now on a change does what
// session apply does once the change is saved.  Every line says plainly
// what gets the change now and what only after the next login.
#include <rapidjson/document.h>

#include <string>

#include "cmd.hpp"
#include "escape.hpp"
#include "json_member.hpp"
#include "output.hpp"
#include "take.hpp"
#include "tarnwick_env.h"

namespace {

const char k_launcher_caveat[] =
    "programs started from your desktop's launcher or menus get it after you log in again.";

// The lines of a push report; true unless a side failed.
bool say_push(invocation &inv, const std::string &text) {
    rapidjson::Document d;
    d.Parse(text.c_str());
    if (d.HasParseError() || !d.IsObject()) {
        warn(inv, "the running session's report cannot be read");
        return false;
    }
    const std::string systemd = json_string(d["systemd"], "state");
    const std::string activation = json_string(d["activation"], "state");
    // -q: the lines on what got the change go; warnings stay on stderr.
    std::string said;
    std::string &out = inv.quiet ? said : inv.io->out;
    bool ok = true;
    if (systemd == "applied") {
        out += std::string(
                   "Applied to the running session: services and D-Bus-activated programs "
                   "started from now on get it; ") +
               k_launcher_caveat + "\n";
    } else if (activation == "applied" && (systemd == "absent" || systemd == "failed")) {
        // A manager that failed is there: the line says what went wrong
        // with it rather than that none was found.
        const std::string why = systemd == "absent" ? std::string("no systemd user manager found")
                                                    : json_string(d["systemd"], "message");
        out += "Applied to the session bus only (" + why +
               "): D-Bus-activated programs started from now on get it; services and " +
               k_launcher_caveat + "\n";
    } else if (systemd == "absent" && activation == "absent") {
        out +=
            "No systemd user manager or session bus found: the change takes effect at the next "
            "login.\n";
    }
    if (systemd == "failed") {
        warn(inv, json_string(d["systemd"], "message"));
        ok = false;
    }
    if (activation == "failed") {
        warn(inv, json_string(d["activation"], "message"));
        ok = false;
    }
    std::string unset;
    for (const auto &name : json_array(d, "unset").GetArray())
        if (name.IsString()) unset += (unset.empty() ? "" : ", ") + escaped(name.GetString());
    // The bus's activation environment cannot unset a name: only the
    // manager loses it now.
    if (!unset.empty())
        out += "Unset in the systemd user manager: " + unset +
               " (programs started through D-Bus keep it until the next login)\n";
    for (const auto &s : json_array(d, "skipped").GetArray())
        warn(inv, "not sent to the running session: " + json_string(s, "name") + " (" +
                      json_string(s, "reason") + ")");
    warn(inv, json_string(d, "message"));
    return ok;
}

// "(not set)" for a null side of a change, else the value escaped.
std::string side(const rapidjson::Value &change, const char *key) {
    return change.HasMember(key) && change[key].IsString()
               ? "'" + escaped(change[key].GetString()) + "'"
               : "(not set)";
}

}  // namespace

int cmd_session_apply(invocation &inv) {
    const std::string text = take(env_session_apply(inv.scope.c_str()));
    if (text.empty()) return failed(*inv.io);
    if (inv.json) {
        inv.io->out += text + "\n";
        return text.find("\"state\":\"failed\"") == std::string::npos ? k_ok : k_failed;
    }
    return say_push(inv, text) ? k_ok : k_failed;
}

int apply_now(invocation &inv) {
    const std::string text = take(env_session_apply(inv.scope.c_str()));
    if (text.empty()) {
        warn(inv, std::string("the running session was not told: ") + env_last_error());
    } else if (inv.json) {
        inv.io->out += text + "\n";
        return k_ok;
    } else if (say_push(inv, text)) {
        return k_ok;
    }
    warn(inv, "the change is saved; it takes effect at the next login");
    return k_ok;
}

int cmd_session_status(invocation &inv) {
    const char *scope = canonical_scope(inv.scope);
    const std::string text = take(env_session_diff(scope));
    if (text.empty()) return failed(*inv.io);
    if (inv.json) {
        inv.io->out += text + "\n";
        return text.find("\"systemd\":\"failed\"") == std::string::npos ? k_ok : k_failed;
    }
    rapidjson::Document d;
    d.Parse(text.c_str());
    const std::string state = d.IsObject() ? json_string(d, "systemd") : "";
    std::string &out = inv.io->out;
    if (state == "absent") {
        out +=
            "No systemd user manager found: nothing running to compare; the stored variables "
            "take effect at the next login.\n";
        return k_ok;
    }
    if (state != "present") return fail(*inv.io, "cannot read the running session's environment");
    const rapidjson::Value &changes = json_array(d, "changes");
    if (changes.Empty()) {
        out += std::string("The running session matches the ") + scope + " scope.\n";
        return k_ok;
    }
    out += std::string("The running session differs from the ") + scope + " scope:\n";
    for (const auto &c : changes.GetArray())
        out += "  " + escaped(json_string(c, "name")) + ": running " + side(c, "old") +
               ", stored " + side(c, "new") + "\n";
    out += "Run 'tarnwick-env session apply" +
           (std::string(scope) == "user" ? std::string() : std::string(" ") + scope) +
           "' to tell services and D-Bus-activated programs started from now on; " +
           k_launcher_caveat + "\n";
    return k_ok;
}
