// The PATH page: the entries as the pending edits leave them, and what the
// start-up files add after them; every edit goes to the scope_state it is
// given, which has the library check it before it is kept.
#pragma once

#include <QWidget>

#include "line_list.hpp"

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    bool path_key(const QKeyEvent *key);  // Delete, Alt+Up, Alt+Down; true when handled
    // The row's entry removed, or moved to place to, whether or not it
    // repeats an entry before it.
    bool remove_row(int row);
    bool move_row(int from, int to);

    scope_state &state_;
    line_list list_;
};
