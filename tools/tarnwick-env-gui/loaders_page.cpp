// The Loaded by page: env_reach as a table, one row a loader, with the line
// to add and "Enable for the desktop session".  The window never writes a
// shell start-up file; it only shows the line to add.
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStringList>
#include <QTableView>
#include <QVBoxLayout>

#include "escape.hpp"
#include "library_text.hpp"
#include "main_window.hpp"
#include "session_link.hpp"
#include "tarnwick_env.h"
#include "text.hpp"

namespace {

// Shows how the chosen scope's variables reach shells and the desktop session, and offers the line
// or link that is needed. A refresh parses the library's report into reach_, hands its address to
// the variables' model and adds one row per loader in report order, so a row number is also the
// index into reach_.loaders. The table cells and the Copy button get their text from the same
// function. Enabling the session links its file and then reloads the window. The page must be
// built before a refresh, which writes into its label and model.
enum loader_col { loader_name, loads_col, add_col, dropped_col, overrides_col, loader_cols };

}  // namespace

void main_window::build_loaders_page(QWidget *page) {
    auto *layout = new QVBoxLayout(page);
    reach_note_ = new QLabel(page);
    reach_note_->setWordWrap(true);
    layout->addWidget(reach_note_);
    // loader_cols comes last in the enum and so is the number of columns. The header labels here
    // and the cells in refresh_reach() follow the enum's order, so a new column has to be added in
    // all three places.
    loaders_model_ = new QStandardItemModel(0, loader_cols, page);
    loaders_model_->setHorizontalHeaderLabels({tr("Loader"), tr("Loads them"), tr("Line to add"),
                                               tr("Drops from PATH"), tr("Overrides")});
    loaders_view_ = new QTableView(page);
    loaders_view_->setModel(loaders_model_);
    loaders_view_->setAccessibleName(tr("Loaders"));
    loaders_view_->setObjectName("loaders");
    loaders_view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    loaders_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    loaders_view_->setWordWrap(false);
    loaders_view_->verticalHeader()->hide();
    loaders_view_->verticalHeader()->setDefaultSectionSize(loaders_view_->fontMetrics().height() +
                                                           8);
    QHeaderView *header = loaders_view_->horizontalHeader();
    // The first entry spells out std::pair so that the type of the list can be deduced; the others
    // are converted to it.
    for (const auto &[col, width] :
         {std::pair{loader_name, 90}, {loads_col, 170}, {dropped_col, 150}, {overrides_col, 200}})
        header->resizeSection(col, width);
    // The line to add is usually the longest text, so its column takes the width the fixed ones
    // leave.
    header->setSectionResizeMode(add_col, QHeaderView::Stretch);
    layout->addWidget(loaders_view_, 1);
    auto *buttons = new QHBoxLayout;
    auto *copy = new QPushButton(tr("&Copy line"), page);
    auto *enable = new QPushButton(tr("&Enable for the desktop session"), page);
    buttons->addWidget(copy);
    buttons->addWidget(enable);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(copy, &QPushButton::clicked, this, [this] {
        QApplication::clipboard()->setText(line_to_add(loaders_view_->currentIndex().row()));
    });
    connect(enable, &QPushButton::clicked, this, [this] { enable_desktop_session(); });
}

QString main_window::line_to_add(int row) const {
    // Also turns away -1, the row of an invalid index when nothing is current.
    if (row < 0 || static_cast<size_t>(row) >= reach_.loaders.size()) return {};
    const reach_loader &l = reach_.loaders[static_cast<size_t>(row)];
    if (l.add.empty()) return {};
    // For the other loaders add is already a shell line with its own quoting, so its backslashes
    // must stay single.
    if (l.name != "session") return QString::fromStdString(pasteable(l.add));
    // For the session add is a path, not a command, so the command is built here: file /h/a.conf
    // and add /h/b.conf give "ln -s /h/a.conf /h/b.conf".
    return QString::fromStdString(link_command(reach_.session_file, l.add));
}

void main_window::refresh_reach() {
    const std::string text = take(env_reach(scope()));
    // A failed call or parse puts an empty report in place of the old one, so loaders of a scope
    // shown before do not linger, nor does a half-read report.
    if (text.empty() || !reach_.parse(text)) reach_ = reach_report{};
    // The model is given a pointer to the member, not to a temporary: assigning a new report to
    // reach_ leaves that address valid.
    model_.set_reach(&reach_);
    QString note = tr("Session file: %1").arg(home_relative(reach_.session_file));
    if (!reach_.is_private)
        note += '\n' + tr("Other users cannot read these files: their shells will not load them.");
    set_label_text(reach_note_, note);
    // Removes the rows but keeps the header labels, which clear() would drop as well.
    loaders_model_->setRowCount(0);
    for (size_t i = 0; i < reach_.loaders.size(); ++i) {
        const reach_loader &l = reach_.loaders[i];
        QString loads = tr("no");
        // The session loads through a link, so there is no line number to give; a shell shows the
        // file and the line, such as "yes, ~/.bashrc:12".
        if (l.loads)
            loads = l.name == "session" ? tr("yes, %1").arg(home_relative(l.file))
                                        : tr("yes, %1:%2").arg(home_relative(l.file)).arg(l.line);
        QStringList dropped;
        for (const std::string &e : l.path_dropped) dropped << shown(e);
        QList<QStandardItem *> row;
        for (const QString &cell :
             {QString::fromStdString(l.name), loads,
              l.loads ? QString() : line_to_add(static_cast<int>(i)), dropped.join(':'),
              QStringList(l.overrides.begin(), l.overrides.end()).join("; ")}) {
            auto *item = new QStandardItem(cell);
            item->setToolTip(cell);  // the whole line where the column cuts it
            row << item;
        }
        // The model takes ownership of the items.
        loaders_model_->appendRow(row);
    }
}

// A link made now and one already in place both count as success; the outcome just picks the
// message.
bool main_window::enable_desktop_session() {
    const session_link_result r = enable_session(scope());
    if (r.what == session_link_result::outcome::failed) {
        show_message(QString::fromStdString(r.message));
        return false;
    }
    reload();  // the session now loads them
    show_message(r.what == session_link_result::outcome::already
                     ? tr("The session already reads %1.").arg(shown(r.file))
                     : tr("Linked %1 -> %2. Log in again for the desktop session to see it.")
                           .arg(shown(r.link), shown(r.file)));
    return true;
}
