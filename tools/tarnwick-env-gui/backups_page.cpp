// The Backups page: newest first, what a restore would change, Restore.
#include <rapidjson/document.h>

#include <QFile>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "library_text.hpp"
#include "main_window.hpp"
#include "tarnwick_env.h"
#include "text.hpp"
#include "text_dialog.hpp"

// Lists the backups and shows what restoring the current one would change, then restores it on
// request. The listing fills two vectors, paths and display lines, in the same order as the rows,
// so a row number is the index into both. Moving to a row asks the library for that backup's diff,
// and the button passes the row to the restore, which reloads the window when it succeeds. The
// page must be built before it is refreshed, since building creates the list and the diff view.
void main_window::build_backups_page(QWidget *page) {
    auto *layout = new QHBoxLayout(page);
    backups_list_.create(page, layout, tr("Backups"), "backups");
    auto *side = new QVBoxLayout;
    // A scrolling view: a backup may differ from the store in every one of
    // thousands of variables.
    backup_diff_ = new QPlainTextEdit(page);
    backup_diff_->setReadOnly(true);
    backup_diff_->setLineWrapMode(QPlainTextEdit::NoWrap);
    backup_diff_->setAccessibleName(tr("What restoring it would change"));
    backup_diff_->setPlaceholderText(tr("Select a backup to see what restoring it would change."));
    side->addWidget(backup_diff_, 1);
    auto *restore = new QPushButton(tr("Res&tore..."), page);
    side->addWidget(restore);
    layout->addLayout(side, 1);
    // The diff follows the current row, from the keyboard or the mouse.
    connect(backups_list_.view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &index) {
                backup_diff_->setPlainText(index.isValid()
                                               ? backup_diff_text(static_cast<size_t>(index.row()))
                                               : QString());
            });
    connect(restore, &QPushButton::clicked, this, [this] {
        // With no current row this is -1, which must be stopped before the cast to size_t turns it
        // into a huge index.
        const int row = backups_list_.current_row();
        if (row >= 0) restore_backup(static_cast<size_t>(row));
    });
}

// Rebuilds both vectors from nothing. A listing that is empty or does not parse leaves them empty,
// and so the list too.
void main_window::refresh_backups() {
    backup_paths_.clear();
    backup_lines_.clear();
    const std::string listing = take(env_backups());
    rapidjson::Document d;
    d.Parse(listing.c_str(), listing.size());
    if (!d.HasParseError() && d.IsArray()) {
        for (const auto &b : d.GetArray()) {
            const std::string path = json_string(b, "path");
            // The scope and the number of variables, from the file itself.
            QFile file(QString::fromStdString(path));
            rapidjson::Document backup;
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray text = file.readAll();
                backup.Parse(text.constData(), static_cast<size_t>(text.size()));
            }
            // A file that could not be opened leaves backup a null value without a parse error, so
            // the object test is what catches it. Such a backup still gets a row, with "?" for its
            // scope and 0 variables.
            const bool whole = !backup.HasParseError() && backup.IsObject();
            const std::string scope = whole ? json_string(backup, "scope") : std::string();
            const int vars = whole ? static_cast<int>(json_array(backup, "vars").Size()) : 0;
            // Pushed together with its line, whatever became of the file; skipping one of the two
            // would make later rows show or restore a different backup.
            backup_paths_.push_back(path);
            backup_lines_.push_back(
                tr("%1  %2  %3 variables")
                    .arg(shown(json_string(b, "ts")), scope.empty() ? QString("?") : shown(scope))
                    .arg(vars));
        }
    }
    backups_list_.show(backup_lines_);
    // Redrawing resets the list's model, which drops the current row without a currentChanged
    // signal, so the old diff has to be cleared here.
    backup_diff_->clear();
}

QString main_window::backup_line(size_t i) const {
    return i < backup_lines_.size() ? backup_lines_[i] : QString();
}

QString main_window::backup_diff_text(size_t i) const {
    if (i >= backup_paths_.size()) return {};
    char *diff = env_backup_diff(backup_paths_[i].c_str());
    // Null is tested before take(), which would turn it into an empty string and hide the failure.
    if (diff == nullptr) return last_error();
    return change_lines(take(diff));
}

// Returns true once the library has restored the backup; a bad index, a declined question and a
// failed restore give false and skip the reload. With confirm false no question is asked.
bool main_window::restore_backup(size_t i, bool confirm) {
    if (i >= backup_paths_.size()) return false;
    const QString changes = backup_diff_text(i);
    if (confirm && QMessageBox::question(this, tr("Restore"),
                                         tr("Restore this backup into the user store?\n\n") +
                                             first_lines(changes, 20)) != QMessageBox::Yes)
        return false;
    if (env_restore(backup_paths_[i].c_str()) != 1) {
        show_message(last_error());
        return false;
    }
    show_message({});
    reload();
    return true;
}
