// The main window: the scope switch, the Variables page with its filter,
// the message bar and the bar of pending edits.  It calls the library only
// through its public header, as any host would.
#include "main_window.hpp"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <algorithm>
#include <cstring>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "tarnwick_env.h"
#include "text.hpp"
#include "path_entry_dialog.hpp"
#include "variable_dialog.hpp"

namespace {

// A library text, released.
std::string take(char *text) {
    std::string s = text != nullptr ? text : "";
    env_free_string(text);
    return s;
}

// Filters on the name and value, and on "stored only".
class variables_filter : public QSortFilterProxyModel {
public:
    bool stored_only = false;
    using QSortFilterProxyModel::invalidateFilter;

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override {
        const auto *m = static_cast<const variables_model *>(sourceModel());
        if (stored_only && !m->stored_at(row)) return false;
        const QRegularExpression &re = filterRegularExpression();
        if (re.pattern().isEmpty()) return true;
        for (int c : {variables_model::name_col, variables_model::value_col})
            if (m->index(row, c, parent).data().toString().contains(re)) return true;
        return false;
    }
};

// The "changes" of a preview or a backup diff, one line each: "+ NAME=NEW",
// "~ NAME=NEW (was OLD)", "- NAME (was OLD)"; "No changes." for none.
QString change_lines(const std::string &document) {
    rapidjson::Document d;
    d.Parse(document.c_str(), document.size());
    if (d.HasParseError() || !d.IsObject() || !d.HasMember("changes")) return {};
    auto str = [](const rapidjson::Value &v) {
        return v.IsString() ? shown(std::string(v.GetString(), v.GetStringLength())) : QString();
    };
    QStringList lines;
    for (const auto &c : d["changes"].GetArray()) {
        const std::string change = c["change"].GetString();
        const QString name = str(c["name"]);
        if (change == "added")
            lines << "+ " + name + "=" + str(c["new"]);
        else if (change == "changed")
            lines << "~ " + name + "=" + str(c["new"]) + " (was " + str(c["old"]) + ")";
        else
            lines << "- " + name + " (was " + str(c["old"]) + ")";
    }
    return lines.isEmpty() ? QObject::tr("No changes.") : lines.join('\n');
}

}  // namespace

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

void main_window::build_variables_page(QWidget *page) {
    auto *layout = new QVBoxLayout(page);
    auto *filters = new QHBoxLayout;
    filter_ = new QLineEdit(page);
    filter_->setPlaceholderText(tr("Filter"));
    filter_->setAccessibleName(tr("Filter"));
    stored_only_ = new QCheckBox(tr("Stored only"), page);
    filters->addWidget(filter_, 1);
    filters->addWidget(stored_only_);
    layout->addLayout(filters);

    auto *proxy = new variables_filter;
    proxy->setParent(page);
    proxy->setSourceModel(&model_);
    proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy_ = proxy;
    table_ = new QTableView(page);
    table_->setModel(proxy_);
    table_->setAccessibleName(tr("Variables"));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One line a row, whatever a value holds; the value takes the room.
    table_->setWordWrap(false);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setSectionResizeMode(variables_model::value_col,
                                                     QHeaderView::Stretch);
    layout->addWidget(table_, 1);

    connect(filter_, &QLineEdit::textChanged, this, [proxy](const QString &text) {
        proxy->setFilterRegularExpression(QRegularExpression(
            QRegularExpression::escape(text), QRegularExpression::CaseInsensitiveOption));
    });
    connect(stored_only_, &QCheckBox::toggled, this, [proxy](bool on) {
        proxy->stored_only = on;
        proxy->invalidateFilter();
    });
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
    if (watched == path_list_.view) return path_key(key) || QMainWindow::eventFilter(watched, event);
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

int main_window::selected_row() const {
    const QModelIndex current = table_->currentIndex();
    return current.isValid() ? proxy_->mapToSource(current).row() : -1;
}

void main_window::new_variable() {
    variable_dialog dialog({}, {}, this);
    if (dialog.exec() == QDialog::Accepted && !dialog.name().empty())
        set_variable(dialog.name(), dialog.value());
}

void main_window::edit_selected() {
    const int row = selected_row();
    if (row < 0) return;
    variable_dialog dialog(model_.name_at(row), model_.value_at(row), this);
    if (dialog.exec() != QDialog::Accepted || dialog.name().empty()) return;
    if (env_name_casecmp(dialog.name().c_str(), model_.name_at(row).c_str()) != 0)
        delete_variable(model_.name_at(row));  // renamed: the old name goes
    set_variable(dialog.name(), dialog.value());
}

void main_window::delete_selected() {
    const int row = selected_row();
    if (row >= 0) delete_variable(model_.name_at(row));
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

// ---- The PATH page ----------------------------------------------------------

namespace {

std::vector<std::string> split_path(const std::string &value) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t colon; (colon = value.find(':', start)) != std::string::npos; start = colon + 1)
        out.push_back(value.substr(start, colon - start));
    out.push_back(value.substr(start));
    return out;
}

}  // namespace

