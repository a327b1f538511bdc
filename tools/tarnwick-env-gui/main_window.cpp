// The main window: the scope switch, the pages, the message bar and the bar
// of pending edits.  It calls the library only through the scope_state, as
// the pages do.
#include "main_window.hpp"

#include <cstring>

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "backups_page.hpp"
#include "loaders_page.hpp"
#include "path_page.hpp"
#include "text.hpp"
#include "text_dialog.hpp"
#include "variables_page.hpp"

main_window::main_window(const char *scope, QWidget *parent) : QMainWindow(parent), state_(scope) {
    setWindowTitle(tr("Environment Variables"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    build_scope_row(central, layout);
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
    connect(&state_, &scope_state::message_changed, this, &main_window::show_message);
    connect(&state_, &scope_state::listing_changed, this, &main_window::show_files);
    connect(&state_, &scope_state::pending_changed, this, &main_window::show_pending);
    show_message(state_.message());
    show_files();
    show_pending();
}

void main_window::build_scope_row(QWidget *central, QVBoxLayout *layout) {
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(tr("&Scope"), central);
    scope_box_ = new QComboBox(central);
    scope_box_->addItems({tr("User"), tr("System")});
    const int shown = std::strcmp(state_.scope(), "system") == 0 ? 1 : 0;
    scope_box_->setCurrentIndex(shown);
    scope_box_->setAccessibleName(tr("Scope"));
    label->setBuddy(scope_box_);
    row->addWidget(label);
    row->addWidget(scope_box_);
    row->addStretch();
    layout->addLayout(row);
    connect(scope_box_, &QComboBox::currentIndexChanged, this, [this](int index) {
        const char *scope = index == 1 ? "system" : "user";
        if (std::strcmp(scope, state_.scope()) == 0) return;
        // Pending edits belong to the scope they were made in.
        if (!confirm_discard()) {
            const QSignalBlocker quiet(scope_box_);
            scope_box_->setCurrentIndex(std::strcmp(state_.scope(), "system") == 0 ? 1 : 0);
            return;
        }
        state_.set_scope(scope);
    });
}

void main_window::build_pages(QWidget *central, QVBoxLayout *layout) {
    pages_ = new QTabWidget(central);
    pages_->setAccessibleName(tr("Pages"));
    variables_ = new variables_page(state_, pages_);
    path_ = new path_page(state_, pages_);
    loaders_ = new loaders_page(state_, pages_);
    backups_ = new backups_page(state_, pages_);
    pages_->addTab(variables_, tr("&Variables"));
    pages_->addTab(path_, tr("&PATH"));
    pages_->addTab(loaders_, tr("&Loaded by"));
    pages_->addTab(backups_, tr("&Backups"));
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
            [this] { show_text_dialog(this, tr("Review"), state_.review_text()); });
    connect(apply_, &QPushButton::clicked, this, [this] { state_.apply(); });
    connect(discard_, &QPushButton::clicked, this, [this] { state_.discard(); });
}

void main_window::add_shortcuts() {
    auto add = [this](QKeySequence keys, auto fn) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, fn);
    };
    // Ctrl+N adds to the page in view: a variable, or a PATH entry.
    add(QKeySequence::New, [this] {
        if (pages_->currentIndex() == path_tab)
            path_->add_entry();
        else
            variables_->new_variable();
    });
    add(QKeySequence::Find, [this] {
        pages_->setCurrentIndex(variables_tab);
        variables_->focus_filter();
    });
    add(QKeySequence(Qt::Key_F5), [this] { state_.reload(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });
}

void main_window::show_files() {
    const std::string &dir = state_.data_dir();
    const QString data = dir.empty() ? tr("none") : home_relative(dir);
    set_label_text(files_, tr("Data directory: %1    Export script: %2")
                               .arg(data, home_relative(state_.reach().export_file)));
}

void main_window::show_message(const QString &text) {
    set_label_text(message_, text);
    message_->setVisible(!text.isEmpty());
}

void main_window::show_pending() {
    const size_t n = state_.pending_count();
    set_label_text(pending_label_, pending_text());
    apply_->setEnabled(n > 0 && state_.store_problem().isEmpty());
    discard_->setEnabled(n > 0);
}

bool main_window::confirm_discard() {
    if (state_.pending_count() == 0) return true;
    return QMessageBox::question(this, tr("Discard pending changes?"),
                                 tr("%1 will be lost.").arg(pending_text()),
                                 QMessageBox::Discard | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Discard;
}

QString main_window::pending_text() const {
    const size_t n = state_.pending_count();
    return n == 1 ? tr("1 pending change") : tr("%1 pending changes").arg(n);
}

void main_window::closeEvent(QCloseEvent *event) {
    if (confirm_discard())
        event->accept();
    else
        event->ignore();
}
