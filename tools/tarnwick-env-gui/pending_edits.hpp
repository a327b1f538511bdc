// The edits that wait for Apply, in the order they were made, and what the
// library says of them: each new edit is checked with the ones before it,
// the whole list is what Review previews and what Apply applies as one
// change.  No widget here; the window shows what it answers.
#pragma once

#include <QString>
#include <optional>
#include <string>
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
    // What Apply would change, one line a change ("No changes." for none),
    // or the library's message.
    QString review(const char *scope) const;
    // One env_apply of them all; true and the list emptied, or false with
    // the library's message in why and the list kept.
    bool apply(const char *scope, QString &why);
    // Puts back a list these edits once were (an undo or a redo), previewed
    // again against the scope's store: true when the library takes them.
    bool restore(const char *scope, const std::vector<host_edit> &edits);

private:
    // True when the preview with added says of their names (PATH for a
    // PATH edit) what before_preview said: the library would write nothing
    // for them.
    bool changes_nothing(const std::vector<host_edit> &added,
                         const std::string &before_preview) const;

    void drop(const std::string &name);
    // env_apply_preview of the edits: true and its document kept, or false
    // with none kept.
    bool preview(const char *scope);

    std::vector<host_edit> edits_;
    std::string preview_;  // the last preview of edits_, empty when it failed
};
