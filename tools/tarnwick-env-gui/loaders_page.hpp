// The Loaded by page: env_reach as a table, one row a loader, with where its
// line goes, the line to add and "Enable for the desktop session".  The
// window never writes a shell start-up file; it only shows the line to add.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;
class scope_state;

class loaders_page : public QWidget {
    Q_OBJECT
public:
    explicit loaders_page(scope_state &state, QWidget *parent = nullptr);

    // The current row's line to add, on the clipboard (Copy line); the
    // button reads "Copied" for a moment and the message bar says which
    // line went where.
    void copy_line();
    // "Enable for the desktop session": asks first, naming the link and
    // the file it points to; false when the user declines or the link
    // cannot be made (the message bar says why).
    bool enable_desktop_session();

private:
    void refresh();
    void current_changed();

    scope_state &state_;
    QLabel *desktop_ = nullptr;  // the desktop told apart and the library's advice
    QLabel *note_ = nullptr;
    QStandardItemModel *model_ = nullptr;
    QTableView *view_ = nullptr;
    QLabel *detail_ = nullptr;  // the current loader's whole line and where it goes
    QPushButton *copy_ = nullptr;
    QPushButton *enable_ = nullptr;
    QString enable_help_;  // the button's help while it has a link to make
};
