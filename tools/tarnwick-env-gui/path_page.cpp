// The PATH page: the entries as the pending edits leave them, each edit
// checked by the library before it is kept.
#include "path_page.hpp"

#include <algorithm>
#include <unordered_set>

#include <QAction>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "help_action.hpp"
#include "library_text.hpp"
#include "path_entry_dialog.hpp"
#include "path_text_dialog.hpp"
#include "scope_state.hpp"
#include "text.hpp"

path_page::path_page(scope_state &state, QWidget *parent) : QWidget(parent), state_(state) {
    auto *layout = new QHBoxLayout(this);
    list_.create(this, layout, tr("PATH entries"), "path_entries", true);
    list_.on_move = [this](int from, int to) {
        const int n = static_cast<int>(state_.path_entries().size());
        if (from < 0 || from >= static_cast<int>(rows_.size()) || rows_[from].index < 0 || n == 0)
            return;  // a start-up file's entry stays where it is
        // The place among the PATH entries of the row it was dropped on.
        int place = n - 1;
        if (to < static_cast<int>(rows_.size()) && rows_[to].index >= 0)
            place = rows_[to].index;
        else if (to < static_cast<int>(rows_.size()) && to <= row_of_index(0))
            place = 0;
        if (move_row(rows_[from].index, place)) select_index(place);
    };
    // Each action with its help; the buttons beside the list and the list's
    // context menu run them.  The text after a tab shows the key the list
    // takes for it, without making it a shortcut the window could clash with.
    auto action = [this](const QString &text, const QString &help, auto fn) {
        return help_action(this, text, help, fn);
    };
    new_ = action(tr("&Add...\tCtrl+N"), tr("Add a folder to PATH at the place you choose"),
                  [this] { add_entry(); });
    edit_ = action(tr("&Edit...\tF2"), tr("Change the selected entry or its place in PATH"),
                   [this] { edit_current(); });
    edit_text_ = action(tr("Edit as &Text..."), tr("Edit the whole PATH as text, one entry a line"),
                        [this] { edit_as_text(); });
    delete_ = action(tr("Re&move\tDel"), tr("Remove the selected entry from PATH"),
                     [this] { remove_current(); });
    up_ = action(tr("Move &Up\tAlt+Up"), tr("Move the selected entry one place earlier in PATH"),
                 [this] { move_current(-1); });
    down_ =
        action(tr("Move Do&wn\tAlt+Down"), tr("Move the selected entry one place later in PATH"),
               [this] { move_current(+1); });
    clean_ = action(tr("Cl&ean"),
                    tr("Remove the entries that are no existing folder and every later repeat"),
                    [this] { clean(); });
    list_.view->setContextMenuPolicy(Qt::ActionsContextMenu);
    list_.view->addActions({new_, edit_, edit_text_, delete_, up_, down_, clean_});
    auto *buttons = new QVBoxLayout;
    auto button = [&](const QString &text, QAction *a) {
        auto *b = new QPushButton(text, this);
        b->setAccessibleName(QString(text).remove('&').remove("..."));
        set_help(b, a->toolTip());
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
    };
    button(tr("&Add..."), new_);
    button(tr("Ed&it..."), edit_);
    button(tr("Edit as &Text..."), edit_text_);
    button(tr("Re&move"), delete_);
    button(tr("Move &up"), up_);
    button(tr("Move do&wn"), down_);
    button(tr("C&lean"), clean_);
    buttons->addStretch();
    layout->addLayout(buttons);
    set_help(list_.view, tr("The folders searched for programs, first to last; Delete removes, "
                            "F2 edits, Alt+Up and Alt+Down move the selected one"));
    connect(list_.view, &QListView::doubleClicked, this, [this] { edit_current(); });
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
    const bool plain = key->modifiers() == Qt::NoModifier;
    if (key->key() == Qt::Key_Delete && plain)
        remove_current();
    else if (key->key() == Qt::Key_F2 && plain)
        edit_current();
    else if (alt && key->key() == Qt::Key_Up)
        move_current(-1);
    else if (alt && key->key() == Qt::Key_Down)
        move_current(+1);
    else
        return false;
    return true;
}

int path_page::current_index() const {
    const int row = list_.current_row();
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[row].index : -1;
}

int path_page::row_of_index(int index) const {
    for (size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].index == index) return static_cast<int>(r);
    return -1;
}

void path_page::select_index(int index) {
    list_.select(row_of_index(index));
}

