// Reading the env_reach report.
#include "reach_report.hpp"

#include <rapidjson/document.h>

#include <QDir>
#include <QObject>
#include <QStringList>

#include "library_text.hpp"
#include "text.hpp"

namespace {

// The session leaves out more than the script: these reasons are its own.
bool session_only(const std::string &reason) {
    // Matched word for word against the report's reason. With any other wording, parse takes the
    // name as left out of the script too, and never gets to what loads it.
    return reason == "empty value" || reason == "not valid UTF-8";
}

QString where(const std::string &file, int line) {
    return home_relative(file) + ':' + QString::number(line);
}

}  // namespace

// With a home of /home/u, "/home/u/.bashrc" becomes "~/.bashrc" and "/home/u" becomes "~", while
// "/home/u2/x" stays whole: the character after the prefix has to be a slash. A home of "/"
// shortens nothing.
QString home_relative(const std::string &path) {
    const std::string home = QDir::homePath().toStdString();
    if (!home.empty() && home != "/" && path.compare(0, home.size(), home) == 0 &&
        (path.size() == home.size() || path[home.size()] == '/'))
        return '~' + shown(path.substr(home.size()));
    return shown(path);
}

std::string reach_loader::add_to() const {
    // No line to add (the system's Xsession.d, or no script path): nowhere.
    if (name == "session" || add.empty()) return add;
    // The start-up files come first in reading order; the line loads the
    // exports for every later line of the loader once it stands in the first.
    return files.empty() ? std::string() : files.front();
}

bool reach_report::parse(const std::string &json) {
    rapidjson::Document d;
    d.Parse(json.c_str(), json.size());
    // Returns before a member is touched, so a refused document leaves the former report in place;
    // scope_state then puts an empty one there itself.
    if (d.HasParseError() || !d.IsObject()) return false;
    export_file = json_string(d, "export_file");
    session_file = json_string(d, "session_file");
    is_private = json_int(d, "private") != 0;
    // The same object parses again on later reads: without this reset, a report with no desktop
    // would keep the former one's, and its reads would not go back to -1.
    desktop = reach_desktop{};
    const auto found = d.FindMember("desktop");
    if (found != d.MemberEnd() && found->value.IsObject()) {
        const rapidjson::Value &dt = found->value;
        desktop.present = true;
        desktop.display_manager = json_string(dt, "display_manager");
        desktop.session_type = json_string(dt, "session_type");
        desktop.current_desktop = json_string(dt, "current_desktop");
        desktop.advice = json_string(dt, "advice");
        const auto reads = dt.FindMember("reads");
        if (reads != dt.MemberEnd() && reads->value.IsObject())
            for (auto [key, to] : {std::pair{"session_file", &desktop.session_file},
                                   {"profile", &desktop.profile},
                                   {"xsessionrc", &desktop.xsessionrc}}) {
                const auto v = reads->value.FindMember(key);
                // A key that is missing or not an integer leaves the -1 standing, which
                // skipped_by_desktop does not count as skipped.
                if (v != reads->value.MemberEnd() && v->value.IsInt()) *to = v->value.GetInt();
            }
    }
    loaders.clear();
    // Document order is kept, as scope_state::line_to_add picks a loader by its row number.
    for (const auto &l : json_array(d, "loaders").GetArray()) {
        // Filled by position, so the values have to follow the order of reach_loader's fields; the
        // three empty ones are path_dropped, overrides and files.
        reach_loader r{json_string(l, "loader"),
                       json_int(l, "loads") != 0,
                       json_string(l, "file"),
                       json_int(l, "line"),
                       json_string(l, "add"),
                       {},
                       {},
                       {}};
        for (const auto &e : json_array(l, "path_dropped").GetArray())
            if (e.IsString()) r.path_dropped.emplace_back(e.GetString(), e.GetStringLength());
        for (const auto &e : json_array(l, "files").GetArray())
            if (e.IsString()) r.files.emplace_back(e.GetString(), e.GetStringLength());
        loaders.push_back(std::move(r));
    }
    // The files this desktop skips among those that load the exports: the
    // same for every name they load.
    QStringList skipped, skipped_no_session;
    // Needs desktop and loaders read already. Notes are gathered once here, then shared by the
    // names below.
    for (const reach_loader &l : loaders)
        if (l.loads && skipped_by_desktop(l)) {
            const QString note =
                QObject::tr("This desktop does not read %1.").arg(home_relative(l.file));
            skipped << note;
            // A second list without the session's own note, for names the session leaves out
            // whatever the desktop reads.
            if (l.name != "session") skipped_no_session << note;
        }
    const QString desktop_note = skipped.join('\n');
    const QString desktop_note_no_session = skipped_no_session.join('\n');
    std::unordered_map<std::string, std::string> left_out;
    // Keyed by folded name, so that a different letter case in vars still finds its reason; of two
    // entries that fold alike the first stays.
    for (const auto &o : json_array(d, "left_out").GetArray())
        left_out.emplace(folded_name(json_string(o, "name")), json_string(o, "reason"));
    reach_.clear();
    for (const auto &v : json_array(d, "vars").GetArray()) {
        const std::string name = json_string(v, "name");
        QStringList overridden;
        for (const auto &o : json_array(v, "overridden").GetArray()) {
            const std::string by = json_string(o, "loader");
            overridden << QObject::tr("%1 in %2")
                              .arg(where(json_string(o, "file"), json_int(o, "line")),
                                   QString::fromStdString(by));
            // The loader named gets the reverse view, "NAME at FILE:LINE". A name that matches no
            // loader still counts in overridden.
            for (reach_loader &l : loaders)
                if (l.name == by)
                    l.overrides.push_back(
                        QObject::tr("%1 at %2")
                            .arg(shown(name), where(json_string(o, "file"), json_int(o, "line"))));
        }
        // Tested only after the overrides are noted, so a loader also lists those of names that
        // are not stored; such names get no reach.
        if (json_int(v, "stored") == 0) continue;
        const auto out = left_out.find(folded_name(name));
        const std::string reason = out != left_out.end() ? out->second : std::string();
        name_reach reach;
        // The order decides which text wins: a reason that keeps the name out of the script, then
        // an override, then the loaders. "empty value" passes this test, and with no override ends
        // as "loaded by login shells; left out of the session: empty value".
        if (!reason.empty() && !session_only(reason)) {
            reach.text =
                QObject::tr("left out of the script: %1").arg(QString::fromStdString(reason));
        } else if (!overridden.isEmpty()) {
            reach.text = QObject::tr("overridden by %1").arg(overridden.join("; "));
        } else {
            reach.text = loaded_by(reason);
            reach.desktop_note = desktop_note;
            // The session leaves the name out: it does not read it either.
            if (!reason.empty()) reach.desktop_note = desktop_note_no_session;
        }
        reach_.emplace(folded_name(name), std::move(reach));
    }
    return true;
}

