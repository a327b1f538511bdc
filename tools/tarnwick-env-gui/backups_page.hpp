// The Backups page: the backups newest first, each in local time with what
// the change after it did, what restoring the selected one would change,
// and Restore, which asks first.  The backups and the restore itself belong
// to the scope_state it is given.
#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "line_list.hpp"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class scope_state;

class backups_page : public QWidget {
    Q_OBJECT
public:
    explicit backups_page(scope_state &state, QWidget *parent = nullptr);

    // Restores the selected backup once the user agrees to what it would
    // change; false when there is none, the user declines or the library
    // refuses (its message in the message bar, before anything is asked
    // when it already refuses to tell what the restore would change).
    bool restore_current();

protected:
    // Shown with backups and none current: the newest, the state now
    // before its change, is current and selected.
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void current_changed();
    // Backup i's time as its row shows it: "Today 14:02".
    QString when(size_t i) const;

    // The backup a row shows (the other scope's are left out unless asked
    // for), or none.
    std::optional<size_t> backup_at(int row) const;

    scope_state &state_;
    line_list list_;
    QCheckBox *both_ = nullptr;  // "Show backups of both scopes"
    std::vector<size_t> rows_;   // the backup of each row
    QPlainTextEdit *diff_ = nullptr;
    QPushButton *restore_ = nullptr;
};
