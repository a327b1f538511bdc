// The PATH page: the scope's PATH as the pending edits leave it (numbered
// from 1, the places the dialogs offer) with what the start-up files add
// around it, in the order a login shell has them.  Every edit goes to the
// scope_state it is given, which has the library check it before it is
// kept; one that stores the whole PATH where it stood on the inherited one
// is asked about first.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "changes.hpp"
#include "line_list.hpp"

class QAction;
class QKeyEvent;
class scope_state;

class path_page : public QWidget {
    Q_OBJECT
public:
    explicit path_page(scope_state &state, QWidget *parent = nullptr);

    // The dialog of a new entry (Ctrl+N, Add...); the current row removed
    // (Delete), moved one place up or down (Alt+Up, Alt+Down), kept current.
    void add_entry();
    void remove_current();
    void move_current(int step);
    // The current entry in the entry dialog (F2, a double-click, Edit...):
    // its removal and the edited entry's addition at the place chosen, one
    // pending edit.
    void edit_current();
    // PATH in the text dialog, one entry a line, set as one pending edit.
    void edit_as_text();
    // The library's clean of PATH, the inherited entries too.
    void clean();

    // The page's actions, for the window's menus to show and dispatch to
    // (their texts name the keys the list takes; the actions hold no
    // shortcut of their own, so none clashes with the window's).
    QAction *new_action() const { return new_; }
    QAction *edit_action() const { return edit_; }
    QAction *edit_text_action() const { return edit_text_; }
    QAction *delete_action() const { return delete_; }
    QAction *move_up_action() const { return up_; }
    QAction *move_down_action() const { return down_; }
    QAction *clean_action() const { return clean_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One row of the list: an entry of the scope's PATH (index from 0), or
    // one a start-up file adds (index -1, file "profile" or "bashrc").
    struct row {
        int index = -1;
        std::string entry;
        std::string file;
    };
    // What an edit that stores the whole PATH asks: the question, why, and
    // the button that goes ahead.
    struct whole_path_question {
        QString question, why, go;
    };
    enum class outcome { kept, refused, cancelled };

    void refresh();
    bool path_key(const QKeyEvent *key);  // Delete, F2, Alt+Up, Alt+Down; true when handled
    // The row's entry removed, or moved to place to, whether or not it
    // repeats an entry before it.
    bool remove_row(int row);
    bool move_row(int from, int to);
    // edits pending as one, asked about first when they would store the
    // whole PATH.
    outcome pend(const std::vector<host_edit> &edits, const whole_path_question &ask);
    // The question of an edit of entry: that of the entry itself when it is
    // inherited (verb: Remove, Move, Change), else that of the entries
    // around it.
    whole_path_question question_for(int index, const QString &verb);
    whole_path_question question_for_entries();
    // Says why a start-up file's entry cannot be removed or edited here.
    void explain_startup_entry(const row &r, bool removing);
    int current_index() const;  // the current row's place in PATH, -1 for none
    int row_of_index(int index) const;
    void select_index(int index);

    scope_state &state_;
    line_list list_;
    std::vector<row> rows_;
    QAction *new_ = nullptr, *edit_ = nullptr, *edit_text_ = nullptr, *delete_ = nullptr,
            *up_ = nullptr, *down_ = nullptr, *clean_ = nullptr;
};