void line_list::create(QWidget *page, QHBoxLayout *layout, const QString &name) {
    model = new QStandardItemModel(page);
    view = new QListView(page);
    view->setModel(model);
    view->setAccessibleName(name);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(view, 1);
}

void line_list::show(const std::vector<QString> &lines) {
    if (model == nullptr) return;
    model->clear();
    for (const QString &line : lines) model->appendRow(new QStandardItem(line));
}

int line_list::current_row() const {
    return view != nullptr ? view->currentIndex().row() : -1;
}

void line_list::select(int row) {
    if (view != nullptr && row >= 0) view->setCurrentIndex(model->index(row, 0));
}

void main_window::build_path_page(QWidget *page) {
    auto *layout = new QHBoxLayout(page);
    path_list_.create(page, layout, tr("PATH entries"));
    auto *buttons = new QVBoxLayout;
    auto button = [&](const QString &text, auto fn) {
        auto *b = new QPushButton(text, page);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, fn);
    };
    button(tr("Add..."), [this] { add_path_entry(); });
    button(tr("Remove"), [this] { remove_selected_entry(); });
    button(tr("Move up"), [this] { move_selected_entry(-1); });
    button(tr("Move down"), [this] { move_selected_entry(+1); });
    button(tr("Clean"), [this] { path_clean(); });
    buttons->addStretch();
    layout->addLayout(buttons);
}

bool main_window::path_key(const QKeyEvent *key) {
    const bool alt = key->modifiers() == Qt::AltModifier;
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier)
        remove_selected_entry();
    else if (alt && key->key() == Qt::Key_Up)
        move_selected_entry(-1);
    else if (alt && key->key() == Qt::Key_Down)
        move_selected_entry(+1);
    else
        return false;
    return true;
}

void main_window::add_path_entry() {
    path_entry_dialog dialog(static_cast<int>(path_entries().size()), this);
    if (dialog.exec() == QDialog::Accepted && !dialog.entry().empty())
        path_add(dialog.entry(), dialog.index());
}

void main_window::remove_selected_entry() {
    const int row = path_list_.current_row();
    const std::string entry = selected_entry();
    if (row < 0 || !path_remove(entry)) return;
    path_list_.select(std::min(row, path_list_.model->rowCount() - 1));
}

void main_window::move_selected_entry(int step) {
    const int row = path_list_.current_row();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= static_cast<int>(path_entries().size())) return;
    if (path_move(selected_entry(), to)) path_list_.select(to);
}

std::string main_window::selected_entry() const {
    const int row = path_list_.current_row();
    const std::vector<std::string> entries = path_entries();
    return row >= 0 && row < static_cast<int>(entries.size()) ? entries[static_cast<size_t>(row)]
                                                              : std::string();
}

std::vector<std::string> main_window::path_entries() const {
    // With pending edits of PATH, the PATH the library says they leave; a
    // preview loads the whole store, so other edits do not ask for one.
    const bool touches_path =
        std::any_of(pending_.begin(), pending_.end(), [](const pending_edit &e) {
            return (e.what != pending_edit::kind::set && e.what != pending_edit::kind::del) ||
                   env_name_casecmp(e.name.c_str(), "PATH") == 0;
        });
    if (touches_path) {
        char *text = env_apply_preview(scope(), changes_json().c_str());
        if (text != nullptr) {
            rapidjson::Document d;
            const std::string preview = take(text);
            d.Parse(preview.c_str(), preview.size());
            for (const auto &c : d["changes"].GetArray())
                if (env_name_casecmp(c["name"].GetString(), "PATH") == 0 && c["new"].IsString())
                    return split_path(
                        std::string(c["new"].GetString(), c["new"].GetStringLength()));
        }
    }
    std::vector<std::string> out;
    rapidjson::Document d;
    d.Parse(listing_.c_str(), listing_.size());
    if (d.HasParseError() || !d.IsObject() || !d.HasMember("path")) return out;
    for (const auto &e : d["path"].GetArray())
        if (std::string(e["source"].GetString()) == "path")
            out.emplace_back(e["entry"].GetString(), e["entry"].GetStringLength());
    return out;
}

void main_window::refresh_path() {
    std::vector<std::string> seen;
    std::vector<QString> lines;
    for (const std::string &entry : path_entries()) {
        QString text = shown(entry);
        if (entry.empty() || !QFileInfo(QString::fromStdString(entry)).isDir())
            text += tr("  (missing)");
        else if (std::find(seen.begin(), seen.end(), entry) != seen.end())
            text += tr("  (repeat)");
        seen.push_back(entry);
        lines.push_back(text);
    }
    path_list_.show(lines);
}

