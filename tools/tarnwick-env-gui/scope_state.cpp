// The state of the scope the window shows: what the library lists, reaches
// and keeps as backups, read through its public header as any host would,
// and the pending edits over it.  It words nothing the library words.
#include "scope_state.hpp"

#include <rapidjson/document.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <unordered_set>

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "escape.hpp"
#include "file_watch.hpp"
#include "library_text.hpp"
#include "login_path.hpp"
#include "path_reference.hpp"
#include "session_link.hpp"
#include "tarnwick_env.h"
#include "text.hpp"

scope_state::scope_state(const char *scope, QObject *parent)
    : QObject(parent), scope_(std::strcmp(scope, "system") == 0 ? 1 : 0) {
    for (char **e = environ; e != nullptr && *e != nullptr; ++e)
        if (const char *eq = std::strchr(*e, '='))
            start_environ_.emplace(std::string(*e, static_cast<size_t>(eq - *e)),
                                   std::string(eq + 1));
    watch_data_dir();
    reload();
}

const char *scope_state::scope() const {
    return scope_ == 1 ? "system" : "user";
}

void scope_state::set_scope(const char *scope) {
    const int next = std::strcmp(scope, "system") == 0 ? 1 : 0;
    if (next == scope_) return;
    scope_ = next;
    pending_.clear();
    session_offer_ = false;  // the offer was the other scope's
    reload();
    lay_over_pending();
    emit pending_changed();
}

void scope_state::reload() {
    env_clear_error();
    char *listing = env_list(scope());
    show_listing(listing, last_error());
}

void scope_state::show_listing(char *listing, const QString &problem) {
    // A store that cannot be read still gives a listing, with its message.
    store_problem_ = problem;
    if (listing == nullptr) {
        set_message(store_message());
        return;
    }
    listing_ = take(listing);
    pending_.recheck(scope());  // against the store as it is now
    model_.load_listing(listing_);
    read_listed_path();
    read_reach();
    const QString unasked = read_session_diff();
    read_backups();
    lay_over_pending();
    emit listing_changed();
    if (offer_session_now())
        set_message(session_offer_text(), true);
    else if (!unasked.isEmpty() && store_problem_.isEmpty())
        set_message(unasked);
    else
        set_message(store_message());
    emit pending_changed();
}

bool scope_state::offer_session_now() {
    // A difference the window did not make (the tool, a restore, a window
    // opened after the change) is offered too, but once: a reload that
    // finds the same again leaves the bar as the user left it, an offer
    // still standing included.
    if (session_.changes.empty() || !pending_.empty() || !store_problem_.isEmpty()) return false;
    std::string &offered = session_offered_[scope_];
    if (session_text_ == offered && !session_offer_) return false;
    offered = session_text_;
    return true;
}

QString scope_state::session_offer_text() const {
    QString text =
        tr("%n variables differ in the running session until you apply them or log in again.",
           nullptr, static_cast<int>(session_.changes.size()));
    constexpr int named_at_most = 3;
    QStringList gone;
    int unlisted = 0;
    for (const std::string &name : session_.removed)
        if (!model_.listed_in_store(name) && ++unlisted <= named_at_most) gone << shown(name);
    if (unlisted == 0) return text;
    const QString names = unlisted > named_at_most
                              ? tr("%1 and %n more", nullptr, unlisted - named_at_most)
                                    .arg(gone.join(QStringLiteral(", ")))
                              : gone.join(QStringLiteral(", "));
    return text + ' ' +
           tr("No longer stored here, still in the systemd user manager: %1. The push unsets "
              "it there; programs started through D-Bus keep it until the next login.",
              nullptr, unlisted)
               .arg(names);
}

namespace {

// The stored variables of a listing, name and stored value, in its order.
std::string stored_variables(const char *listing) {
    rapidjson::Document d;
    d.Parse(listing);
    std::string out;
    if (d.HasParseError()) return out;
    for (const auto &v : json_array(d, "vars").GetArray()) {
        if (json_string(v, "source") != "overlay") continue;
        out += json_string(v, "name");
        out += '\0';
        out += json_string(v, "value");
        out += '\0';
    }
    return out;
}

}  // namespace

