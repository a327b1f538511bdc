// The Loaded by page: what the scope_state's reach report says, one row a
// loader, redrawn after every reload.
#include "loaders_page.hpp"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStringList>
#include <QTableView>
#include <QVBoxLayout>

#include "scope_state.hpp"
#include "text.hpp"

namespace {

enum loader_col { loader_name, loads_col, add_col, dropped_col, overrides_col, loader_cols };

}  // namespace

loaders_page::loaders_page(scope_state &state, QWidget *parent) : QWidget(parent), state_(state) {
    auto *layout = new QVBoxLayout(this);
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    layout->addWidget(note_);
    model_ = new QStandardItemModel(0, loader_cols, this);
    model_->setHorizontalHeaderLabels({tr("Loader"), tr("Loads them"), tr("Line to add"),
                                       tr("Drops from PATH"), tr("Overrides")});
    view_ = new QTableView(this);
    view_->setModel(model_);
    view_->setAccessibleName(tr("Loaders"));
    view_->setObjectName("loaders");
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setWordWrap(false);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 8);
    QHeaderView *header = view_->horizontalHeader();
    for (const auto &[col, width] :
         {std::pair{loader_name, 90}, {loads_col, 170}, {dropped_col, 150}, {overrides_col, 200}})
        header->resizeSection(col, width);
    header->setSectionResizeMode(add_col, QHeaderView::Stretch);
    layout->addWidget(view_, 1);
    auto *buttons = new QHBoxLayout;
    auto *copy = new QPushButton(tr("&Copy line"), this);
    auto *enable = new QPushButton(tr("E&nable for the desktop session"), this);
    buttons->addWidget(copy);
    buttons->addWidget(enable);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(copy, &QPushButton::clicked, this, &loaders_page::copy_line);
    connect(enable, &QPushButton::clicked, this, [this] { state_.enable_desktop_session(); });
    connect(&state_, &scope_state::listing_changed, this, &loaders_page::refresh);
    refresh();
}

void loaders_page::copy_line() {
    QApplication::clipboard()->setText(state_.line_to_add(view_->currentIndex().row()));
}

void loaders_page::refresh() {
    const reach_report &reach = state_.reach();
    QString note = tr("Session file: %1").arg(home_relative(reach.session_file));
    if (!reach.is_private)
        note += '\n' + tr("Other users cannot read these files: their shells will not load them.");
    set_label_text(note_, note);
    model_->setRowCount(0);
    for (size_t i = 0; i < reach.loaders.size(); ++i) {
        const reach_loader &l = reach.loaders[i];
        QString loads = tr("no");
        if (l.loads)
            loads = l.name == "session" ? tr("yes, %1").arg(home_relative(l.file))
                                        : tr("yes, %1:%2").arg(home_relative(l.file)).arg(l.line);
        QStringList dropped;
        for (const std::string &e : l.path_dropped) dropped << shown(e);
        QList<QStandardItem *> row;
        for (const QString &cell :
             {QString::fromStdString(l.name), loads,
              l.loads ? QString() : state_.line_to_add(static_cast<int>(i)), dropped.join(':'),
              QStringList(l.overrides.begin(), l.overrides.end()).join("; ")}) {
            auto *item = new QStandardItem(cell);
            item->setToolTip(cell);  // the whole line where the column cuts it
            row << item;
        }
        model_->appendRow(row);
    }
}
