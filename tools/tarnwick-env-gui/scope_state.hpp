// What the window's pages show of one scope, and every operation on it: the
// listing, PATH, reach and backups as read, the pending edits laid over
// them, the message the library left.  No widget here: the pages and the
// window connect to its signals and show what it holds.
#pragma once

#include <QObject>
#include <QString>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "backup_story.hpp"
#include "login_path.hpp"
#include "pending_edits.hpp"
#include "reach_report.hpp"
#include "session_report.hpp"
#include "variables_model.hpp"

class file_watch;

class scope_state : public QObject {
    Q_OBJECT
public:
    // Reads scope ("user" or "system") and watches the data directory.
    explicit scope_state(const char *scope = "user", QObject *parent = nullptr);

    const char *scope() const;
    // Another scope: the pending edits belong to the one they were made in
    // and are dropped (whoever switches asks first), the scope read.
    void set_scope(const char *scope);

    // Reads the scope's listing, reach and backups again; pending edits stay
    // and are laid over what was read.
    void reload();
    // What the data directory's watcher runs: when the listing differs from
    // the one read, reloads (true then); with pending edits says so when
    // the stored variables (names and stored values) differ.
    bool check_outside_change();

    // What was read.
    const std::string &data_dir() const { return data_dir_; }  // empty when none
    // Why the store cannot be read, empty when it can; until it can, nothing
    // is applied over it.
    const QString &store_problem() const { return store_problem_; }
    variables_model &model() { return model_; }
    const reach_report &reach() const { return reach_; }
    // The listing's PATH entries of one source ("path", "profile", "bashrc").
    std::vector<std::string> listed_path(const char *source) const;
    // The backups, newest first (what each one's change did: stories()).
    const std::vector<std::string> &backup_paths() const { return backup_paths_; }
    // What restoring backup i would change, as Review shows changes; or the
    // library's message ("restore is user-scope only" for a system backup).
    QString backup_diff_text(size_t i) const;

    // The pending edits, and PATH as they leave it, entry by entry.
    const pending_edits &pending() const { return pending_; }
    size_t pending_count() const { return pending_.size(); }
    // The changes Apply would make, as Review counts them (0 when the
    // pending edits together change nothing).
    size_t change_count() const { return pending_.change_count(inherited_path_); }
    // Parallel to path_entries(): whether a pending edit adds or moves it.
    std::vector<bool> path_pending() const {
        return pending_.changed_entries(listed_path("path"), path_now_);
    }
    const std::vector<std::string> &path_entries() const { return path_now_; }

    // Pending edits: a set or a delete of a variable (names compare without
    // regard to letter case; a later edit of a name replaces it).  Each edit
    // is first checked by the library with the edits before it: a refused
    // one sets the library's message and is not kept (false).
    bool set_variable(const std::string &name, const std::string &value);
    bool delete_variable(const std::string &name);
    // The edit dialog's rename: old_name deleted from the store (when it is
    // there) and name set, as one check.
    bool rename_variable(const std::string &old_name, const std::string &name,
                         const std::string &value);
    // Deletes of names, one pending edit each, checked together (the
    // Variables page's selection); the messages of those that make none are
    // shown together.
    // A name only the environment holds is not stored here: no edit, and it
    // says so ("USER is not stored here: it comes from the environment").
    bool delete_variables(const std::vector<std::string> &names);
    // Drops the pending edits of name (in any letter case); false when it
    // has none.
    bool revert_variable(const std::string &name);
    // Whether an edit of name (in any letter case) is pending.
    bool variable_pending(const std::string &name) const;
    // Pending PATH edits, checked as the others are (a relative entry, an
    // empty PATH are refused); index -1 is the end.
    bool path_add(const std::string &entry, int index = -1);
    bool path_remove(const std::string &entry);
    bool path_move(const std::string &entry, int index);
    // A pending clean of PATH, inherited entries too, by the library's rule:
    // the absolute entries that are no existing directory and every later
    // repeat go; relative and empty entries stay.
    bool path_clean();
    // One env_apply of every pending edit; false, the edits kept and the
    // library's message set, when it is refused.
    bool apply();
    void discard();
    // What Apply would change, one line an edit: "+ NAME=NEW", "~ NAME=NEW
    // (was OLD)", "- NAME (was OLD)"; or the library's message.
    QString review_text() const;