bool scope_state::check_outside_change() {
    env_clear_error();
    char *listing = env_list(scope());
    const QString problem = last_error();
    if (listing != nullptr && listing_ == listing && problem == store_problem_) {
        env_free_string(listing);
        return false;
    }
    // What Apply would overwrite is the stored variables alone: the listing
    // also holds what start-up files give the login shell and whether PATH
    // entries exist, which only refresh the view.
    const QString warning =
        tr("The stored variables changed outside this window — review before applying");
    const bool store_changed = listing == nullptr || problem != store_problem_ ||
                               stored_variables(listing) != stored_variables(listing_.c_str());
    const bool warned = message_ == warning;
    show_listing(listing, problem);
    if (!pending_.empty() && (store_changed || warned)) set_message(warning);
    return true;
}

void scope_state::watch_data_dir() {
    // Found (and made, so that it can be watched) once: the library finds
    // it again for every call from the same HOME and XDG_DATA_HOME.
    char dir[8192];
    if (env_plat_data_dir(dir, sizeof dir) != 0) return;
    data_dir_ = dir;
    watch_ = new file_watch(this);
    watch_->watch_directory(QString::fromUtf8(dir));
    connect(watch_, &file_watch::settled, this, [this] {
        // A listing read anew reads the reach report with it; otherwise the
        // start-up files, watched anew each time (a file replaced by a
        // rename loses its watch), tell of an edit to them here.
        if (check_outside_change()) return;
        watch_start_files();
        check_reach_change();
    });
}

void scope_state::set_message(const QString &text, bool offer_session) {
    message_ = text;
    page_message_ = false;
    refusal_held_ = false;
    session_offer_ = offer_session;
    emit message_changed(message_);
}

void scope_state::hold_messages() {
    ++held_;
}

void scope_state::release_messages() {
    if (held_ == 0 || --held_ > 0 || !refusal_held_) return;
    refusal_held_ = false;
    message_ = held_message_;
    page_message_ = held_page_message_;
    session_offer_ = held_session_offer_;
    emit message_changed(message_);
}

void scope_state::read_listed_path() {
    listed_path_.clear();
    rapidjson::Document d;
    d.Parse(listing_.c_str(), listing_.size());
    if (d.HasParseError() || !d.IsObject()) return;
    // The inherited entries stand together where the reference is; with no
    // PATH stored, every entry is one of them.
    inherited_path_.clear();
    listed_inherited_.clear();
    bool block_ended = false;
    for (const auto &e : json_array(d, "path").GetArray()) {
        listed_path_.emplace_back(json_string(e, "entry"), json_string(e, "source"));
        const bool inherited = json_int(e, "inherited") != 0 && json_string(e, "source") == "path";
        listed_inherited_.push_back(inherited);
        if (inherited && !block_ended)
            inherited_path_.push_back(json_string(e, "entry"));
        else if (!inherited && !inherited_path_.empty())
            block_ended = true;
    }
    // The reference as the stored PATH spells it, kept when the window
    // writes the PATH around it again.
    path_reference_ = "$PATH";
    for (const auto &v : json_array(d, "vars").GetArray()) {
        if (env_name_casecmp(json_string(v, "name").c_str(), "PATH") != 0 ||
            json_string(v, "source") != "overlay")
            continue;
        for (const std::string &entry : split_entries(json_string(v, "value"), env_plat_path_sep()))
            if (is_path_reference(entry)) {
                path_reference_ = entry;
                break;
            }
    }
}

std::vector<std::string> scope_state::listed_path(const char *source) const {
    std::vector<std::string> out;
    for (const auto &[entry, from] : listed_path_)
        if (from == source) out.push_back(entry);
    return out;
}

void scope_state::lay_over_pending() {
    const std::optional<std::vector<std::string>> pending = pending_.path(inherited_path_);
    path_now_ = pending ? *pending : listed_path("path");
    path_now_inherited_.clear();
    if (const std::optional<std::string> value = pending ? pending_.path_value() : std::nullopt) {
        for (const std::string &entry : split_entries(*value, env_plat_path_sep()))
            if (is_path_reference(entry))
                path_now_inherited_.insert(path_now_inherited_.end(), inherited_path_.size(), true);
            else
                path_now_inherited_.push_back(false);
    } else {
        for (size_t i = 0; i < listed_path_.size(); ++i)
            if (listed_path_[i].second == "path")
                path_now_inherited_.push_back(listed_inherited_[i]);
    }
    path_now_inherited_.resize(path_now_.size(), false);
    model_.set_pending(pending_.list(),
                       pending ? std::optional(join_path(*pending)) : std::nullopt);
}

void scope_state::read_reach() {
    const std::string text = take(env_reach(scope()));
    if (text.empty() || !reach_.parse(text)) reach_ = reach_report{};
    model_.set_reach(&reach_);
    read_login_prepends(text);
    reach_text_ = text;
    watch_start_files();
}

