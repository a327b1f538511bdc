// The Backups page: the backups newest first, what restoring the current one
// would change, and Restore, which asks first.  The backups and the restore
// itself belong to the scope_state it is given.
#pragma once

#include <QWidget>

#include "line_list.hpp"

class QPlainTextEdit;
class scope_state;

class backups_page : public QWidget {
    Q_OBJECT
public:
    explicit backups_page(scope_state &state, QWidget *parent = nullptr);

    // Restores the current backup once the user agrees to what it would
    // change; false when there is none, the user declines or the library
    // refuses (its message in the message bar).
    bool restore_current();

private:
    void refresh();

    scope_state &state_;
    line_list list_;
    QPlainTextEdit *diff_ = nullptr;
};
