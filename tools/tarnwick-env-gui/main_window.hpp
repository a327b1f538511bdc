// The main window, "Environment Variables": a scope switch, four pages
// (Variables, PATH, Loaded by, Backups), a message bar and the bar of
// pending edits.  Nothing is written while the user edits: every edit waits
// until Apply, which makes them one change.  One class, its pages each in a
// file of their own.
#pragma once

#include <QMainWindow>
#include <optional>
#include <string>
#include <vector>

#include "line_list.hpp"
#include "pending_edits.hpp"
#include "reach_report.hpp"
#include "variables_model.hpp"

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QFileSystemWatcher;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTimer;
class QVBoxLayout;

class main_window : public QMainWindow {
    Q_OBJECT
public:
    // Opens on scope ("user" or "system").
    explicit main_window(const char *scope = "user", QWidget *parent = nullptr);

    // Reads the scope's listing, reach and backups again; pending edits stay
    // and are laid over what was read (F5).
    void reload();
    // What the data directory's watcher runs: when the listing differs from
    // the one shown, reloads, and with pending edits says so; true then.
    bool check_outside_change();
    // With pending edits, asks whether to drop them; true to go on.
    bool confirm_discard();
    // The Loaded by page: the line to add of loader row (for the session,
    // the link to make); "Enable for the desktop session".
    QString line_to_add(int row) const;
    bool enable_desktop_session();
    const reach_report &reach() const { return reach_; }
    // Pending edits: a set or a delete of a variable (names compare
    // without regard to letter case; a later edit of a name replaces it).
    // Each edit is first checked by the library with the edits before it:
    // a refused one shows the library's message and is not kept (false).
    bool set_variable(const std::string &name, const std::string &value);
    bool delete_variable(const std::string &name);
    // The edit dialog's rename: old_name deleted from the store (when it is
    // there) and name set, as one check.
    bool rename_variable(const std::string &old_name, const std::string &name,
                         const std::string &value);
    // One env_apply of every pending edit; false, the edits kept and the
    // library's message shown, when it is refused.
    bool apply();
    void discard();

    // What Apply would change, one line an edit: "+ NAME=NEW", "~ NAME=NEW
    // (was OLD)", "- NAME (was OLD)"; or the library's message.
    QString review_text() const;
    // The dialog of a new variable (Ctrl+N), of the selected row (Enter or
    // F2), and the delete of the selected row (Delete).
    void new_variable();
    void edit_selected();
    void delete_selected();

    // PATH as the pending edits would leave it, entry by entry.
    const std::vector<std::string> &path_entries() const { return path_now_; }
    // Pending PATH edits, checked as the others are (a relative entry, an
    // empty PATH are refused).
    bool path_add(const std::string &entry, int index = -1);
    bool path_remove(const std::string &entry);
    bool path_move(const std::string &entry, int index);
    // A pending clean of the PATH the page shows, inherited entries too, by
    // the library's rule: the absolute entries that are no existing
    // directory and every later repeat go; relative and empty entries stay.
    bool path_clean();

    // The backups, newest first: the paths, and each one's line ("TIME
    // SCOPE N variables").
    const std::vector<std::string> &backup_paths() const { return backup_paths_; }
    QString backup_line(size_t i) const;
    // What restoring backup i would change, as Review shows changes; or the
    // library's message ("restore is user-scope only" for a system backup).
    QString backup_diff_text(size_t i) const;
    // Restores backup i (the window asks first unless confirm is false);
    // false with the library's message shown.
    bool restore_backup(size_t i, bool confirm = true);

    const char *scope() const;
    size_t pending_count() const { return pending_.size(); }
    QString message() const;
    variables_model &model() { return model_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    enum page { variables_page, path_page, loaders_page, backups_page };

    // The frame: scope row, pages, message bar, pending bar, status bar,
    // the window-wide keys.
    void build_scope_row(QWidget *central, QVBoxLayout *layout, int scope_index);
    void build_pages(QWidget *central, QVBoxLayout *layout);
    void build_pending_bar(QWidget *central, QVBoxLayout *layout);
    void add_shortcuts();
    void show_page(int index);
    void show_files();
    // Shows a listing env_list returned (taking it; null when there is none)
    // with the message it left: the pages read again, the edits over them.
    void show_listing(char *listing, const QString &problem);
    void show_message(const QString &text);
    QString pending_text() const;  // "N pending changes"

    // The data directory's watcher (main_window.cpp).
    void watch_data_dir();
    void watch_data_files();

    // Pending edits (main_window.cpp): pending_edits::add, with its message
    // shown and the pages brought up to date.
    bool pend(const std::vector<std::string> &replaced, const std::vector<host_edit> &added);
    void pending_changed();

    // The Variables page (variables_page.cpp).
    void build_variables_page(QWidget *page);
    int selected_row() const;  // the model row of the table's current row, or -1
    // The current row's name, and the row of a name made current again
    // (after the rows were read anew), in any letter case.
    std::string current_name() const;
    void select_name(const std::string &name);

    // The PATH page (path_page.cpp).
    void build_path_page(QWidget *page);
    void refresh_path();
    bool path_key(const QKeyEvent *key);  // Delete, Alt+Up, Alt+Down; true when handled
    void add_path_entry();
    void remove_selected_entry();
    void move_selected_entry(int step);  // keeps it selected
    bool push_path_edit(host_edit::op what, const std::string &entry, int index);
    // The row's entry removed, or moved to place to, whether or not it
    // repeats an entry before it.
    bool remove_path_row(int row);
    bool move_path_row(int from, int to);
    // The listing's PATH entries of one source ("path", "profile", "bashrc"),
    // read once a reload.
    void read_listed_path();
    std::vector<std::string> listed_path(const char *source) const;

    // The Loaded by page (loaders_page.cpp) and the Backups page
    // (backups_page.cpp).
    void build_loaders_page(QWidget *page);
    void refresh_reach();
    void build_backups_page(QWidget *page);
    void refresh_backups();

    // What was read.
    std::string listing_;    // the scope's listing
    QString store_problem_;  // why the store cannot be read, if it cannot
    variables_model model_;
    std::vector<std::pair<std::string, std::string>> listed_path_;  // entry, source
    std::vector<std::string> inherited_path_;  // what a stored "$PATH" stands for
    reach_report reach_;
    std::vector<std::string> backup_paths_;
    std::vector<QString> backup_lines_;
    std::string data_dir_;  // empty when it cannot be found

    // The edits.
    pending_edits pending_;
    std::vector<std::string> path_now_;  // PATH as the pending edits leave it
    int shown_scope_ = 0;                // the scope the pending edits belong to

    // The frame.
    QComboBox *scope_box_ = nullptr;
    QTabWidget *pages_ = nullptr;
    QLabel *message_ = nullptr;
    QLabel *pending_label_ = nullptr;
    QPushButton *apply_ = nullptr;
    QPushButton *discard_ = nullptr;
    QLabel *files_ = nullptr;
    QFileSystemWatcher *watcher_ = nullptr;
    QTimer *settle_ = nullptr;

    // The pages.
    QLineEdit *filter_ = nullptr;
    QCheckBox *stored_only_ = nullptr;
    QSortFilterProxyModel *proxy_ = nullptr;
    QTableView *table_ = nullptr;
    line_list path_list_;
    QStandardItemModel *loaders_model_ = nullptr;
    QTableView *loaders_view_ = nullptr;
    QLabel *reach_note_ = nullptr;
    line_list backups_list_;
    QPlainTextEdit *backup_diff_ = nullptr;
};
