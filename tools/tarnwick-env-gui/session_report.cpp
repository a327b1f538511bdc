// Reading env_session_apply and env_session_diff.  The library's own
// messages and reasons are shown as they stand.
#include "session_report.hpp"

#include <rapidjson/document.h>

#include <QObject>
#include <QStringList>

#include "library_text.hpp"
#include "text.hpp"

namespace {

// The skipped names the bar names before it counts the rest.
constexpr int k_skipped_named = 3;

// A v that is no object, a missing key and a member of another type all give the same static empty
// object, so the caller can look up members in the result without a check. The reference otherwise
// points into v, so it holds only as long as the parsed document does.
const rapidjson::Value &member_object(const rapidjson::Value &v, const char *key) {
    static const rapidjson::Value k_none(rapidjson::kObjectType);
    // FindMember may be called on an object only: RapidJSON asserts on any other type.
    if (!v.IsObject()) return k_none;
    const auto found = v.FindMember(key);
    return found != v.MemberEnd() && found->value.IsObject() ? found->value : k_none;
}

}  // namespace

// A plain, case-sensitive search: "Connection timed out" matches through "timed out", but "Timed
// out" would not.
bool says_no_answer(const std::string &message) {
    for (const char *words : {"does not answer", "timed out", "Did not receive a reply"})
        if (message.find(words) != std::string::npos) return true;
    return false;
}

// The flags come from the two states alone; the text is then chosen in order: failures, else what
// was applied with the names left out and unset, else the next login. The document's own message
// is added last, whichever was chosen.
session_push_outcome read_session_push(const std::string &document) {
    session_push_outcome out;
    rapidjson::Document d;
    d.Parse(document.c_str(), document.size());
    // The outcome goes back as constructed: empty text and every flag false, manager_absent too.
    if (d.HasParseError() || !d.IsObject()) return out;
    const rapidjson::Value &systemd = member_object(d, "systemd");
    const rapidjson::Value &activation = member_object(d, "activation");
    const std::string systemd_state = json_string(systemd, "state");
    const std::string activation_state = json_string(activation, "state");
    out.manager_absent = systemd_state == "absent";
    out.manager_failed = systemd_state == "failed";
    // Set only together with manager_failed: a timeout on the activation side alone leaves both
    // false.
    out.manager_unanswered = out.manager_failed && says_no_answer(json_string(systemd, "message"));
    out.bus_reached = systemd_state == "applied" || activation_state == "applied";
    // A side that failed is what matters most: its message alone.
    QStringList failed;
    for (const rapidjson::Value *side : {&systemd, &activation})
        if (json_string(*side, "state") == "failed") {
            const QString why = QString::fromStdString(json_string(*side, "message"));
            // Both sides can fail for one reason, which is then shown once; two different messages
            // are joined, the manager's first.
            if (!failed.contains(why)) failed << why;
        }
    // A failure hides the other side's success: with systemd "failed" and activation "applied",
    // only the manager's message is shown, although bus_reached is true.
    if (!failed.isEmpty()) {
        out.text = failed.join(QStringLiteral("; "));
    } else if (systemd_state == "applied" || activation_state == "applied") {
        // Without the manager only D-Bus's own activations see the change:
        // services are the manager's to start.
        out.text = systemd_state == "applied"
                       ? QObject::tr(
                             "Applied to the running session: services and programs "
                             "started by D-Bus from now on get it; programs started from "
                             "your launcher or menus get it after you log in again.")
                       : QObject::tr(
                             "Applied to the session bus only (no systemd user manager "
                             "found): D-Bus-activated programs started from now on get "
                             "it; services and programs started from your desktop's "
                             "launcher or menus get it after you log in again.");
        QStringList named;
        const auto &skipped = json_array(d, "skipped").GetArray();
        for (const auto &s : skipped) {
            if (named.size() == k_skipped_named) break;
            // The two-argument arg() fills both markers in one pass, so a name that itself
            // contains %2 is not filled with the reason.
            named << QObject::tr("%1 (%2)").arg(shown(json_string(s, "name")),
                                                QString::fromStdString(json_string(s, "reason")));
        }
        // With five skipped names, three are named and more is 2; with three or fewer it is 0 and
        // the shorter sentence is used.
        const int more = static_cast<int>(skipped.Size()) - static_cast<int>(named.size());
        if (more > 0)
            out.text += ' ' + QObject::tr("Left out: %1 and %n more.", nullptr, more)
                                  .arg(named.join(QStringLiteral(", ")));
        else if (!named.isEmpty())
            out.text += ' ' + QObject::tr("Left out: %1.").arg(named.join(QStringLiteral(", ")));
        // Only the manager unsets: the session bus's activation environment
        // keeps every name it was ever given until the session ends.
        QStringList unset;
        const auto &unset_names = json_array(d, "unset").GetArray();
        for (const auto &u : unset_names) {
            if (unset.size() == k_skipped_named) break;
            // The length is passed so that a name holding a null byte is not cut there.
            if (u.IsString()) unset << shown(std::string(u.GetString(), u.GetStringLength()));
        }
        const int unset_count = static_cast<int>(unset_names.Size());
        if (!unset.isEmpty()) {
            const int unset_more = unset_count - static_cast<int>(unset.size());
            const QString listed = unset_more > 0
                                       ? QObject::tr("%1 and %n more", nullptr, unset_more)
                                             .arg(unset.join(QStringLiteral(", ")))
                                       : unset.join(QStringLiteral(", "));
            // The whole count, not the number of names listed, goes to tr() to pick a plural form;
            // the sentence itself has no %n.
            out.text += ' ' + QObject::tr(
                                  "Unset in the systemd user manager only: %1; programs started "
                                  "through D-Bus keep it until the next login.",
                                  nullptr, unset_count)
                                  .arg(listed);
        }
    } else {
        // Reached when neither side is "failed" or "applied", whatever else their states say.
        out.text = QObject::tr(
            "No systemd user manager or session bus here: the change takes effect at the next "
            "login.");
    }
    // The push could not be remembered: the push stands, the library says
    // what that means for the next one.
    const std::string remembered = json_string(d, "message");
    // This follows a failure's message as well as a success.
    if (!remembered.empty()) out.text += ' ' + QString::fromStdString(remembered);
    return out;
}