    // Restores backup i (whoever calls asks first); false with the
    // library's message set.
    bool restore_backup(size_t i);
    // The Loaded by page: the line to add of loader row (for the session,
    // the link to make); "Enable for the desktop session".
    QString line_to_add(int row) const;
    bool enable_desktop_session();

    // What the message bar shows; empty for nothing.
    const QString &message() const { return message_; }
    // Whether the message offers "Apply to this session": it says that an
    // Apply succeeded and the running session may lack what it wrote (not
    // when the running manager already holds every pushed value, nor when
    // the diff found nothing running and no push found a bus), or that
    // a reload with no edits pending found names the running session holds
    // otherwise (once for what it found: once the offer went, not again
    // until the running session differs otherwise or was in step between).
    // Any other message, and another scope, take the offer away.
    bool session_offered() const { return session_offer_; }
    // Pushes the scope's session file to the running session
    // (env_session_apply), pending edits or not; the message says what
    // happened, and the running session's differences are read again
    // (unless the push found no manager, or one that never answered: a
    // manager that refused keeps its marks, and reloads go on asking).  Reloads ask the running
    // session again after it, also when one had stopped asking.
    void apply_to_session();
    // What the running systemd user manager holds otherwise, read with the
    // listing (the Variables page marks those names); nothing after a diff
    // that failed, until apply_to_session.
    const session_diff &session() const { return session_; }
    // While a dialog is open (one hold_messages a dialog, one
    // release_messages when it closes) a refused edit's message is the
    // dialog's to show: message() has it for the dialog's check, the bar is
    // not told, and once the last dialog closes the message is again what
    // it was before the refusal.  Any other message set meanwhile stands.
    void hold_messages();
    void release_messages();

    // ---- PATH as the PATH page shows it ----
    // Parallel to path_entries(): whether each entry is one of the inherited
    // PATH (in the place of a "$PATH" entry, or every entry while no PATH
    // is stored).
    const std::vector<bool> &path_inherited() const { return path_now_inherited_; }
    // The entries a stored "$PATH" stands for (all of PATH while none is
    // stored).
    const std::vector<std::string> &inherited_path() const { return inherited_path_; }
    // What ~/.profile adds to PATH before and after the line that loads
    // the export script (its PATH assignments, as env_reach reports them,
    // one after the other).
    const profile_path &login_path() const { return login_path_; }
    // Whether the edits, after the pending ones, would store the whole PATH
    // where it stood on the inherited one: what the page asks about first.
    bool path_stores_whole(const std::vector<host_edit> &edits) const;
    // Several PATH edits pending as one (one check, one pending_changed): an
    // entry edited is its removal and its addition at the same place.
    bool path_edits(const std::vector<host_edit> &edits);
    // The PATH value that stores entries: the inherited entries, while they
    // stand whole and in order among them, kept as the stored reference, so
    // that the PATH goes on inheriting.
    std::string path_value_of(const std::vector<std::string> &entries) const;
    // A page's own word in the message bar (what it copied, what a restore
    // did).
    void show_message(const QString &text);
    // Clears the message when it is a page's own word (show_message), not
    // a refusal or an outside change.
    void drop_page_message();
    // What the change after each backup did, one story a backup, in the
    // order of backup_paths().
    const std::vector<backup_story> &stories() const { return stories_; }
    // The file the last restore_backup moved a damaged store to; empty when
    // it moved none.
    const std::string &kept_aside() const { return kept_aside_; }
    // What the start-up files' watcher runs: when the reach report differs
    // from the one read, takes it and emits reach_changed; true then.
    bool check_reach_change();