void scope_state::read_login_prepends(const std::string &reach) {
    const char *home = std::getenv("HOME");
    login_path_ =
        home != nullptr && home[0] != '\0' ? read_profile_path(reach, home) : profile_path{};
}

void scope_state::read_backups() {
    backup_paths_.clear();
    stories_.clear();
    const std::string listing = take(env_backups());
    rapidjson::Document d;
    d.Parse(listing.c_str(), listing.size());
    if (d.HasParseError() || !d.IsArray()) return;
    // Each file is read once, by the stories, for its scope and variables.
    for (const auto &b : d.GetArray()) backup_paths_.push_back(json_string(b, "path"));
    // The stories run up to each scope's store as it is now.
    const std::string user = scope_ == 0 ? listing_ : take(env_list("user"));
    const std::string system = scope_ == 1 ? listing_ : take(env_list("system"));
    stories_ =
        ::backup_stories(listing, {stored_vars_of_listing(user), stored_vars_of_listing(system)});
    if (stories_.size() != backup_paths_.size()) stories_.clear();
}

QString scope_state::backup_diff_text(size_t i) const {
    if (i >= backup_paths_.size()) return {};
    char *diff = env_backup_diff(backup_paths_[i].c_str());
    if (diff == nullptr) return last_error();
    return change_lines(take(diff));
}

bool scope_state::restore_backup(size_t i) {
    kept_aside_.clear();
    if (i >= backup_paths_.size()) return false;
    // A damaged store is moved aside beside the file it is (the store may
    // be a link to it) as "NAME.damaged-TIME[-N]": the new one of those
    // names is where this restore put it.
    QFileInfo store(QString::fromStdString(data_dir_ + "/user-env.json"));
    if (store.isSymLink()) store = QFileInfo(store.symLinkTarget());
    const QDir aside_dir = store.absoluteDir();
    const QStringList aside_pattern{store.fileName() + ".damaged-*"};
    const QStringList listed_before = aside_dir.entryList(aside_pattern, QDir::Files);
    const QSet<QString> aside_before(listed_before.begin(), listed_before.end());
    // The names the restore removes, read before it, while they are stored.
    std::vector<std::string> removed;
    if (char *diff = env_backup_diff(backup_paths_[i].c_str())) {
        const std::string document = take(diff);
        rapidjson::Document d;
        d.Parse(document.c_str(), document.size());
        if (!d.HasParseError() && d.IsObject())
            for (const auto &c : json_array(d, "changes").GetArray())
                if (json_string(c, "change") == "removed")
                    removed.push_back(json_string(c, "name"));
    }
    if (env_restore(backup_paths_[i].c_str()) != 1) {
        set_message(last_error());
        return false;
    }
    put_back_start_environ(removed);
    if (!data_dir_.empty())
        for (const QString &name : aside_dir.entryList(aside_pattern, QDir::Files))
            if (!aside_before.contains(name)) kept_aside_ = aside_dir.filePath(name).toStdString();
    set_message({});
    reload();
    return true;
}

void scope_state::put_back_start_environ(const std::vector<std::string> &names) {
    for (const std::string &name : names) {
        const auto was = start_environ_.find(name);
        if (was == start_environ_.end())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), was->second.c_str(), 1);
    }
}

bool scope_state::pend(const std::vector<std::string> &replaced,
                       const std::vector<host_edit> &added) {
    QString message;
    const std::vector<host_edit> before = pending_.list();
    const bool kept = pending_.add(scope(), replaced, added, message);
    if (!kept && held_ > 0) {
        // The dialog that asked shows the refusal; the bar keeps its word.
        if (!refusal_held_) {
            held_message_ = message_;
            held_page_message_ = page_message_;
            held_session_offer_ = session_offer_;
            refusal_held_ = true;
        }
        message_ = message;
        return false;
    }
    set_message(message);
    if (kept) {
        lay_over_pending();
        emit edit_kept(before, replaced, added);
        emit pending_changed();
    }
    return kept;
}

bool scope_state::set_variable(const std::string &name, const std::string &value) {
    return pend({name}, {host_edit::of_variable(host_edit::op::set, name, value)});
}

