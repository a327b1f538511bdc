// The window's undo and redo of pending edits: one command an edit that the
// scope_state kept (a set, a delete, a rename, each PATH edit, a clean) and
// one a discard, each putting the pending list back exactly as it was.
// What Apply wrote is not undone here but with a backup: an Apply, a scope
// switched or anything else that changes the list outside these commands
// empties the stack.
#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <string>
#include <vector>

#include "changes.hpp"

class scope_state;

// What an edit does, as the undo action names it ("Set EDITOR", "Add
// /opt/bin to PATH", "Clean PATH"), from what it replaced and added.
QString edit_text(const std::vector<std::string> &replaced, const std::vector<host_edit> &added);

class edit_history : public QObject {
    Q_OBJECT
public:
    explicit edit_history(scope_state &state, QObject *parent = nullptr);

    QUndoStack &stack() { return stack_; }
    // Drops the pending edits as an undoable command ("Discard").
    void discard();
    void clear() { stack_.clear(); }

private:
    // A command's undo or redo: the list put back, known as the list the
    // stack expects so that the state's pending_changed is not news.
    void put_back(const std::vector<host_edit> &edits);
    void follow_state();

    scope_state &state_;
    QUndoStack stack_;
    std::vector<host_edit> expected_;  // the pending list as the commands leave it
    bool restoring_ = false;
};
