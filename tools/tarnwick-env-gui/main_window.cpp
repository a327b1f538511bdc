// The main window: the scope switch, the pages, the message bar and the bar
// of pending edits.  It calls the library only through its public header,
// as any host would.
#include "main_window.hpp"

#include <algorithm>
#include <cstring>

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "library_text.hpp"
#include "tarnwick_env.h"
#include "text.hpp"
#include "text_dialog.hpp"

main_window::main_window(const char *scope, QWidget *parent) : QMainWindow(parent) {
    setWindowTitle(tr("Environment Variables"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    build_scope_row(central, layout, std::strcmp(scope, "system") == 0 ? 1 : 0);
    // The message bar: the library's message, framed above the pages.
    message_ = new QLabel(central);
    message_->setWordWrap(true);
    message_->setFrameShape(QFrame::StyledPanel);
    message_->setMargin(6);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message_->hide();
    layout->addWidget(message_);
    build_pages(central, layout);
    build_pending_bar(central, layout);
    setCentralWidget(central);
    files_ = new QLabel(this);
    files_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusBar()->addWidget(files_, 1);
    resize(900, 560);  // room for a value beside its name on first start
    add_shortcuts();
    watch_data_dir();
    reload();
    pending_changed();
}

void main_window::build_scope_row(QWidget *central, QVBoxLayout *layout, int scope_index) {
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(tr("&Scope"), central);
    scope_box_ = new QComboBox(central);
    scope_box_->addItems({tr("User"), tr("System")});
    scope_box_->setCurrentIndex(scope_index);
    scope_box_->setAccessibleName(tr("Scope"));
    label->setBuddy(scope_box_);
    row->addWidget(label);
    row->addWidget(scope_box_);
    row->addStretch();
    layout->addLayout(row);
    shown_scope_ = scope_index;
    connect(scope_box_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index == shown_scope_) return;
        // Pending edits belong to the scope they were made in.
        if (!confirm_discard()) {
            const QSignalBlocker quiet(scope_box_);
            scope_box_->setCurrentIndex(shown_scope_);
            return;
        }
        shown_scope_ = index;
        pending_.clear();
        reload();
        pending_changed();
    });
}

void main_window::build_pages(QWidget *central, QVBoxLayout *layout) {
    pages_ = new QTabWidget(central);
    pages_->setAccessibleName(tr("Pages"));
    const std::pair<QString, void (main_window::*)(QWidget *)> pages[] = {
        {tr("&Variables"), &main_window::build_variables_page},
        {tr("&PATH"), &main_window::build_path_page},
        {tr("&Loaded by"), &main_window::build_loaders_page},
        {tr("&Backups"), &main_window::build_backups_page},
    };
    for (const auto &[title, build] : pages) {
        auto *page = new QWidget(pages_);
        (this->*build)(page);
        pages_->addTab(page, title);
    }
    for (int i = 0; i < pages_->count(); ++i) {
        auto *s = new QShortcut(QKeySequence(Qt::CTRL | (Qt::Key_1 + i)), this);
        connect(s, &QShortcut::activated, this, [this, i] { show_page(i); });
    }
    layout->addWidget(pages_, 1);
}

void main_window::show_page(int index) {
    pages_->setCurrentIndex(index);
    // The keys go on to the page's list, as if it had been clicked, with
    // the row they act on highlighted.
    auto *list = pages_->currentWidget()->findChild<QAbstractItemView *>();
    if (list == nullptr) return;
    list->setFocus();
    if (!list->currentIndex().isValid() && list->model()->rowCount() > 0)
        list->setCurrentIndex(list->model()->index(0, 0));
}