bool scope_state::delete_variable(const std::string &name) {
    // A name only pending (added here, not stored yet) goes with its edits.
    const bool pending = variable_pending(name);
    if (pending && !model_.listed_in_store(name)) return pend({name}, {});
    // The library would say it finds no such name in the store, while the
    // table shows the row: say where the row comes from instead.
    if (!pending && only_outside(name)) {
        set_message(not_stored_message({name}));
        return false;
    }
    return pend({name}, {host_edit::of_variable(host_edit::op::del, name)});
}

bool scope_state::rename_variable(const std::string &old_name, const std::string &name,
                                  const std::string &value) {
    std::vector<host_edit> edits;
    // Only the store's own names can go; one that is only pending just
    // stops being pending, and one from the environment stays there.
    if (model_.listed_in_store(old_name))
        edits.push_back(host_edit::of_variable(host_edit::op::del, old_name));
    edits.push_back(host_edit::of_variable(host_edit::op::set, name, value));
    return pend({old_name, name}, edits);
}

bool scope_state::variable_pending(const std::string &name) const {
    const auto &edits = pending_.list();
    return std::any_of(edits.begin(), edits.end(), [&name](const host_edit &e) {
        return e.is_variable() && env_name_casecmp(e.name.c_str(), name.c_str()) == 0;
    });
}

bool scope_state::only_outside(const std::string &name) const {
    // A protected name is refused whatever it holds: the library says why.
    return model_.listed_outside_store(name) && !model_.protected_name(name);
}

QString scope_state::not_stored_message(const std::vector<std::string> &names) const {
    if (names.size() == 1)
        return tr("%1 is not stored here: it comes from the environment").arg(shown(names[0]));
    QStringList shown_names;
    for (const std::string &n : names) shown_names << shown(n);
    return tr("%1 are not stored here: they come from the environment")
        .arg(shown_names.join(QStringLiteral(", ")));
}

bool scope_state::delete_variables(const std::vector<std::string> &names) {
    // One check of them all, one edit a name, as delete_variable makes it:
    // hundreds of rows selected are not hundreds of previews.  A protected
    // name is refused on its own, so that the others still go.
    std::unordered_set<std::string> pending;
    for (const host_edit &e : pending_.list())
        if (e.is_variable()) pending.insert(folded_name(e.name));
    std::vector<std::string> outside, replaced;
    std::vector<host_edit> added;
    QStringList messages;
    bool any = false;
    for (const std::string &name : names) {
        const bool edited = pending.count(folded_name(name)) != 0;
        if (!edited && only_outside(name)) {
            outside.push_back(name);
        } else if (model_.protected_name(name)) {
            any = delete_variable(name) || any;
            if (!message_.isEmpty()) messages << message_;
        } else {
            replaced.push_back(name);
            // A name only pending goes with its edits.
            if (!edited || model_.listed_in_store(name))
                added.push_back(host_edit::of_variable(host_edit::op::del, name));
        }
    }
    if (!replaced.empty()) {
        any = pend(replaced, added) || any;
        if (!message_.isEmpty()) messages << message_;
    }
    if (!outside.empty()) messages << not_stored_message(outside);
    set_message(messages.join('\n'));
    return any;
}

bool scope_state::revert_variable(const std::string &name) {
    if (!variable_pending(name)) return false;
    return pend({name}, {});
}

bool scope_state::push_path_edit(host_edit::op what, const std::string &entry, int index) {
    // -1 is the end, where the library puts an entry given no index.
    return pend({}, {host_edit::of_path(
                        what, entry, index >= 0 ? std::optional<int32_t>(index) : std::nullopt)});
}

bool scope_state::path_add(const std::string &entry, int index) {
    return push_path_edit(host_edit::op::path_add, entry, index);
}

bool scope_state::path_remove(const std::string &entry) {
    return push_path_edit(host_edit::op::path_del, entry, -1);
}

bool scope_state::path_move(const std::string &entry, int index) {
    return push_path_edit(host_edit::op::path_move, entry, index);
}

bool scope_state::path_clean() {
    // The library cleans, as it does for the tool; every entry PATH shows
    // is cleaned, the inherited ones too.  A clean that removes nothing
    // does not wait for Apply.
    return pend({}, {host_edit::path_clean(true)});
}

