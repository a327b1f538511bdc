// The Loaded by page: env_reach as a table, one row a loader, with the line
// to add and "Enable for the desktop session".  The window never writes a
// shell start-up file; it only shows the line to add.
#pragma once

#include <QWidget>

class QLabel;
class QStandardItemModel;
class QTableView;
class scope_state;

class loaders_page : public QWidget {
    Q_OBJECT
public:
    explicit loaders_page(scope_state &state, QWidget *parent = nullptr);

    // The current row's line to add, on the clipboard (Copy line).
    void copy_line();

private:
    void refresh();

    scope_state &state_;
    QLabel *note_ = nullptr;
    QStandardItemModel *model_ = nullptr;
    QTableView *view_ = nullptr;
};
