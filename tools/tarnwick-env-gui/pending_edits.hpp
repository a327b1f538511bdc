// The edits that wait for Apply, in the order they were made, and what the
// library says of them: each new edit is checked with the ones before it,
// the whole list is what Review previews and what Apply applies as one
// change.  No widget here; the window shows what it answers.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "changes.hpp"

class pending_edits {
public:
    const std::vector<host_edit> &list() const { return edits_; }
    size_t size() const { return edits_.size(); }
    bool empty() const { return edits_.empty(); }
    void clear() {
        edits_.clear();
        preview_.clear();
    }

    // Drops the edits of the replaced names (in any letter case) and adds
    // the new ones, checked by the library after the others against the
    // scope's store.  A new edit refused leaves the list as it was: false,
    // and the library's reason (without its "change N: ", a number the user
    // never sees) in message.  An earlier edit the store no longer takes (it
    // changed outside), or a store that cannot be read, keeps them, with
    // what Apply would say in message.  Edits that change nothing (the
    // library's preview is the same without them) do not wait: true, with
    // "Nothing changed..." in message.
    bool add(const char *scope, const std::vector<std::string> &replaced,
             const std::vector<host_edit> &added, QString &message);
    // Previews them again, against the store as it is now (after a reload).
    void recheck(const char *scope);
    // With edits of PATH among them, the PATH the library's last preview
    // says they leave, each "$PATH" entry shown as the inherited entries.
    std::optional<std::vector<std::string>> path(const std::vector<std::string> &inherited) const;
    // The PATH value the library's last preview says the edits store, when
    // they edit PATH ("$PATH" entries as they stand); "$PATH" when they
    // remove the stored one, since PATH is then the inherited one again.
    std::optional<std::string> path_value() const;
    // Whether adding edits after the pending ones would make them store the
    // whole PATH where they stood on the inherited one (false when the
    // library refuses them: adding them says why).
    bool would_store_whole_path(const char *scope, const std::vector<host_edit> &added) const;
    // What Apply would change, one line a change ("No changes." for none),
    // or the library's message.  A PATH change is shown entry by entry
    // ("+ /opt/x at 1", "- /usr/games", "↕ /opt/y to 3", places from 1 in
    // the PATH the edits leave), inherited standing for each "$PATH"
    // entry, an entry edited as "~ NEW at N (was OLD)"; then what the
    // library warns of for that PATH: the warnings given (entry, message;
    // those of entries the PATH no longer holds left out, "" for one of
    // PATH as a whole), the entries of an active virtual environment it
    // would store, and the entries a clean keeps.
    QString review(const char *scope, const std::vector<std::string> &inherited = {},
                   const std::vector<std::pair<std::string, std::string>> &warnings = {}) const;
    // How many changes Apply would make, as Review lists them: one a
    // variable added, changed or removed, and for PATH one an entry added,
    // removed, moved or edited; 0 when the edits together change nothing.
    // From the last preview; the number of edits when it failed.
    size_t change_count(const std::vector<std::string> &inherited) const;
    // Parallel to after, the PATH the edits leave: whether each entry is
    // one they add or move from where it stands in before (the PATH as
    // stored), each repeat matched to its own.
    std::vector<bool> changed_entries(const std::vector<std::string> &before,
                                      const std::vector<std::string> &after) const;
    // One env_apply of them all; true and the list emptied, or false with
    // the library's message in why and the list kept.
    bool apply(const char *scope, QString &why);
    // Puts back a list these edits once were (an undo or a redo), previewed
    // again against the scope's store: true when the library takes them.
    bool restore(const char *scope, const std::vector<host_edit> &edits);

private:
    // The moves the user made, and the entries edited: a removal with the
    // addition made with it (new text to old).
    void path_moves(std::unordered_set<std::string> &moves_named,
                    std::unordered_map<std::string, std::string> &edited) const;
    // True when the preview with added says of their names (PATH for a
    // PATH edit) what before_preview said: the library would write nothing
    // for them.
    bool changes_nothing(const std::vector<host_edit> &added,
                         const std::string &before_preview) const;

    // Drops the variable edits of names, in any letter case.
    void drop(const std::vector<std::string> &names);
    // env_apply_preview of the edits: true and its document kept, or false
    // with none kept.
    bool preview(const char *scope);

    std::vector<host_edit> edits_;
    std::string preview_;  // the last preview of edits_, empty when it failed
};
