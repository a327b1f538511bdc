// The Variables page: the table of the scope's variables with the pending
// edits laid over it, its filter, and the dialog that makes an edit.  What
// it shows and every edit belong to the scope_state it is given.
#pragma once

#include <string>

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QSortFilterProxyModel;
class QTableView;
class scope_state;

class variables_page : public QWidget {
    Q_OBJECT
public:
    explicit variables_page(scope_state &state, QWidget *parent = nullptr);

    // The dialog of a new variable (Ctrl+N), of the current row (Enter or
    // F2), and the delete of the current row (Delete).
    void new_variable();
    void edit_current();
    void delete_current();
    // Puts the keys in the filter (Ctrl+F).
    void focus_filter();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int current_row() const;  // the model row of the table's current row, or -1
    // The current row's name, and the row of a name made current again
    // (after the rows were read anew), in any letter case.
    std::string current_name() const;
    void select_name(const std::string &name);

    scope_state &state_;
    QLineEdit *filter_ = nullptr;
    QCheckBox *stored_only_ = nullptr;
    QSortFilterProxyModel *proxy_ = nullptr;
    QTableView *table_ = nullptr;
    std::string kept_name_;  // the current row's name while the rows are read anew
};
