// The main window, "Environment Variables": a scope switch, four pages
// (Variables, PATH, Loaded by, Backups), a message bar and the bar of
// pending edits.  Nothing is written while the user edits: every edit waits
// until Apply, which makes them one change.  The frame only: what the pages
// show and every edit belong to the scope_state, each page is its own class.
#pragma once

#include <QMainWindow>

#include "scope_state.hpp"

class QCloseEvent;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class backups_page;
class loaders_page;
class path_page;
class variables_page;

class main_window : public QMainWindow {
    Q_OBJECT
public:
    // Opens on scope ("user" or "system").
    explicit main_window(const char *scope = "user", QWidget *parent = nullptr);

    // With pending edits, asks whether to drop them; true to go on.
    bool confirm_discard();

    scope_state &state() { return state_; }
    variables_page &variables() { return *variables_; }
    path_page &path() { return *path_; }
    loaders_page &loaders() { return *loaders_; }
    backups_page &backups() { return *backups_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    enum page { variables_tab, path_tab, loaders_tab, backups_tab };

    void build_scope_row(QWidget *central, QVBoxLayout *layout);
    void build_pages(QWidget *central, QVBoxLayout *layout);
    void build_pending_bar(QWidget *central, QVBoxLayout *layout);
    void add_shortcuts();
    void show_page(int index);
    void show_files();
    void show_message(const QString &text);
    void show_pending();
    QString pending_text() const;  // "N pending changes"

    scope_state state_;
    QComboBox *scope_box_ = nullptr;
    QTabWidget *pages_ = nullptr;
    variables_page *variables_ = nullptr;
    path_page *path_ = nullptr;
    loaders_page *loaders_ = nullptr;
    backups_page *backups_ = nullptr;
    QLabel *message_ = nullptr;
    QLabel *pending_label_ = nullptr;
    QPushButton *apply_ = nullptr;
    QPushButton *discard_ = nullptr;
    QLabel *files_ = nullptr;
};
