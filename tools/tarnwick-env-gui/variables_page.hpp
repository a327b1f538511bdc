// The Variables page: the table of the scope's variables with the pending
// edits laid over it, its filter, the buttons and the context menu of its
// rows, and the dialog that makes an edit.  What it shows and every edit
// belong to the scope_state it is given.
#pragma once

#include <string>
#include <vector>

#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPoint;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class scope_state;
class variable_dialog;

class variables_page : public QWidget {
    Q_OBJECT
public:
    explicit variables_page(scope_state &state, QWidget *parent = nullptr);

    // The dialog of a new variable (Ctrl+N), of the selected row (Enter, F2,
    // a double-click), and the delete of every selected row (Delete), one
    // pending edit each.
    void new_variable();
    void edit_current();
    void delete_current();
    // Drops the pending edits of the selected rows.
    void revert_current();
    // Puts the keys in the filter (Ctrl+F).
    void focus_filter();

    // The page's actions, for the buttons, the context menu and the window's
    // menus alike; each is enabled only while it can act on the selection.
    // Delete and F2 are their keys where the table has the focus; New has
    // no key of its own (the window's Ctrl+N adds to the page in view).
    QAction *new_action() const { return new_; }
    QAction *edit_action() const { return edit_; }
    QAction *delete_action() const { return delete_; }
    QAction *copy_name_action() const { return copy_name_; }
    QAction *copy_value_action() const { return copy_value_; }
    QAction *revert_action() const { return revert_; }

    // The menu a right-click (or the Menu key) opens on the rows at pos, in
    // the table's viewport; the caller runs it.
    QMenu *context_menu(const QPoint &pos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int current_row() const;  // the model row of the table's current row, or -1
    // The model rows selected, in the table's order.
    std::vector<int> selected_rows() const;
    // The current row's name, and the row of a name made current again
    // (after the rows were read anew), in any letter case: false, nothing
    // changed, when no row in view has it.
    std::string current_name() const;
    bool select_name(const std::string &name);
    int model_row_of(const std::string &name) const;  // -1 when no row has it
    void edit_row(int row);
    void after_pend(const variable_dialog &dialog);
    void update_actions();
    // The widths of the columns for the view's width and the rows' content.
    void fit_columns();
    // "No variable matches the filter." over the table while the filter
    // leaves no row of the listing.
    void update_no_match();
    void show_context_menu(const QPoint &pos);  // runs context_menu(pos)
    void enter_table();                         // the focus on the table, its first row selected

    scope_state &state_;
    QLineEdit *filter_ = nullptr;
    QCheckBox *stored_only_ = nullptr;
    QSortFilterProxyModel *proxy_ = nullptr;
    QTableView *table_ = nullptr;
    QAction *new_ = nullptr;
    QAction *edit_ = nullptr;
    QAction *delete_ = nullptr;
    QAction *copy_name_ = nullptr;
    QAction *copy_value_ = nullptr;
    QAction *revert_ = nullptr;
    QPushButton *delete_button_ = nullptr;
    QString delete_help_;  // Delete's help while it can act
    QLabel *no_match_ = nullptr;
    std::string fitted_scope_;  // the scope whose listing the columns were fitted to
    bool fitting_ = false;      // fit_columns is setting the widths
    bool user_sized_ = false;   // the user has set a column's width
    std::string kept_name_;     // the current row's name while the rows are read anew
    int kept_row_ = -1;         // and its place in the table
};
