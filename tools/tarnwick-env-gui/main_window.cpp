// The main window: the scope switch, the pages, the message bar and the bar
// of pending edits.  It calls the library only through its public header,
// as any host would.
#include "main_window.hpp"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <cstring>

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "library_text.hpp"
#include "tarnwick_env.h"

main_window::main_window(const char *scope, QWidget *parent) : QMainWindow(parent) {
    setWindowTitle(tr("Environment Variables"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);

    auto *scope_row = new QHBoxLayout;
    auto *scope_label = new QLabel(tr("&Scope"), central);
    scope_box_ = new QComboBox(central);
    scope_box_->addItems({tr("User"), tr("System")});
    scope_box_->setCurrentIndex(std::strcmp(scope, "system") == 0 ? 1 : 0);
    scope_box_->setAccessibleName(tr("Scope"));
    scope_label->setBuddy(scope_box_);
    scope_row->addWidget(scope_label);
    scope_row->addWidget(scope_box_);
    scope_row->addStretch();
    layout->addLayout(scope_row);

    message_ = new QLabel(central);
    message_->setWordWrap(true);
    message_->setAccessibleName(tr("Message"));
    message_->hide();
    layout->addWidget(message_);

    auto *pages = new QTabWidget(central);
    pages_ = pages;
    auto *variables = new QWidget(pages);
    build_variables_page(variables);
    pages->addTab(variables, tr("&Variables"));
    auto *path = new QWidget(pages);
    build_path_page(path);
    pages->addTab(path, tr("&PATH"));
    auto *backups = new QWidget(pages);
    build_backups_page(backups);
    pages->addTab(backups, tr("&Backups"));
    for (int i = 0; i < pages->count(); ++i) {
        auto *s = new QShortcut(QKeySequence(Qt::CTRL | (Qt::Key_1 + i)), this);
        connect(s, &QShortcut::activated, pages, [pages, i] {
            pages->setCurrentIndex(i);
            // The keys go on to the page's list, as if it had been clicked.
            if (QWidget *first = pages->currentWidget()->findChild<QAbstractItemView *>())
                first->setFocus();
        });
    }
    layout->addWidget(pages, 1);

    auto *bar = new QHBoxLayout;
    pending_label_ = new QLabel(central);
    apply_ = new QPushButton(tr("Apply"), central);
    apply_->setShortcut(QKeySequence::Save);
    discard_ = new QPushButton(tr("&Discard"), central);
    bar->addWidget(pending_label_, 1);
    bar->addWidget(discard_);
    bar->addWidget(apply_);
    layout->addLayout(bar);
    setCentralWidget(central);
    resize(900, 560);  // room for a value beside its name on first start

    auto *review = new QPushButton(tr("&Review"), central);
    bar->insertWidget(1, review);
    connect(review, &QPushButton::clicked, this,
            [this] { QMessageBox::information(this, tr("Review"), review_text()); });
    add_shortcuts();
    connect(apply_, &QPushButton::clicked, this, [this] { apply(); });
    connect(discard_, &QPushButton::clicked, this, [this] { discard(); });
    connect(scope_box_, &QComboBox::currentIndexChanged, this, [this] {
        pending_.clear();
        pending_changed();
        reload();
    });
    reload();
    pending_changed();
}

void main_window::add_shortcuts() {
    auto add = [this](QKeySequence keys, QWidget *on, auto fn) {
        auto *s = new QShortcut(keys, on);
        s->setContext(on == this ? Qt::WindowShortcut : Qt::WidgetShortcut);
        connect(s, &QShortcut::activated, this, fn);
    };
    // Ctrl+N adds to the page in view: a variable, or a PATH entry.
    add(QKeySequence::New, this, [this] {
        if (pages_->currentIndex() == path_page)
            add_path_entry();
        else
            new_variable();
    });
    add(QKeySequence::Find, this, [this] { filter_->setFocus(); });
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
    if (pending_.empty()) return tr("No changes.");
    char *text = env_apply_preview(scope(), changes_json().c_str());
    if (text == nullptr) return QString::fromUtf8(env_last_error());
    return change_lines(take(text));
}

const char *main_window::scope() const {
    return scope_box_->currentIndex() == 1 ? "system" : "user";
}

void main_window::reload() {
    char *listing = env_list(scope());
    if (listing == nullptr) {
        show_message(QString::fromUtf8(env_last_error()));
        return;
    }
    // A store that cannot be read still gives a listing, with its message.
    const QString problem = QString::fromUtf8(env_last_error());
    const std::string text = take(listing);
    listing_ = text;
    model_.load_listing(text);
    refresh_backups();
    model_.set_pending(pending_);
    show_message(problem);
}

void main_window::drop_pending(const std::string &name) {
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (env_name_casecmp(it->name.c_str(), name.c_str()) == 0)
            it = pending_.erase(it);
        else
            ++it;
    }
}

void main_window::set_variable(const std::string &name, const std::string &value) {
    drop_pending(name);
    pending_edit e;
    e.name = name;
    e.value = value;
    pending_.push_back(e);
    pending_changed();
}

void main_window::delete_variable(const std::string &name) {
    drop_pending(name);
    pending_edit e;
    e.what = pending_edit::kind::del;
    e.name = name;
    e.del = true;
    pending_.push_back(e);
    pending_changed();
}

std::string main_window::changes_json() const {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> w(out);
    w.StartArray();
    auto text = [&w](const char *key, const std::string &s) {
        w.Key(key);
        w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    };
    static const char *const k_ops[] = {"set", "del", "path_add", "path_del", "path_move"};
    for (const pending_edit &e : pending_) {
        w.StartObject();
        w.Key("op");
        w.String(k_ops[static_cast<int>(e.what)]);
        if (e.what == pending_edit::kind::set || e.what == pending_edit::kind::del) {
            text("name", e.name);
            if (e.what == pending_edit::kind::set) text("value", e.value);
        } else {
            text("entry", e.entry);
            if (e.what != pending_edit::kind::path_del && e.index >= 0) {
                w.Key("index");
                w.Int(e.index);
            }
        }
        w.EndObject();
    }
    w.EndArray();
    return std::string(out.GetString(), out.GetSize());
}

bool main_window::apply() {
    if (pending_.empty()) return true;
    if (env_apply(scope(), changes_json().c_str()) != 1) {
        show_message(QString::fromUtf8(env_last_error()));
        return false;
    }
    pending_.clear();
    pending_changed();
    show_message({});
    reload();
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
    message_->setText(text);
    message_->setVisible(!text.isEmpty());
}

void main_window::pending_changed() {
    model_.set_pending(pending_);
    refresh_path();
    const int n = static_cast<int>(pending_.size());
    pending_label_->setText(n == 1 ? tr("1 pending change") : tr("%1 pending changes").arg(n));
    apply_->setEnabled(n > 0);
    discard_->setEnabled(n > 0);
}
