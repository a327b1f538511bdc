// The PATH page: the entries as the pending edits leave them, each edit
// checked by the library before it is kept.
#include <rapidjson/document.h>
#include <algorithm>
#include <optional>
#include <unordered_set>

#include <QFileInfo>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "library_text.hpp"
#include "main_window.hpp"
#include "path_entry_dialog.hpp"
#include "tarnwick_env.h"
#include "text.hpp"

void main_window::build_path_page(QWidget *page) {
    auto *layout = new QHBoxLayout(page);
    path_list_.create(page, layout, tr("PATH entries"), "path_entries", true);
    path_list_.on_move = [this](int from, int to) {
        const int last = static_cast<int>(path_now_.size()) - 1;
        if (from > last) return;  // a start-up file's entry stays where it is
        to = std::min(to, last);
        if (move_path_row(from, to)) path_list_.select(to);
    };
    auto *buttons = new QVBoxLayout;
    auto button = [&](const QString &text, auto fn) {
        auto *b = new QPushButton(text, page);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, fn);
    };
    button(tr("&Add..."), [this] { add_path_entry(); });
    button(tr("Re&move"), [this] { remove_selected_entry(); });
    button(tr("Move &up"), [this] { move_selected_entry(-1); });
    button(tr("Move do&wn"), [this] { move_selected_entry(+1); });
    button(tr("Cl&ean"), [this] { path_clean(); });
    buttons->addStretch();
    layout->addLayout(buttons);
}

namespace {

bool is_directory(const std::string &entry) {
    return !entry.empty() &&
           QFileInfo(QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size()))).isDir();
}

}  // namespace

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
    if (row < 0 || row >= static_cast<int>(path_now_.size()) || !remove_path_row(row)) return;
    path_list_.select(std::min(row, path_list_.model->rowCount() - 1));
}

void main_window::move_selected_entry(int step) {
    const int row = path_list_.current_row();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= static_cast<int>(path_now_.size())) return;
    if (move_path_row(row, to)) path_list_.select(to);
}

// The library's PATH edits name an entry, and act on its first occurrence
// (a removal on every one); a row that repeats an entry is edited as the
// whole PATH instead, so that the row the user chose is the one that goes.
bool main_window::remove_path_row(int row) {
    const std::string &entry = path_now_[static_cast<size_t>(row)];
    if (std::count(path_now_.begin(), path_now_.end(), entry) == 1) return path_remove(entry);
    std::vector<std::string> next = path_now_;
    next.erase(next.begin() + row);
    return set_variable("PATH", join_path(next));
}

bool main_window::move_path_row(int from, int to) {
    const std::string entry = path_now_[static_cast<size_t>(from)];
    const auto first = std::find(path_now_.begin(), path_now_.end(), entry) - path_now_.begin();
    if (first == from) return path_move(entry, to);
    std::vector<std::string> next = path_now_;
    next.erase(next.begin() + from);
    next.insert(next.begin() + to, entry);
    return set_variable("PATH", join_path(next));
}

void main_window::read_listed_path() {
    listed_path_.clear();
    rapidjson::Document d;
    d.Parse(listing_.c_str(), listing_.size());
    if (d.HasParseError() || !d.IsObject()) return;
    // The inherited entries stand together where the reference is; with no
    // PATH stored, every entry is one of them.
    inherited_path_.clear();
    bool block_ended = false;
    for (const auto &e : json_array(d, "path").GetArray()) {
        listed_path_.emplace_back(json_string(e, "entry"), json_string(e, "source"));
        const bool inherited = json_int(e, "inherited") != 0 && json_string(e, "source") == "path";
        if (inherited && !block_ended)
            inherited_path_.push_back(json_string(e, "entry"));
        else if (!inherited && !inherited_path_.empty())
            block_ended = true;
    }
}

std::vector<std::string> main_window::listed_path(const char *source) const {
    std::vector<std::string> out;
    for (const auto &[entry, from] : listed_path_)
        if (from == source) out.push_back(entry);
    return out;
}

void main_window::refresh_path() {
    const std::vector<std::string> stored = listed_path("path");
    const std::optional<std::vector<std::string>> pending = pending_.path(inherited_path_);
    path_now_ = pending ? *pending : stored;
    model_.set_pending(pending_.list(),
                       pending ? std::optional(join_path(*pending)) : std::nullopt);
    std::unordered_set<std::string> seen;
    std::vector<QString> lines;
    for (const std::string &entry : path_entries()) {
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
    for (const reach_loader &l : reach_.loaders)
        dropped.insert(l.path_dropped.begin(), l.path_dropped.end());
    for (const char *file : {"profile", "bashrc"})
        for (const std::string &entry : listed_path(file))
            lines.push_back(shown(entry) +
                            (dropped.count(entry) != 0
                                 ? tr("  (added by ~/.%1, then dropped by the script)")
                                 : tr("  (added by ~/.%1)"))
                                .arg(file));
    path_list_.show(lines);
}

bool main_window::push_path_edit(host_edit::op what, const std::string &entry, int index) {
    // The window's -1 is the end, where the library puts an entry given no
    // index.
    return pend({}, {host_edit::of_path(
                        what, entry, index >= 0 ? std::optional<int32_t>(index) : std::nullopt)});
}

bool main_window::path_add(const std::string &entry, int index) {
    return push_path_edit(host_edit::op::path_add, entry, index);
}

bool main_window::path_remove(const std::string &entry) {
    return push_path_edit(host_edit::op::path_del, entry, -1);
}

bool main_window::path_move(const std::string &entry, int index) {
    return push_path_edit(host_edit::op::path_move, entry, index);
}

bool main_window::path_clean() {
    // The library cleans, as it does for the tool; the page cleans every
    // entry it shows, so the inherited ones too.  A clean that removes
    // nothing does not wait for Apply.
    return pend({}, {host_edit::path_clean(true)});
}