bool main_window::push_checked(const pending_edit &e) {
    pending_.push_back(e);
    char *text = env_apply_preview(scope(), changes_json().c_str());
    if (text == nullptr) {
        pending_.pop_back();
        show_message(QString::fromUtf8(env_last_error()));
        return false;
    }
    env_free_string(text);
    show_message({});
    pending_changed();
    return true;
}

bool main_window::push_path_edit(pending_edit::kind what, const std::string &entry, int index) {
    pending_edit e;
    e.what = what;
    e.entry = entry;
    e.index = index;
    return push_checked(e);
}

bool main_window::path_add(const std::string &entry, int index) {
    return push_path_edit(pending_edit::kind::path_add, entry, index);
}

bool main_window::path_remove(const std::string &entry) {
    return push_path_edit(pending_edit::kind::path_del, entry, -1);
}

bool main_window::path_move(const std::string &entry, int index) {
    return push_path_edit(pending_edit::kind::path_move, entry, index);
}

bool main_window::path_clean() {
    const std::vector<std::string> entries = path_entries();
    std::vector<std::string> kept;
    for (const std::string &entry : entries) {
        const bool missing = entry.empty() || !QFileInfo(QString::fromStdString(entry)).isDir();
        if (!missing && std::find(kept.begin(), kept.end(), entry) == kept.end())
            kept.push_back(entry);
    }
    if (kept.size() == entries.size()) return true;
    std::string joined;
    for (size_t i = 0; i < kept.size(); ++i) joined += (i ? ":" : "") + kept[i];
    pending_edit e;
    e.name = "PATH";
    e.value = joined;
    return push_checked(e);
}

// ---- The Backups page ---------------------------------------------------------

void main_window::build_backups_page(QWidget *page) {
    auto *layout = new QHBoxLayout(page);
    backups_list_.create(page, layout, tr("Backups"));
    auto *side = new QVBoxLayout;
    backup_diff_ = new QLabel(page);
    backup_diff_->setAccessibleName(tr("What a restore would change"));
    backup_diff_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    backup_diff_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    side->addWidget(backup_diff_, 1);
    auto *restore = new QPushButton(tr("Restore..."), page);
    side->addWidget(restore);
    layout->addLayout(side, 1);
    connect(backups_list_.view, &QListView::clicked, this, [this](const QModelIndex &index) {
        backup_diff_->setText(backup_diff_text(static_cast<size_t>(index.row())));
    });
    connect(restore, &QPushButton::clicked, this, [this] {
        const int row = backups_list_.current_row();
        if (row >= 0) restore_backup(static_cast<size_t>(row));
    });
}

void main_window::refresh_backups() {
    backup_paths_.clear();
    backup_lines_.clear();
    const std::string listing = take(env_backups());
    rapidjson::Document d;
    d.Parse(listing.c_str(), listing.size());
    if (!d.HasParseError() && d.IsArray()) {
        for (const auto &b : d.GetArray()) {
            const std::string path(b["path"].GetString(), b["path"].GetStringLength());
            // The scope and the number of variables, from the file itself.
            QFile file(QString::fromStdString(path));
            rapidjson::Document backup;
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray text = file.readAll();
                backup.Parse(text.constData(), static_cast<size_t>(text.size()));
            }
            const bool whole = !backup.HasParseError() && backup.IsObject();
            const QString scope = whole && backup.HasMember("scope") && backup["scope"].IsString()
                                      ? backup["scope"].GetString()
                                      : QString("?");
            const int vars = whole && backup.HasMember("vars") && backup["vars"].IsArray()
                                 ? static_cast<int>(backup["vars"].Size())
                                 : 0;
            backup_paths_.push_back(path);
            backup_lines_.push_back(tr("%1  %2  %3 variables")
                                        .arg(QString::fromUtf8(b["ts"].GetString()), scope)
                                        .arg(vars));
        }
    }
    backups_list_.show(backup_lines_);
}

QString main_window::backup_line(size_t i) const {
    return i < backup_lines_.size() ? backup_lines_[i] : QString();
}

QString main_window::backup_diff_text(size_t i) const {
    if (i >= backup_paths_.size()) return {};
    char *diff = env_backup_diff(backup_paths_[i].c_str());
    if (diff == nullptr) return QString::fromUtf8(env_last_error());
    return change_lines(take(diff));
}

bool main_window::restore_backup(size_t i, bool confirm) {
    if (i >= backup_paths_.size()) return false;
    const QString changes = backup_diff_text(i);
    if (confirm && QMessageBox::question(this, tr("Restore"),
                                         tr("Restore this backup into the user store?\n\n") +
                                             changes) != QMessageBox::Yes)
        return false;
    if (env_restore(backup_paths_[i].c_str()) != 1) {
        show_message(QString::fromUtf8(env_last_error()));
        return false;
    }
    show_message({});
    reload();
    return true;
}
