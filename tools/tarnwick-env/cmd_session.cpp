// The running session: session apply tells the systemd user manager and the
// session bus the scope's variables now, session status shows what the
// running manager still holds differently, and --now on a change does what
// session apply does once the change is saved.  Every line says plainly
// what gets the change now and what only after the next login, and where
// the desktop does not load the exports at login, says that instead, with
// what to do.
#include <rapidjson/document.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cmd.hpp"
#include "escape.hpp"
#include "formats.hpp"
#include "json_member.hpp"
#include "output.hpp"
#include "take.hpp"
#include "tarnwick_env.h"

namespace {

const char k_launcher_caveat[] =
    "programs started from your desktop's launcher or menus get it after you log in again.";
// The same, for a desktop that does not load the exports at login.
const char k_launcher_not[] = "programs started from your desktop's launcher or menus do not.";

// The scope's reach report, read once a command and only when a line needs
// it; a report that cannot be had is an empty object, which promises
// nothing either way.
class reach_once {
public:
    explicit reach_once(std::string scope) : scope_(std::move(scope)) {}

    const rapidjson::Value &doc() {
        if (!read_) {
            read_ = true;
            doc_.Parse(take(env_reach(scope_.c_str())).c_str());
            if (doc_.HasParseError() || !doc_.IsObject()) doc_.SetObject();
        }
        return doc_;
    }

private:
    std::string scope_;
    bool read_ = false;
    rapidjson::Document doc_;
};

// "" when the desktop loads the exports at login (or the report cannot
// say); else a sentence saying that it does not, or may not when it was not
// told apart, and its advice.  Unescaped.
std::string login_note(reach_once &reach) {
    const rapidjson::Value &report = reach.doc();
    const auto it = report.FindMember("desktop");
    if (it == report.MemberEnd() || !it->value.IsObject()) return "";
    const std::string advice = json_string(it->value, "advice");
    if (advice.empty()) return "";
    // Told apart: the report knows what some file does at login.
    bool told_apart = false;
    const auto reads = it->value.FindMember("reads");
    if (reads != it->value.MemberEnd() && reads->value.IsObject())
        for (const auto &m : reads->value.GetObject())
            told_apart = told_apart || (m.value.IsInt() && m.value.GetInt() != -1);
    return (told_apart ? "Your desktop does not load the exports at login yet: "
                       : "Your desktop may not load the exports at login yet. ") +
           advice;
}

// The lines of a push report; true unless a side failed.
bool say_push(invocation &inv, const std::string &text, reach_once &reach) {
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
    const std::string note = inv.quiet ? std::string() : login_note(reach);
    const char *launcher = note.empty() ? k_launcher_caveat : k_launcher_not;
    bool ok = true;
    bool said_login = true;  // a line said what the next login brings
    if (systemd == "applied") {
        out += std::string(
                   "Applied to the running session: services and D-Bus-activated programs "
                   "started from now on get it; ") +
               launcher + "\n";
    } else if (activation == "applied" && (systemd == "absent" || systemd == "failed")) {
        // A manager that failed is there: the line says what went wrong
        // with it rather than that none was found.
        const std::string why = systemd == "absent" ? std::string("no systemd user manager found")
                                                    : json_string(d["systemd"], "message");
        out += "Applied to the session bus only (" + escaped(why) +
               "): D-Bus-activated programs started from now on get it; services and " + launcher +
               "\n";
    } else if (systemd == "absent" && activation == "absent") {
        out += note.empty() ? "No systemd user manager or session bus found: the change takes "
                              "effect at the next login.\n"
                            : "No systemd user manager or session bus found: the running session "
                              "was not told.\n";
    } else {
        said_login = false;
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
    if (said_login && !note.empty()) out += pasteable(note) + "\n";
    // What stays out, on one line however many names it holds.
    std::string skipped;
    std::unordered_set<std::string> named;
    for (const auto &s : json_array(d, "skipped").GetArray()) {
        const std::string name = json_string(s, "name");
        if (!named.insert(name_key(name)).second) continue;
        skipped += (skipped.empty() ? "" : ", ") + name + " (" + json_string(s, "reason") + ")";
    }
    if (!skipped.empty()) warn(inv, "not sent to the running session: " + skipped);
    warn(inv, json_string(d, "message"));
    return ok;
}

// Why a push does not send a stored variable that the session file holds,
// by the push's own rules (as env_session_apply gives them): the login
// session's own names, and values with control characters, which the bus
// cannot take.  Null when it sends it.
const char *push_only_reason(const stored_var &v) {
    for (const char *own : {"NOTIFY_SOCKET", "XDG_SEAT", "XDG_SESSION_ID", "XDG_VTNR"})
        if (v.name == own) return "the login session's own variable";
    for (const char c : v.value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return "the value holds control characters";
    }
    return nullptr;
}

// The stored variables no push sends, as "NAME (reason), ..." (names
// escaped): those only a login brings, and those the session file leaves
// out, which never reach the desktop session.  From the scope's listing and
// its reach report, one call each.
struct unsent {
    std::string login_only, never;
};
unsent unsent_of(const char *scope, reach_once &reach) {
    const rapidjson::Value &report = reach.doc();
    std::unordered_map<std::string, std::string> left_out;
    for (const auto &x : json_array(report, "left_out").GetArray())
        left_out.emplace(name_key(json_string(x, "name")), json_string(x, "reason"));
    std::vector<std::string> names;
    for (const auto &v : json_array(report, "vars").GetArray())
        if (json_int(v, "stored")) names.push_back(json_string(v, "name"));
    unsent out;
    auto add = [](std::string &to, const std::string &name, const std::string &reason) {
        to += (to.empty() ? "" : ", ") + escaped(name) + " (" + reason + ")";
    };
    if (names.empty()) return out;
    const listing_doc listing(take(env_list(scope)));
    for (const stored_var &v : in_order_of(names, listing.stored_vars())) {
        const auto it = left_out.find(name_key(v.name));
        if (it != left_out.end())
            add(out.never, v.name, it->second);
        else if (const char *reason = push_only_reason(v))
            add(out.login_only, v.name, reason);
    }
    return out;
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
    reach_once reach(inv.scope);
    return say_push(inv, text, reach) ? k_ok : k_failed;
}

int apply_now(invocation &inv) {
    const std::string text = take(env_session_apply(inv.scope.c_str()));
    reach_once reach(inv.scope);
    if (text.empty()) {
        warn(inv, std::string("the running session was not told: ") + env_last_error());
    } else if (inv.json) {
        inv.io->out += text + "\n";
        return k_ok;
    } else if (say_push(inv, text, reach)) {
        return k_ok;
    }
    std::string note = login_note(reach);
    if (note.empty()) {
        warn(inv, "the change is saved; it takes effect at the next login");
    } else {
        note[0] = 'y';  // "Your desktop ...", inside the sentence
        warn(inv, "the change is saved; " + note);
    }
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
    reach_once reach(scope);
    if (state == "absent") {
        const std::string note = login_note(reach);
        if (note.empty())
            out +=
                "No systemd user manager found: nothing running to compare; the stored "
                "variables take effect at the next login.\n";
        else
            out += "No systemd user manager found: nothing running to compare.\n" +
                   pasteable(note) + "\n";
        return k_ok;
    }
    if (state != "present") {
        const std::string why = json_string(d, "message");
        return fail(*inv.io,
                    why.empty() ? "cannot read the running session's environment" : escaped(why));
    }
    const rapidjson::Value &changes = json_array(d, "changes");
    const unsent missing = unsent_of(scope, reach);
    if (changes.Empty()) {
        out += std::string("The running session matches the ") + scope +
               (missing.login_only.empty() && missing.never.empty()
                    ? " scope.\n"
                    : " scope in what a push can send.\n");
    } else {
        out += std::string("The running session differs from the ") + scope + " scope:\n";
        for (const auto &c : changes.GetArray())
            out += "  " + escaped(json_string(c, "name")) + ": running " + side(c, "old") +
                   ", stored " + side(c, "new") + "\n";
    }
    // Only lines that speak of the next login are followed by the
    // desktop's advice.
    const std::string note = changes.Empty() && missing.login_only.empty() ? "" : login_note(reach);
    if (!changes.Empty())
        out += "Run 'tarnwick-env session apply" +
               (std::string(scope) == "user" ? std::string() : std::string(" ") + scope) +
               "' to tell services and D-Bus-activated programs started from now on; " +
               (note.empty() ? k_launcher_caveat
                             : "programs started from your desktop's launcher or menus do not "
                               "get it.") +
               "\n";
    if (!missing.login_only.empty())
        out += "Only a login brings these (a push cannot send them): " + missing.login_only + "\n";
    if (!missing.never.empty())
        out += "These never reach the desktop session: " + missing.never + "\n";
    if (!note.empty()) out += pasteable(note) + "\n";
    return k_ok;
}