path_page::whole_path_question path_page::question_for(int index, const QString &verb) {
    const auto &entries = state_.path_entries();
    const auto &inherited = state_.path_inherited();
    if (index < 0 || index >= static_cast<int>(entries.size()) ||
        !inherited[static_cast<size_t>(index)])
        return question_for_entries();
    const QString entry = shown(entries[static_cast<size_t>(index)]);
    if (verb == "remove")
        return {tr("Remove %1 from PATH?").arg(entry),
                tr("%1 comes from the environment this window was started in. Removing it "
                   "stores the whole PATH, so later changes to the system's PATH no longer "
                   "reach it.")
                    .arg(entry),
                tr("&Remove")};
    if (verb == "move")
        return {tr("Move %1?").arg(entry),
                tr("%1 comes from the environment this window was started in. Moving it stores "
                   "the whole PATH, so later changes to the system's PATH no longer reach it.")
                    .arg(entry),
                tr("&Move")};
    return {tr("Change %1?").arg(entry),
            tr("%1 comes from the environment this window was started in. Changing it stores "
               "the whole PATH, so later changes to the system's PATH no longer reach it.")
                .arg(entry),
            tr("&Change")};
}

path_page::whole_path_question path_page::question_for_entries() {
    const auto &inherited = state_.inherited_path();
    const QString first = inherited.empty() ? QString() : shown(inherited.front());
    return {tr("Store the whole PATH?"),
            tr("%1 and the entries beside it come from the environment this window was started "
               "in. This edit changes them, which stores the whole PATH, so later changes to "
               "the system's PATH no longer reach them.")
                .arg(first),
            tr("&Store Whole PATH")};
}