bool scope_state::apply() {
    if (pending_.empty()) return true;
    if (!store_problem_.isEmpty()) return false;  // the store stays as it is
    const QString applied = tr("Applied %n changes.", nullptr, static_cast<int>(change_count()));
    QString why;
    if (!pending_.apply(scope(), why)) {
        set_message(why);
        return false;
    }
    reload();
    // What a new user trips on: the change is stored, but nothing loads it.
    const bool loaded = std::any_of(reach_.loaders.begin(), reach_.loaders.end(),
                                    [](const reach_loader &l) { return l.loads; });
    // The running session is told only when asked; nothing to tell when its
    // manager already holds every value a push would set.
    const bool in_step =
        session_.systemd == session_diff::manager::present && session_.changes.empty();
    // Nor when the diff found nothing running and no push here ever found a
    // bus: the button would only say so, over the hint.  File's action
    // stays for a user who tries anyway.
    const bool nothing_runs = session_.systemd == session_diff::manager::absent && !bus_seen_;
    // With no push to offer, the bar says when the desktop's programs get
    // the change: its next login, when this desktop loads the exports.
    QString when;
    if (!loaded)
        when =
            tr("No shell or session loads the exports yet: Loaded by (Ctrl+3) shows the line to "
               "add.");
    else if (nothing_runs)
        when = reach_.desktop.advice.empty()
                   ? tr("Programs you start from your desktop get it after you log in again.")
                   : tr("Loaded by (Ctrl+3) says when programs you start from your desktop "
                        "get it.");
    set_message(when.isEmpty() ? applied : applied + ' ' + when, !in_step && !nothing_runs);
    return true;
}

void scope_state::apply_to_session() {
    session_asked_ = true;  // the user asks: reloads ask again after it too
    failed_diffs_ = 0;
    env_clear_error();
    char *result = env_session_apply(scope());
    if (result == nullptr) {
        set_message(last_error());
        return;
    }
    const session_push_outcome said = read_session_push(take(result));
    // A bus without a manager reads "absent" in the diff too: a push that
    // found one keeps Apply offering the button.
    bus_seen_ = said.bus_reached;
    if (said.manager_absent || said.manager_unanswered) {
        // The push has just looked for the manager: asking the diff would
        // only look again (and wait again on a bus that never answers).
        // A manager that never answered is not asked on reloads either.
        session_ = session_diff{};
        if (said.manager_unanswered) {
            session_.systemd = session_diff::manager::failed;
            session_asked_ = false;
        }
        session_text_.clear();
        model_.set_session(&session_);
    } else {
        // Taken, or refused: a manager that refuses answered, and still
        // holds what it held; its differences are read again.
        read_session_diff();
    }
    set_message(said.text.isEmpty() ? last_error() : said.text);
}

QString scope_state::read_session_diff() {
    // Asked every reload while it answers, present or absent: a manager
    // that comes up after the window (one started before the session was)
    // is seen at the next.  One call on a local socket, never one a row.
    // A diff the library could not give (its message is the listing's,
    // shown already) marks nothing this time.
    const auto mark_nothing = [this] {
        session_ = session_diff{};
        session_.systemd = session_diff::manager::failed;
        session_text_.clear();
        model_.set_session(&session_);
    };
    if (!session_asked_) {
        mark_nothing();
        return {};
    }
    env_clear_error();
    session_text_ = take(env_session_diff(scope()));
    session_diff read;
    if (session_text_.empty() || !read.parse(session_text_)) {
        mark_nothing();
        return {};
    }
    session_ = std::move(read);
    model_.set_session(&session_);
    if (session_.systemd == session_diff::manager::failed) {
        QString why = QString::fromStdString(session_.message);
        if (why.isEmpty()) why = last_error();
        // Only a session that never answers costs a timeout a call; one
        // that refuses answers at once and is asked again.  The diff's
        // document may not say which: two failures in a row stop the asking.
        if (says_no_answer(why.toStdString()) || ++failed_diffs_ >= 2) {
            session_asked_ = false;
            return why.isEmpty() ? tr("The running session could not be asked. Variables are not "
                                      "marked as differing from it until you use Apply to This "
                                      "Session in the File menu.")
                                 : tr("The running session could not be asked: %1. Variables are "
                                      "not marked as differing from it until you use Apply to "
                                      "This Session in the File menu.")
                                       .arg(why);
        }
        return why.isEmpty() ? tr("The running session could not be asked. Variables are not "
                                  "marked as differing from it this time; the next reload asks "
                                  "again.")
                             : tr("The running session could not be asked: %1. Variables are not "
                                  "marked as differing from it this time; the next reload asks "
                                  "again.")
                                   .arg(why);
    }
    failed_diffs_ = 0;
    // In step: the same difference coming back later is news again.
    if (session_.systemd == session_diff::manager::present && session_.changes.empty())
        session_offered_[scope_].clear();
    return {};
}