void main_window::build_pending_bar(QWidget *central, QVBoxLayout *layout) {
    auto *bar = new QHBoxLayout;
    pending_label_ = new QLabel(central);
    auto *review = new QPushButton(tr("&Review"), central);
    discard_ = new QPushButton(tr("&Discard"), central);
    apply_ = new QPushButton(tr("Apply"), central);
    apply_->setShortcut(QKeySequence::Save);
    apply_->setToolTip(tr("Apply (Ctrl+S)"));
    bar->addWidget(pending_label_, 1);
    bar->addWidget(review);
    bar->addWidget(discard_);
    bar->addWidget(apply_);
    layout->addLayout(bar);
    connect(review, &QPushButton::clicked, this,
            [this] { show_text_dialog(this, tr("Review"), review_text()); });
    connect(apply_, &QPushButton::clicked, this, [this] { apply(); });
    connect(discard_, &QPushButton::clicked, this, [this] { discard(); });
}

void main_window::add_shortcuts() {
    auto add = [this](QKeySequence keys, auto fn) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, fn);
    };
    // Ctrl+N adds to the page in view: a variable, or a PATH entry.
    add(QKeySequence::New, [this] {
        if (pages_->currentIndex() == path_page)
            add_path_entry();
        else
            new_variable();
    });
    add(QKeySequence::Find, [this] {
        pages_->setCurrentIndex(variables_page);
        filter_->setFocus();
    });
    add(QKeySequence(Qt::Key_F5), [this] { reload(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });
    // The row keys act on the table's current row, where the table has the
    // focus: an event filter sees them before the view's own handling.
    table_->installEventFilter(this);
    path_list_.view->installEventFilter(this);
}

bool main_window::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress) return QMainWindow::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == path_list_.view)
        return path_key(key) || QMainWindow::eventFilter(watched, event);
    if (watched != table_) return QMainWindow::eventFilter(watched, event);
    switch (key->key()) {
        case Qt::Key_Delete:
            delete_selected();
            return true;
        case Qt::Key_F2:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            edit_selected();
            return true;
        default:
            return QMainWindow::eventFilter(watched, event);
    }
}

QString main_window::review_text() const {
    return pending_.review(scope());
}

const char *main_window::scope() const {
    return scope_box_->currentIndex() == 1 ? "system" : "user";
}

void main_window::reload() {
    env_clear_error();
    char *listing = env_list(scope());
    show_listing(listing, last_error());
}

void main_window::show_listing(char *listing, const QString &problem) {
    const std::string current = current_name();
    // A store that cannot be read still gives a listing, with its message;
    // until it is fixed nothing is applied over it.
    store_problem_ = problem;
    if (listing == nullptr) {
        show_message(store_problem_);
        return;
    }
    listing_ = take(listing);
    pending_.recheck(scope());  // against the store as it is now
    model_.load_listing(listing_);
    read_listed_path();
    refresh_reach();
    refresh_backups();
    show_message(store_problem_);
    show_files();
    pending_changed();
    if (!table_->currentIndex().isValid()) select_name(current);
}

void main_window::show_files() {
    const QString data = data_dir_.empty() ? tr("none") : home_relative(data_dir_);
    set_label_text(
        files_,
        tr("Data directory: %1    Export script: %2").arg(data, home_relative(reach_.export_file)));
}

void main_window::watch_data_dir() {
    // Found (and made, so that it can be watched) once: the library finds
    // it again for every call from the same HOME and XDG_DATA_HOME.
    char dir[8192];
    if (env_plat_data_dir(dir, sizeof dir) != 0) return;
    data_dir_ = dir;
    watcher_ = new QFileSystemWatcher({QString::fromUtf8(dir)}, this);
    // A change writes several files in a row; one look after the last.
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(200);
    const auto start = static_cast<void (QTimer::*)()>(&QTimer::start);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, settle_, start);
    connect(watcher_, &QFileSystemWatcher::fileChanged, settle_, start);
    connect(settle_, &QTimer::timeout, this, [this] {
        watch_data_files();
        check_outside_change();
    });
    watch_data_files();
}

void main_window::watch_data_files() {
    // The directory tells of files replaced, made or removed in it; a store
    // written in place (by hand, by another program) only tells its own
    // watch, which a replaced file loses.
    const QDir dir(QString::fromStdString(data_dir_));
    for (const QString &name : dir.entryList(QDir::Files))
        if (!watcher_->files().contains(dir.filePath(name))) watcher_->addPath(dir.filePath(name));
}