    // The pending edits put back as they once were (the window's undo and
    // redo), checked again; not an edit, so no edit_kept.
    void restore_pending(const std::vector<host_edit> &edits);

signals:
    // A reload: the model, PATH, reach and backups were read anew.
    void listing_changed();
    // The pending edits, and what they lay over the model and PATH, changed;
    // a reload ends with it too, the edits checked again over what was read.
    void pending_changed();
    void message_changed(const QString &text);
    // The reach report was read anew after a start-up file changed.
    void reach_changed();
    // An edit kept through the one road of every edit, before its
    // pending_changed: the list as it was before it, and what it replaced
    // and added.  What the window's undo hangs on.
    void edit_kept(const std::vector<host_edit> &before, const std::vector<std::string> &replaced,
                   const std::vector<host_edit> &added);

private:
    // Takes a listing env_list returned (null when there is none) with the
    // message it left: everything read again, the edits laid over it.
    void show_listing(char *listing, const QString &problem);
    // offer_session: the message is the one an Apply leaves, offering the
    // push to the running session.
    void set_message(const QString &text, bool offer_session = false);
    // One env_session_diff a reload, while the running session answers:
    // after a diff that failed for want of an answer (a bus that never
    // answers costs a timeout a call), or two failed diffs in a row when
    // they do not say why, reloads do not ask again until the user pushes.
    // What to say of a diff that failed just now; empty else.
    QString read_session_diff();
    // Whether the reload's message offers the push (session_offered()),
    // noting what it offered.
    bool offer_session_now();
    // The words of that offer: how many names differ, and those the store
    // no longer holds that the manager still has (no row marks them).
    QString session_offer_text() const;
    // The one road of every edit: pending_edits::add, its message set, and
    // one pending_changed when it is kept.
    bool pend(const std::vector<std::string> &replaced, const std::vector<host_edit> &added);
    bool push_path_edit(host_edit::op what, const std::string &entry, int index);
    // The words for a delete of a name that only the environment holds.
    QString not_stored_message(const std::vector<std::string> &names) const;
    bool only_outside(const std::string &name) const;  // held by the environment alone
    // PATH as the edits leave it, laid over the model with the edits.
    void lay_over_pending();
    void read_listed_path();
    void read_reach();
    void read_login_prepends(const std::string &reach);
    void read_backups();
    void watch_data_dir();

    int scope_ = 0;          // 0 user, 1 system
    std::string listing_;    // the scope's listing
    QString store_problem_;  // why the store cannot be read, if it cannot
    variables_model model_;
    std::vector<std::pair<std::string, std::string>> listed_path_;  // entry, source
    std::vector<std::string> inherited_path_;  // what a stored "$PATH" stands for
    reach_report reach_;
    std::vector<std::string> backup_paths_;
    std::string data_dir_;
    pending_edits pending_;
    std::vector<std::string> path_now_;  // PATH as the pending edits leave it
    QString message_;
    bool page_message_ = false;             // message_ came from show_message
    std::vector<bool> path_now_inherited_;  // parallel to path_now_
    std::vector<bool> listed_inherited_;    // parallel to listed_path_
    std::string path_reference_ = "$PATH";  // as the stored PATH spells it
    profile_path login_path_;
    file_watch *watch_ = nullptr;  // the data directory and the start-up files

    // The message a store problem shows: the library's, and for a damaged
    // user store with backups, the way out of it.
    QString store_message() const;
    // Watches the start-up files the reach report names, and the session's
    // directory.
    void watch_start_files();
    std::string reach_text_;  // the reach report as read
    // The process environment as the window started with it, by name: what
    // a name a restore removed goes back to here (the library's restore
    // sets the backup's names in the process and unsets none).
    std::unordered_map<std::string, std::string> start_environ_;
    void put_back_start_environ(const std::vector<std::string> &names);
    std::vector<backup_story> stories_;
    std::string kept_aside_;
    int held_ = 0;               // dialogs open (hold_messages)
    bool refusal_held_ = false;  // message_ is a refusal a dialog shows
    QString held_message_;       // what message_ goes back to then
    bool held_page_message_ = false;
    bool held_session_offer_ = false;
    bool session_offer_ = false;      // message_ offers "Apply to this session"
    session_diff session_;            // the running manager's differences
    std::string session_text_;        // the diff as read; empty when none was
    std::string session_offered_[2];  // per scope, the diff a reload last offered
    bool session_asked_ = true;       // reloads ask the running session (one bus for both scopes)
    int failed_diffs_ = 0;            // diffs in a row that failed for no reason they gave
    bool bus_seen_ = false;           // the last push found a session bus (a manager or not)
};
