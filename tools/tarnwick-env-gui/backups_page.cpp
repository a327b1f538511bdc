// The Backups page: newest first, what a restore would change, Restore.
#include "backups_page.hpp"

#include <rapidjson/document.h>
#include <algorithm>

#include <QCheckBox>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "library_text.hpp"
#include "local_time.hpp"
#include "reach_report.hpp"
#include "scope_state.hpp"
#include "tarnwick_env.h"
#include "text.hpp"
#include "text_dialog.hpp"

// Lists the backups the scope state knows, shows what restoring the current one would change, and
// restores it after a question. refresh() builds the rows together with rows_, which maps each
// visible row to its index in stories(); the diff and the restore go back from row to index
// through backup_at(). That index is used on both stories() and backup_paths(), so the two must
// run in the same order. The constructor creates the widgets before its closing refresh(), which
// already uses the check box, the diff and the button.
backups_page::backups_page(scope_state &state, QWidget *parent) : QWidget(parent), state_(state) {
    auto *layout = new QHBoxLayout(this);
    list_.create(this, layout, tr("Backups"), "backups");
    list_.view->setSelectionMode(QAbstractItemView::SingleSelection);
    set_help(list_.view, tr("The backups, newest first: when each was taken (local time; the "
                            "tooltip gives UTC), its scope, and what the change after it did"));
    auto *side = new QVBoxLayout;
    both_ = new QCheckBox(tr("Show bac&kups of both scopes"), this);
    both_->setObjectName("both_scopes");
    set_help(both_, tr("List the other scope's backups too; only user backups can be restored "
                       "(Alt+K)"));
    side->addWidget(both_);
    // A scrolling view: a backup may differ from the store in every one of
    // thousands of variables.
    diff_ = new QPlainTextEdit(this);
    diff_->setReadOnly(true);
    diff_->setLineWrapMode(QPlainTextEdit::NoWrap);
    diff_->setAccessibleName(tr("What restoring it would change"));
    set_help(diff_, tr("What restoring the selected backup would change in the user store"));
    diff_->setPlaceholderText(tr("Select a backup to see what restoring it would change."));
    side->addWidget(diff_, 1);
    restore_ = new QPushButton(tr("Res&tore..."), this);
    restore_->setObjectName("restore");
    set_help(restore_, tr("Make the selected backup the user store again, after asking; the "
                          "store as it was is kept in a new backup (Alt+T)"));
    side->addWidget(restore_);
    layout->addLayout(side, 1);
    // The diff follows the current row, from the keyboard or the mouse.
    connect(list_.view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &backups_page::current_changed);
    connect(restore_, &QPushButton::clicked, this, &backups_page::restore_current);
    connect(both_, &QCheckBox::toggled, this, &backups_page::refresh);
    connect(&state_, &scope_state::listing_changed, this, &backups_page::refresh);
    refresh();
}

QString backups_page::when(size_t i) const {
    const auto &stories = state_.stories();
    // An index past the stories gives the same mark as an unknown scope instead of reading out of
    // range.
    if (i >= stories.size()) return QStringLiteral("?");
    return local_time_text(backup_utc_time(stories[i].ts, stories[i].path),
                           QDateTime::currentDateTimeUtc());
}

void backups_page::refresh() {
    const auto &stories = state_.stories();
    const std::string own = state_.scope();
    std::vector<QString> lines;
    // rows_ is rebuilt in full before list_.show(), so a change of current row raised while the
    // rows are replaced is looked up in the new mapping.
    rows_.clear();
    for (size_t i = 0; i < stories.size(); ++i) {
        const std::string &scope = stories[i].scope;
        // A backup of unknown scope is listed: nothing says it is the other's.
        if (!both_->isChecked() && !scope.empty() && scope != own) continue;
        QString line =
            tr("%1  %2  %3")
                .arg(when(i), scope.empty() ? QStringLiteral("?") : shown(scope), stories[i].line);
        // A backup of unknown scope gets no such note, since its scope shows only as a question
        // mark.
        if (!scope.empty() && scope != "user")
            line = tr("%1  (cannot be restored here: only user backups can)").arg(line);
        lines.push_back(line);
        // With the user scope in view, the box unchecked and scopes user, system, user, rows_
        // becomes 0, 2: row 1 stands for backup 2. A row number must therefore never index the
        // stories directly.
        rows_.push_back(i);
    }
    list_.show(lines);
    // The tooltips need a second pass, because they go on the items that list_.show() has just put
    // in the model.
    for (size_t r = 0; r < rows_.size(); ++r) {
        const backup_story &story = stories[rows_[r]];
        const QString utc = utc_time_text(backup_utc_time(story.ts, story.path));
        list_.model->item(static_cast<int>(r))
            ->setToolTip(tr("%1\n%2").arg(utc.isEmpty() ? QStringLiteral("?") : utc,
                                          home_relative(story.path)));
    }
    // Called by hand because the current row may keep its number while another backup now stands
    // behind it, and then the diff and the button would be stale.
    current_changed();
}