// Every field is reset first, so an object can be parsed into again and a failed parse keeps
// nothing of the last one. True means only that the document was a JSON object: the caller must
// still look at systemd to know whether the manager was read.
bool session_diff::parse(const std::string &document) {
    systemd = manager::absent;
    changes.clear();
    removed.clear();
    running.clear();
    message.clear();
    rapidjson::Document d;
    d.Parse(document.c_str(), document.size());
    if (d.HasParseError() || !d.IsObject()) return false;
    const std::string state = json_string(d, "systemd");
    // A state other than these two words reads as absent.
    systemd = state == "present"  ? manager::present
              : state == "failed" ? manager::failed
                                  : manager::absent;
    message = json_string(d, "message");
    // Stopping here keeps changes, removed and running empty unless the manager is present;
    // message is already read, so the reason is kept.
    if (systemd != manager::present) return true;
    for (const auto &c : json_array(d, "changes").GetArray()) {
        const std::string change = json_string(c, "change");
        // A word other than "added" and "removed" counts as changed.
        const session_change kind = change == "added"     ? session_change::added
                                    : change == "removed" ? session_change::removed
                                                          : session_change::changed;
        const std::string name = json_string(c, "name");
        // When two entries fold to the same key the first wins: the later one is dropped before it
        // can reach removed or running, so the three stay in step.
        if (!changes.emplace(folded_name(name), kind).second) continue;
        if (kind == session_change::removed) removed.push_back(name);
        const auto old = c.IsObject() ? c.FindMember("old") : c.MemberEnd();
        if (old != c.MemberEnd() && old->value.IsString())
            running.emplace(folded_name(name),
                            std::string(old->value.GetString(), old->value.GetStringLength()));
    }
    return true;
}

// The empty check spares folding the name when there is nothing to find. The pointer leads into
// running, so it must not be kept across the next parse() or past the life of this object.
const std::string *session_diff::running_of(const std::string &name) const {
    if (running.empty()) return nullptr;
    const auto found = running.find(folded_name(name));
    return found != running.end() ? &found->second : nullptr;
}

// Null also comes back when the manager was absent or failed, so it does not by itself mean that
// the running value matches. The pointer has the same limits as that of running_of.
const session_change *session_diff::change_of(const std::string &name) const {
    if (changes.empty()) return nullptr;
    const auto found = changes.find(folded_name(name));
    return found != changes.end() ? &found->second : nullptr;
}
