// The main window, "Environment Variables — User" (or "— System"): a menu
// bar of every action with its key, a scope switch, four pages (Variables,
// PATH, Loaded by, Backups), a message bar and the bar of pending edits.
// Nothing is written while the user edits: every edit waits until Apply,
// which makes them one change, and can be undone until then.  The frame
// only: what the pages show and every edit belong to the scope_state, each
// page is its own class.
#pragma once

#include <QMainWindow>
#include <QMessageBox>
#include <QMetaObject>
#include <QRect>
#include <QSet>

#include "edit_history.hpp"
#include "scope_state.hpp"

class QAction;
class QCloseEvent;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class backups_page;
class loaders_page;
class path_page;
class variables_page;

// want moved and shrunk to lie inside available.
QRect fit_rect(const QRect &want, const QRect &available);

class main_window : public QMainWindow {
    Q_OBJECT
public:
    // Opens on scope ("user" or "system"), at the size and place it was
    // closed at, inside the screen.
    explicit main_window(const char *scope = "user", QWidget *parent = nullptr);
    ~main_window() override;

    // With pending edits, asks whether to apply them first (question is
    // the text asked, leave the button that goes on without them); true to
    // go on: applied, dropped, or nothing pending.  applied, when given,
    // says whether they were applied.
    bool confirm_leave(const QString &question, const QString &leave, bool *applied = nullptr);
    // The Discard action: asks first when more than one edit is pending,
    // then drops them as a step that Undo takes back; true when dropped.
    bool discard_pending();

    scope_state &state() { return state_; }
    edit_history &history() { return history_; }
    variables_page &variables() { return *variables_; }
    path_page &path() { return *path_; }
    loaders_page &loaders() { return *loaders_; }
    backups_page &backups() { return *backups_; }

    // The frame's actions, for tests and for the pages' context menus.
    enum class act {
        apply,
        review,
        discard,
        apply_session,
        reload,
        quit,
        undo,
        redo,
        add,
        edit,
        remove,
        find,
        stored_only,
        help,
        about
    };
    QAction *action(act which) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    // Holds the state's messages while a dialog of this window is open, so
    // that a refusal the dialog shows does not outlive it in the bar.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum page { variables_tab, path_tab, loaders_tab, backups_tab };
    enum class verb { add, edit, remove };

    void build_scope_row(QWidget *central, QVBoxLayout *layout);
    void build_message_bar(QWidget *central, QVBoxLayout *layout);
    void build_pages(QWidget *central, QVBoxLayout *layout);
    void build_pending_bar(QWidget *central, QVBoxLayout *layout);
    void build_menus();
    void place_window();
    void show_page(int index);
    void show_files();
    void show_message(const QString &text);
    void show_pending();
    void show_scope();
    void show_help();
    void show_about();
    void apply_pending();
    void apply_to_session();
    QString pending_text() const;  // "N pending changes"
    QString scope_name() const;    // "User" or "System"
    // A question of the window: a short title, the buttons' letters, and
    // Cancel the default and Escape.
    QMessageBox::StandardButton ask(const QString &text, QMessageBox::StandardButtons buttons,
                                    const QString &discard_text);

    // The Edit menu's New, Edit and Delete trigger the page in view's own
    // action and are enabled when it is.
    QAction *page_verb_action(verb v) const;
    void run_verb(verb v);
    void follow_page_actions();

    scope_state state_;
    edit_history history_;
    QComboBox *scope_box_ = nullptr;
    QLabel *system_note_ = nullptr;
    QTabWidget *pages_ = nullptr;
    variables_page *variables_ = nullptr;
    path_page *path_ = nullptr;
    loaders_page *loaders_ = nullptr;
    backups_page *backups_ = nullptr;
    QLabel *message_ = nullptr;
    QToolButton *message_details_ = nullptr;
    QToolButton *session_apply_ = nullptr;  // "Apply to this session", after an Apply
    QLabel *pending_label_ = nullptr;
    QPushButton *apply_ = nullptr;
    QPushButton *discard_ = nullptr;
    QLabel *files_ = nullptr;
    QAction *actions_[static_cast<int>(act::about) + 1] = {};
    QAction *view_pages_[4] = {};  // View: Ctrl+1..4
    QMetaObject::Connection verb_links_[3];
    QSet<QObject *> open_dialogs_;  // shown, holding the state's messages
};