void scope_state::discard() {
    pending_.clear();
    lay_over_pending();
    emit pending_changed();
    set_message({});
}

QString scope_state::review_text() const {
    // The listing's warnings of PATH, for Review to show beside its change.
    std::vector<std::pair<std::string, std::string>> warnings;
    rapidjson::Document d;
    d.Parse(listing_.c_str(), listing_.size());
    if (!d.HasParseError() && d.IsObject())
        for (const auto &w : json_array(d, "warnings").GetArray()) {
            const std::string code = json_string(w, "code");
            if (code == "path_reference")
                warnings.emplace_back(json_string(w, "entry"), json_string(w, "message"));
            else if (code == "length" && json_string(w, "name") == "PATH")
                warnings.emplace_back("", json_string(w, "message"));
        }
    return pending_.review(scope(), inherited_path_, warnings);
}

bool scope_state::path_stores_whole(const std::vector<host_edit> &edits) const {
    return pending_.would_store_whole_path(scope(), edits);
}

bool scope_state::path_edits(const std::vector<host_edit> &edits) {
    return pend({}, edits);
}

std::string scope_state::path_value_of(const std::vector<std::string> &entries) const {
    const bool has_reference = std::any_of(entries.begin(), entries.end(), is_path_reference);
    if (!inherited_path_.empty() && !has_reference) {
        const auto block = std::search(
            entries.begin(), entries.end(),
            std::boyer_moore_horspool_searcher(inherited_path_.begin(), inherited_path_.end()));
        if (block != entries.end()) {
            std::vector<std::string> kept(entries.begin(), block);
            kept.push_back(path_reference_);
            kept.insert(kept.end(), block + static_cast<long>(inherited_path_.size()),
                        entries.end());
            return join_path(kept);
        }
    }
    return join_path(entries);
}

QString scope_state::line_to_add(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= reach_.loaders.size()) return {};
    const reach_loader &l = reach_.loaders[static_cast<size_t>(row)];
    if (l.add.empty()) return {};
    if (l.name != "session") return QString::fromStdString(pasteable(l.add));
    return QString::fromStdString(link_command(reach_.session_file, l.add));
}

bool scope_state::enable_desktop_session() {
    const session_link_result r = enable_session(scope());
    if (r.what == session_link_result::outcome::failed) {
        set_message(QString::fromStdString(r.message));
        return false;
    }
    reload();  // the session now loads them
    set_message(r.what == session_link_result::outcome::already
                    ? tr("The session already reads %1.").arg(home_relative(r.file))
                    : tr("Linked %1 -> %2. Log in again for the desktop session to see it.")
                          .arg(home_relative(r.link), home_relative(r.file)));
    return true;
}

void scope_state::restore_pending(const std::vector<host_edit> &edits) {
    const bool taken = pending_.restore(scope(), edits);
    lay_over_pending();
    set_message(taken ? store_message() : last_error());
    emit pending_changed();
}

void scope_state::show_message(const QString &text) {
    set_message(text);
    page_message_ = true;
}

void scope_state::drop_page_message() {
    if (page_message_) set_message({});
}

QString scope_state::store_message() const {
    // Only a user store can be restored, and only from a user backup.
    const bool damaged = store_problem_.startsWith(QLatin1String("store file "));
    const bool restorable =
        scope_ == 0 && std::any_of(stories_.begin(), stories_.end(),
                                   [](const backup_story &b) { return b.scope == "user"; });
    if (!damaged || !restorable) return store_problem_;
    return tr("%1. To go back to a saved state, restore a backup on the Backups page (Ctrl+4); "
              "the damaged file is kept aside, not lost.")
        .arg(store_problem_);
}

bool scope_state::check_reach_change() {
    const std::string text = take(env_reach(scope()));
    if (text == reach_text_) return false;
    if (text.empty() || !reach_.parse(text)) reach_ = reach_report{};
    reach_text_ = text;
    model_.set_reach(&reach_);
    watch_start_files();  // a file it sources now, say
    emit reach_changed();
    return true;
}

void scope_state::watch_start_files() {
    if (watch_ == nullptr) return;
    std::vector<QString> paths;
    for (const reach_loader &l : reach_.loaders) {
        for (const std::string &f : l.files) paths.push_back(QString::fromStdString(f));
        // A session reads every *.conf of its directory, one linked later too.
        if (l.name == "session" && !l.add.empty())
            paths.push_back(QFileInfo(QString::fromStdString(l.add)).path());
    }
    watch_->watch_paths(paths);
}
