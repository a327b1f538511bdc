// The Backups page: newest first, what a restore would change, Restore.
#include "backups_page.hpp"

#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "scope_state.hpp"
#include "text_dialog.hpp"

backups_page::backups_page(scope_state &state, QWidget *parent) : QWidget(parent), state_(state) {
    auto *layout = new QHBoxLayout(this);
    list_.create(this, layout, tr("Backups"), "backups");
    auto *side = new QVBoxLayout;
    // A scrolling view: a backup may differ from the store in every one of
    // thousands of variables.
    diff_ = new QPlainTextEdit(this);
    diff_->setReadOnly(true);
    diff_->setLineWrapMode(QPlainTextEdit::NoWrap);
    diff_->setAccessibleName(tr("What restoring it would change"));
    diff_->setPlaceholderText(tr("Select a backup to see what restoring it would change."));
    side->addWidget(diff_, 1);
    auto *restore = new QPushButton(tr("Res&tore..."), this);
    side->addWidget(restore);
    layout->addLayout(side, 1);
    // The diff follows the current row, from the keyboard or the mouse.
    connect(list_.view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &index) {
                diff_->setPlainText(index.isValid()
                                        ? state_.backup_diff_text(static_cast<size_t>(index.row()))
                                        : QString());
            });
    connect(restore, &QPushButton::clicked, this, &backups_page::restore_current);
    connect(&state_, &scope_state::listing_changed, this, &backups_page::refresh);
    refresh();
}

void backups_page::refresh() {
    std::vector<QString> lines;
    for (size_t i = 0; i < state_.backup_paths().size(); ++i)
        lines.push_back(state_.backup_line(i));
    list_.show(lines);
    diff_->clear();
}

bool backups_page::restore_current() {
    const int row = list_.current_row();
    if (row < 0) return false;
    const auto i = static_cast<size_t>(row);
    const QString changes = state_.backup_diff_text(i);
    if (QMessageBox::question(this, tr("Restore"),
                              tr("Restore this backup into the user store?\n\n") +
                                  first_lines(changes, 20)) != QMessageBox::Yes)
        return false;
    return state_.restore_backup(i);
}