bool reach_report::skipped_by_desktop(const reach_loader &l) const {
    if (l.name == "xsession") return desktop.xsessionrc == 0;
    if (l.name == "session") return desktop.session_file == 0;
    return false;
}

// Builds one phrase from shells, X sessions and the session. If every shell loader loads, the
// session does too, and xsession loads but xsessionrc is 0, the result is "loaded by login shells,
// X sessions (not this desktop) and the session".
QString reach_report::loaded_by(const std::string &session_reason) const {
    QStringList shells;
    size_t shell_loaders = 0;
    bool session = false, session_skipped = false;
    bool x_sessions = false, x_skipped = false;
    for (const reach_loader &l : loaders) {
        if (l.name == "session") {
            session = l.loads;
            session_skipped = skipped_by_desktop(l);
            continue;
        }
        // ~/.xsessionrc is read by X sessions, not by a shell the user runs.
        if (l.name == "xsession") {
            x_sessions = l.loads;
            x_skipped = skipped_by_desktop(l);
            continue;
        }
        ++shell_loaders;
        if (l.loads) shells << QString::fromStdString(l.name);
    }
    // The short form needs every shell loader to load; if only bash does, the text names bash.
    // Without the test for more than zero, a report with no shell loaders would match 0 to 0 and
    // claim login shells.
    QString by = static_cast<size_t>(shells.size()) == shell_loaders && shell_loaders > 0
                     ? QObject::tr("login shells")
                     : shells.join(", ");
    // Named still, but not as reaching the desktop in use (a Wayland
    // session that never reads ~/.xsessionrc).
    if (x_sessions && x_skipped)
        by = by.isEmpty() ? QObject::tr("X sessions (not this desktop)")
                          : QObject::tr("%1, X sessions (not this desktop)").arg(by);
    else if (x_sessions)
        by = by.isEmpty() ? QObject::tr("X sessions") : QObject::tr("%1, X sessions").arg(by);
    // Whole sentences, so that a language can put the session in its own case.
    const bool to_session = session && session_reason.empty();
    QString text;
    if (by.isEmpty())
        text = !to_session       ? QString()
               : session_skipped ? QObject::tr("loaded by the session (not this desktop)")
                                 : QObject::tr("loaded by the session");
    else
        text = !to_session ? QObject::tr("loaded by %1").arg(by)
               : session_skipped
                   ? QObject::tr("loaded by %1 and the session (not this desktop)").arg(by)
                   : QObject::tr("loaded by %1 and the session").arg(by);
    // Still empty when no shell or X session loads the exports and the session does not load them
    // or leaves this name out.
    if (text.isEmpty()) return QObject::tr("not loaded yet");
    // Here session means that it loads the exports; if it does not, its reason for this name is
    // not mentioned.
    if (session && !session_reason.empty())
        text += QObject::tr("; left out of the session: %1")
                    .arg(QString::fromStdString(session_reason));
    return text;
}

QString reach_report::reach_of(const std::string &name) const {
    const auto found = reach_.find(folded_name(name));
    return found != reach_.end() ? found->second.text : QString();
}

// Empty as well for a name overridden or left out of the script, since parse sets the note only
// beside a "loaded by" text.
QString reach_report::desktop_note_of(const std::string &name) const {
    const auto found = reach_.find(folded_name(name));
    return found != reach_.end() ? found->second.desktop_note : QString();
}