path_page::outcome path_page::pend(const std::vector<host_edit> &edits,
                                   const whole_path_question &ask) {
    if (state_.path_stores_whole(edits)) {
        // Yes goes ahead under the edit's own verb; Cancel, the default,
        // leaves PATH as it was.
        QMessageBox box(QMessageBox::Warning, tr("Store the Whole PATH"), ask.question,
                        QMessageBox::Yes | QMessageBox::Cancel, this);
        box.setInformativeText(ask.why);
        box.button(QMessageBox::Yes)->setText(ask.go);
        set_help(box.button(QMessageBox::Yes), ask.why);
        set_help(box.button(QMessageBox::Cancel), tr("Leave PATH as it is"));
        box.setDefaultButton(QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        if (box.exec() != QMessageBox::Yes) return outcome::cancelled;
    }
    // A PATH set whole replaces an earlier one, as a variable's set does.
    const bool kept = edits.size() == 1 && edits[0].kind == host_edit::op::set
                          ? state_.set_variable(edits[0].name, edits[0].value)
                          : state_.path_edits(edits);
    return kept ? outcome::kept : outcome::refused;
}

void path_page::explain_startup_entry(const row &r, bool removing) {
    const QString entry = shown(r.entry);
    const QString title = removing ? tr("Remove PATH Entry") : tr("Edit PATH Entry");
    // ~/.profile is read at login; ~/.bashrc by every interactive bash,
    // and at login only through a ~/.profile that sources it.
    if (r.file == "bashrc") {
        QMessageBox::information(
            this, title,
            removing ? tr("%1 comes from ~/.bashrc, which interactive bash reads (at login only "
                          "when ~/.profile sources it). It cannot be removed here: take it out "
                          "of ~/.bashrc, and it is gone from the next bash started.")
                           .arg(entry)
                     : tr("%1 comes from ~/.bashrc, which interactive bash reads (at login only "
                          "when ~/.profile sources it). It cannot be edited here: change it in "
                          "~/.bashrc, and the change takes effect in the next bash started.")
                           .arg(entry));
        return;
    }
    const QString file = QString("~/.%1").arg(QString::fromStdString(r.file));
    QMessageBox::information(
        this, title,
        removing ? tr("%1 comes from %2, which adds it to PATH at login. It cannot be removed "
                      "here: take it out of %2, and it is gone from the next login on.")
                       .arg(entry, file)
                 : tr("%1 comes from %2, which adds it to PATH at login. It cannot be edited "
                      "here: change it in %2, and the change takes effect at the next login.")
                       .arg(entry, file));
}

void path_page::add_entry() {
    const int n = static_cast<int>(state_.path_entries().size());
    path_entry_dialog dialog(n, this);
    // Between the first inherited entry and the last, an entry added
    // splits them, and PATH is stored whole: said before a place is chosen.
    {
        const std::vector<bool> &inherited = state_.path_inherited();
        const auto first = std::find(inherited.begin(), inherited.end(), true);
        if (first != inherited.end()) {
            const auto last = std::find(inherited.rbegin(), inherited.rend(), true);
            const int a = static_cast<int>(first - inherited.begin());
            const int b = static_cast<int>(inherited.rend() - last) - 1;
            dialog.set_inherited_places(a + 2, b + 1);
        }
    }
    // The edit pends from the dialog's check, so that a refusal keeps the
    // dialog open with the library's message and the text typed.
    dialog.set_check([this](const std::string &entry, int index) {
        // Only a place among the inherited entries stores the whole PATH.
        switch (pend({host_edit::of_path(host_edit::op::path_add, entry, index)},
                     question_for_entries())) {
            case outcome::kept:
                return QString();
            case outcome::cancelled:
                return tr(
                    "Not added: a place before or after the inherited entries keeps "
                    "them inherited.");
            case outcome::refused:
                break;
        }
        return state_.message();
    });
    if (dialog.exec() == QDialog::Accepted) select_index(std::min(dialog.index(), n));
}

void path_page::edit_current() {
    const int row = list_.current_row();
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    if (rows_[row].index < 0) {
        explain_startup_entry(rows_[row], false);
        return;
    }
    const int from = rows_[row].index;
    const std::vector<std::string> entries = state_.path_entries();
    const std::string old = entries[static_cast<size_t>(from)];
    const int n = static_cast<int>(entries.size());
    path_entry_dialog dialog(n, old, from, this);
    dialog.set_check([this, entries, old, from](const std::string &entry, int to) {
        if (entry == old && to == from) return QString();  // nothing to change
        std::vector<host_edit> edits;
        if (std::count(entries.begin(), entries.end(), old) == 1) {
            // The library's edits name an entry: the old one goes, the new
            // one comes at the place chosen, as one pending edit.
            if (entry == old)
                edits = {host_edit::of_path(host_edit::op::path_move, old, to)};
            else
                edits = {host_edit::of_path(host_edit::op::path_del, old),
                         host_edit::of_path(host_edit::op::path_add, entry, to)};
        } else {
            // A repeated entry: its row alone changes, PATH set whole.
            std::vector<std::string> next = entries;
            next.erase(next.begin() + from);
            next.insert(next.begin() + to, entry);
            edits = {
                host_edit::of_variable(host_edit::op::set, "PATH", state_.path_value_of(next))};
        }
        switch (pend(edits, question_for(from, "change"))) {
            case outcome::kept:
                return QString();
            case outcome::cancelled:
                return tr("Not changed: the entry is one of the inherited PATH.");
            case outcome::refused:
                break;
        }
        return state_.message();
    });
    if (dialog.exec() == QDialog::Accepted) select_index(dialog.index());
}

void path_page::edit_as_text() {
    const std::vector<std::string> entries = state_.path_entries();
    path_text_dialog dialog(entries, this);
    dialog.set_check([this, entries](const std::vector<std::string> &edited) {
        if (edited == entries) return QString();
        const host_edit set =
            host_edit::of_variable(host_edit::op::set, "PATH", state_.path_value_of(edited));
        switch (pend({set}, question_for_entries())) {
            case outcome::kept:
                return QString();
            case outcome::cancelled:
                return tr(
                    "Not changed: keep the inherited entries whole and in order to keep "
                    "them inherited.");
            case outcome::refused:
                break;
        }
        return state_.message();
    });
    dialog.exec();
}

void path_page::clean() {
    pend({host_edit::path_clean(true)}, question_for_entries());
}

void path_page::remove_current() {
    const int row = list_.current_row();
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    if (rows_[row].index < 0) {
        explain_startup_entry(rows_[row], true);
        return;
    }
    const int index = rows_[row].index;
    if (!remove_row(index)) return;
    const int n = static_cast<int>(state_.path_entries().size());
    select_index(std::min(index, n - 1));
}

void path_page::move_current(int step) {
    const int index = current_index();
    const int to = index + step;
    if (index < 0 || to < 0 || to >= static_cast<int>(state_.path_entries().size())) return;
    if (move_row(index, to)) select_index(to);
}

// The library's PATH edits name an entry, and act on its first occurrence
// (a removal on every one); a row that repeats an entry is edited as the
// whole PATH instead, so that the row the user chose is the one that goes.
bool path_page::remove_row(int index) {
    std::vector<std::string> next = state_.path_entries();
    const std::string entry = next[static_cast<size_t>(index)];
    const whole_path_question ask = question_for(index, "remove");
    if (std::count(next.begin(), next.end(), entry) == 1)
        return pend({host_edit::of_path(host_edit::op::path_del, entry)}, ask) == outcome::kept;
    next.erase(next.begin() + index);
    return pend({host_edit::of_variable(host_edit::op::set, "PATH", state_.path_value_of(next))},
                ask) == outcome::kept;
}

bool path_page::move_row(int from, int to) {
    std::vector<std::string> next = state_.path_entries();
    const std::string entry = next[static_cast<size_t>(from)];
    const whole_path_question ask = question_for(from, "move");
    const auto first = std::find(next.begin(), next.end(), entry) - next.begin();
    if (first == from)
        return pend({host_edit::of_path(host_edit::op::path_move, entry, to)}, ask) ==
               outcome::kept;
    next.erase(next.begin() + from);
    next.insert(next.begin() + to, entry);
    return pend({host_edit::of_variable(host_edit::op::set, "PATH", state_.path_value_of(next))},
                ask) == outcome::kept;
}

void path_page::refresh() {
    const int current = current_index();
    rows_.clear();
    std::vector<QString> lines;
    // What the start-up files add to PATH; shown, not edited here.  One that
    // a loader adds before it loads the script is lost again when the
    // script sets PATH whole.
    std::unordered_set<std::string> dropped;
    for (const reach_loader &l : state_.reach().loaders)
        dropped.insert(l.path_dropped.begin(), l.path_dropped.end());
    // Every row in the order a login shell has PATH, so an entry that
    // repeats one shown above it is the repeat whatever added it.
    std::unordered_set<std::string> seen;
    const std::vector<std::string> profile = state_.listed_path("profile");
    const std::unordered_set<std::string> listed(profile.begin(), profile.end());
    std::unordered_set<std::string> placed;
    auto startup_row = [&](const std::string &entry, const char *file) {
        rows_.push_back({-1, entry, file});
        QString text = shown(entry);
        const bool repeat = !seen.insert(entry).second;
        if (!is_directory(entry))
            text += tr("  (missing)");
        else if (repeat)
            text += tr("  (repeat)");
        text += (dropped.count(entry) != 0 ? tr("  (added by ~/.%1, then dropped by the script)")
                                           : tr("  (added by ~/.%1)"))
                    .arg(file);
        lines.push_back(text);
    };
    // ~/.profile's entries as its replayed assignments place them, those
    // the library lists as its own.
    auto profile_rows = [&](const std::vector<std::string> &entries) {
        for (const std::string &entry : entries)
            if (listed.count(entry) != 0) {
                placed.insert(entry);
                startup_row(entry, "profile");
            }
    };
    const std::vector<std::string> &entries = state_.path_entries();
    const std::vector<bool> pending = state_.path_pending();
    const std::vector<bool> &inherited = state_.path_inherited();
    auto scope_row = [&](size_t i) {
        const std::string &entry = entries[i];
        QString text = tr("%1. %2").arg(i + 1).arg(shown(entry));
        const bool repeat = !seen.insert(entry).second;
        if (!is_directory(entry))
            text += tr("  (missing)");
        else if (repeat)
            text += tr("  (repeat)");
        if (i < inherited.size() && inherited[i]) text += tr("  (inherited)");
        if (i < pending.size() && pending[i]) text += tr("  (pending)");
        rows_.push_back({static_cast<int>(i), entry, {}});
        lines.push_back(text);
    };
    // The script puts the scope's entries around the PATH it finds there:
    // what ~/.profile added before loading it stands around the inherited
    // entries; with PATH stored whole it is dropped, and listed in front.
    const profile_path &login = state_.login_path();
    const auto first_inherited = std::find(inherited.begin(), inherited.end(), true);
    const size_t around_from = static_cast<size_t>(first_inherited - inherited.begin());
    size_t around_to = around_from;  // one past the last inherited entry
    for (size_t i = around_from; i < inherited.size(); ++i)
        if (inherited[i]) around_to = i + 1;
    const bool around = first_inherited != inherited.end() && around_to <= entries.size();
    profile_rows(login.after_front);
    if (!around) profile_rows(login.before_front);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (around && i == around_from) profile_rows(login.before_front);
        scope_row(i);
        if (around && i + 1 == around_to) profile_rows(login.before_back);
    }
    if (!around) profile_rows(login.before_back);
    profile_rows(login.after_back);
    // Any the replay did not place (an assignment it cannot follow) after.
    for (const std::string &entry : profile)
        if (placed.count(entry) == 0) startup_row(entry, "profile");
    for (const std::string &entry : state_.listed_path("bashrc")) startup_row(entry, "bashrc");
    list_.show(lines);
    if (current >= 0) select_index(std::min(current, static_cast<int>(entries.size()) - 1));
}