void backups_page::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    QItemSelectionModel *selection = list_.view->selectionModel();
    // A selection already made is kept when the page is shown again, and an empty list has no row
    // to select.
    if (selection->hasSelection() || list_.model->rowCount() == 0) return;
    // A negative current row means none, and becomes row 0, the newest one listed.
    const int row = std::max(list_.current_row(), 0);
    selection->setCurrentIndex(list_.model->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

std::optional<size_t> backups_page::backup_at(int row) const {
    // The negative test comes before the cast, which would turn -1 into a huge index. The mapped
    // index is checked too, since rows_ dates from the last refresh() and the list of paths may
    // have become shorter.
    if (row < 0 || static_cast<size_t>(row) >= rows_.size() ||
        rows_[static_cast<size_t>(row)] >= state_.backup_paths().size())
        return std::nullopt;
    return rows_[static_cast<size_t>(row)];
}

void backups_page::current_changed() {
    const std::optional<size_t> i = backup_at(list_.current_row());
    // Without a backup the text is emptied, which brings the placeholder back.
    diff_->setPlainText(i ? state_.backup_diff_text(*i) : QString());
    restore_->setEnabled(i.has_value());
}

bool backups_page::restore_current() {
    const std::optional<size_t> at = backup_at(list_.current_row());
    if (!at) return false;
    const size_t i = *at;
    // What it would change, from the library; a backup it will not restore
    // (a system one) is refused here, before anything is asked.
    env_clear_error();
    const std::string diff = take(env_backup_diff(state_.backup_paths()[i].c_str()));
    // An empty diff is the library's refusal; the error was cleared just before the call, so the
    // message shown belongs to this backup.
    if (diff.empty()) {
        state_.show_message(last_error());
        return false;
    }
    rapidjson::Document d;
    d.Parse(diff.c_str(), diff.size());
    // A document that is not an object counts as 0 changes; the number only feeds the closing
    // message, never the decision to restore.
    const size_t changed = d.IsObject() ? json_array(d, "changes").Size() : 0;
    const QString time = when(i);
    QMessageBox box(QMessageBox::Question, tr("Restore a backup"),
                    // A backup holds the variables as they were before
                    // its change.
                    tr("Restore the variables as they were before the change of %1?").arg(time),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setInformativeText(first_lines(change_lines(diff), 20));
    box.button(QMessageBox::Ok)->setText(tr("&Restore"));
    // Cancel is both the default and the escape button, so a hasty Enter or Esc leaves the store
    // as it is.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    if (box.exec() != QMessageBox::Ok) return false;

    // A copy, not a reference, because the restore may replace the list it comes from.
    const std::string newest = state_.backup_paths().front();
    if (!state_.restore_backup(i)) return false;  // the library's message shown
    // A new backup is recognised by a different path at the front of the list; the same path as
    // before means that none was taken.
    const bool backed_up =
        !state_.backup_paths().empty() && state_.backup_paths().front() != newest;
    const std::string &aside = state_.kept_aside();
    const auto n = static_cast<int>(changed);
    QString said;
    // The damaged store is tested first, so its message wins even when the newest backup changed
    // as well.
    if (!aside.empty())
        said = tr("Restored the backup of %1: %n variables changed. The damaged store was kept "
                  "aside as %2.",
                  nullptr, n)
                   .arg(time, home_relative(aside));
    else if (backed_up)
        said = tr("Restored the backup of %1: %n variables changed. The state before it is in a "
                  "new backup, the newest row now.",
                  nullptr, n)
                   .arg(time);
    else
        said =
            tr("Restored the backup of %1: the store already held it, nothing changed.").arg(time);
    state_.show_message(said);
    // The new backup in hand: restoring it undoes this restore.
    if (backed_up) list_.select(0);
    return true;
}