bool main_window::check_outside_change() {
    env_clear_error();
    char *listing = env_list(scope());
    const QString problem = last_error();
    if (listing != nullptr && listing_ == listing && problem == store_problem_) {
        env_free_string(listing);
        return false;
    }
    show_listing(listing, problem);
    if (!pending_.empty())
        show_message(
            tr("The stored variables changed outside this window — review before "
               "applying"));
    return true;
}

bool main_window::confirm_discard() {
    if (pending_.empty()) return true;
    return QMessageBox::question(this, tr("Discard pending changes?"),
                                 tr("%1 will be lost.").arg(pending_text()),
                                 QMessageBox::Discard | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Discard;
}

QString main_window::pending_text() const {
    const size_t n = pending_.size();
    return n == 1 ? tr("1 pending change") : tr("%1 pending changes").arg(n);
}

void main_window::closeEvent(QCloseEvent *event) {
    if (confirm_discard())
        event->accept();
    else
        event->ignore();
}

bool main_window::set_variable(const std::string &name, const std::string &value) {
    return pend({name}, {host_edit::of_variable(host_edit::op::set, name, value)});
}

bool main_window::delete_variable(const std::string &name) {
    // A name only pending (added here, not stored yet) goes with its edits.
    const auto &edits = pending_.list();
    const bool pending = std::any_of(edits.begin(), edits.end(), [&name](const host_edit &e) {
        return e.is_variable() && env_name_casecmp(e.name.c_str(), name.c_str()) == 0;
    });
    if (pending && !model_.listed_in_store(name)) return pend({name}, {});
    return pend({name}, {host_edit::of_variable(host_edit::op::del, name)});
}

bool main_window::rename_variable(const std::string &old_name, const std::string &name,
                                  const std::string &value) {
    std::vector<host_edit> edits;
    // Only the store's own names can go; one that is only pending just
    // stops being pending, and one from the environment stays there.
    if (model_.listed_in_store(old_name))
        edits.push_back(host_edit::of_variable(host_edit::op::del, old_name));
    edits.push_back(host_edit::of_variable(host_edit::op::set, name, value));
    return pend({old_name, name}, edits);
}

bool main_window::pend(const std::vector<std::string> &replaced,
                       const std::vector<host_edit> &added) {
    QString message;
    const bool kept = pending_.add(scope(), replaced, added, message);
    show_message(message);
    if (kept) pending_changed();
    return kept;
}

bool main_window::apply() {
    if (pending_.empty()) return true;
    if (!store_problem_.isEmpty()) return false;  // the store stays as it is
    const QString applied = pending_.size() == 1 ? tr("Applied 1 change.")
                                                 : tr("Applied %1 changes.").arg(pending_.size());
    QString why;
    if (!pending_.apply(scope(), why)) {
        show_message(why);
        return false;
    }
    reload();
    // What a new user trips on: the change is stored, but nothing loads it.
    const bool loaded = std::any_of(reach_.loaders.begin(), reach_.loaders.end(),
                                    [](const reach_loader &l) { return l.loads; });
    show_message(loaded ? applied
                        : applied + ' ' +
                              tr("No shell or session loads the exports yet: Loaded by (Ctrl+3) "
                                 "shows the line to add."));
    return true;
}

void main_window::discard() {
    pending_.clear();
    pending_changed();
    show_message({});
}

QString main_window::message() const {
    return message_->isVisible() || !message_->text().isEmpty() ? message_->text() : QString();
}

void main_window::show_message(const QString &text) {
    set_label_text(message_, text);
    message_->setVisible(!text.isEmpty());
}

void main_window::pending_changed() {
    const std::string current = current_name();
    refresh_path();  // lays the edits over the table too, PATH as they leave it
    if (!table_->currentIndex().isValid()) select_name(current);
    const int n = static_cast<int>(pending_.size());
    set_label_text(pending_label_, pending_text());
    apply_->setEnabled(n > 0 && store_problem_.isEmpty());
    discard_->setEnabled(n > 0);
}
