// The PATH page: the entries as the pending edits leave them, each edit
// checked by the library before it is kept.
#include "path_page.hpp"

#include <algorithm>
#include <unordered_set>

#include <QFileInfo>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "library_text.hpp"
#include "path_entry_dialog.hpp"
#include "scope_state.hpp"
#include "text.hpp"

path_page::path_page(scope_state &state, QWidget *parent) : QWidget(parent), state_(state) {
    auto *layout = new QHBoxLayout(this);
    list_.create(this, layout, tr("PATH entries"), "path_entries", true);
    list_.on_move = [this](int from, int to) {
        const int last = static_cast<int>(state_.path_entries().size()) - 1;
        if (from > last) return;  // a start-up file's entry stays where it is
        to = std::min(to, last);
        if (move_row(from, to)) list_.select(to);
    };
    auto *buttons = new QVBoxLayout;
    auto button = [&](const QString &text, auto fn) {
        auto *b = new QPushButton(text, this);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, fn);
    };
    button(tr("&Add..."), [this] { add_entry(); });
    button(tr("Re&move"), [this] { remove_current(); });
    button(tr("Move &up"), [this] { move_current(-1); });
    button(tr("Move do&wn"), [this] { move_current(+1); });
    button(tr("Cl&ean"), [this] { state_.path_clean(); });
    buttons->addStretch();
    layout->addLayout(buttons);
    // The row keys act where the list has the focus: an event filter sees
    // them before the view's own handling.
    list_.view->installEventFilter(this);
    // A reload ends with pending_changed too: the edits were checked again.
    connect(&state_, &scope_state::pending_changed, this, &path_page::refresh);
    refresh();
}

namespace {

bool is_directory(const std::string &entry) {
    return !entry.empty() &&
           QFileInfo(QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size()))).isDir();
}

}  // namespace

bool path_page::eventFilter(QObject *watched, QEvent *event) {
    if (watched == list_.view && event->type() == QEvent::KeyPress &&
        path_key(static_cast<QKeyEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool path_page::path_key(const QKeyEvent *key) {
    const bool alt = key->modifiers() == Qt::AltModifier;
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier)
        remove_current();
    else if (alt && key->key() == Qt::Key_Up)
        move_current(-1);
    else if (alt && key->key() == Qt::Key_Down)
        move_current(+1);
    else
        return false;
    return true;
}

void path_page::add_entry() {
    path_entry_dialog dialog(static_cast<int>(state_.path_entries().size()), this);
    if (dialog.exec() == QDialog::Accepted && !dialog.entry().empty())
        state_.path_add(dialog.entry(), dialog.index());
}

void path_page::remove_current() {
    const int row = list_.current_row();
    if (row < 0 || row >= static_cast<int>(state_.path_entries().size()) || !remove_row(row))
        return;
    list_.select(std::min(row, list_.model->rowCount() - 1));
}

void path_page::move_current(int step) {
    const int row = list_.current_row();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= static_cast<int>(state_.path_entries().size())) return;
    if (move_row(row, to)) list_.select(to);
}

// The library's PATH edits name an entry, and act on its first occurrence
// (a removal on every one); a row that repeats an entry is edited as the
// whole PATH instead, so that the row the user chose is the one that goes.
bool path_page::remove_row(int row) {
    std::vector<std::string> next = state_.path_entries();
    const std::string entry = next[static_cast<size_t>(row)];
    if (std::count(next.begin(), next.end(), entry) == 1) return state_.path_remove(entry);
    next.erase(next.begin() + row);
    return state_.set_variable("PATH", join_path(next));
}

bool path_page::move_row(int from, int to) {
    std::vector<std::string> next = state_.path_entries();
    const std::string entry = next[static_cast<size_t>(from)];
    const auto first = std::find(next.begin(), next.end(), entry) - next.begin();
    if (first == from) return state_.path_move(entry, to);
    next.erase(next.begin() + from);
    next.insert(next.begin() + to, entry);
    return state_.set_variable("PATH", join_path(next));
}

void path_page::refresh() {
    const std::vector<std::string> stored = state_.listed_path("path");
    std::unordered_set<std::string> seen;
    std::vector<QString> lines;
    for (const std::string &entry : state_.path_entries()) {
        QString text = shown(entry);
        if (!is_directory(entry))
            text += tr("  (missing)");
        else if (!seen.insert(entry).second)
            text += tr("  (repeat)");
        if (lines.size() >= stored.size() || stored[lines.size()] != entry)
            text += tr("  (pending)");
        lines.push_back(text);
    }
    // What the start-up files add to PATH; shown, not edited here.  One that
    // a loader adds before it loads the script is lost again: the script
    // sets PATH whole.
    std::unordered_set<std::string> dropped;
    for (const reach_loader &l : state_.reach().loaders)
        dropped.insert(l.path_dropped.begin(), l.path_dropped.end());
    for (const char *file : {"profile", "bashrc"})
        for (const std::string &entry : state_.listed_path(file))
            lines.push_back(shown(entry) +
                            (dropped.count(entry) != 0
                                 ? tr("  (added by ~/.%1, then dropped by the script)")
                                 : tr("  (added by ~/.%1)"))
                                .arg(file));
    list_.show(lines);
}
