// The Loaded by page: what the scope_state's reach report says, one row a
// loader, redrawn after every reload and every edit of a start-up file.
#include "loaders_page.hpp"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "scope_state.hpp"
#include "text.hpp"

namespace {

enum loader_col {
    loader_name,
    loads_col,
    where_col,
    add_col,
    dropped_col,
    overrides_col,
    loader_cols
};

// How long Copy line reads "Copied".
constexpr int k_copied_ms = 1500;
// The widest Overrides is before it cuts (its tooltip has it whole).
constexpr int k_overrides_cap = 200;

bool in_home(const std::string &path) {
    return home_relative(path).startsWith('~');
}

// Whether the loader's line (or the session link) would go in a file
// outside the home while the generated files lie in it: then everyone the
// system-wide file serves, root too, would run or read a file this user
// can write.
bool system_wide(const reach_report &reach, const reach_loader &l) {
    const std::string &generated = l.name == "session" ? reach.session_file : reach.export_file;
    return !l.loads && !l.add_to().empty() && !generated.empty() && in_home(generated) &&
           !in_home(l.add_to());
}

QString system_wide_warning(const reach_loader &l) {
    return l.name == "session"
               ? loaders_page::tr(
                     "system-wide: every user's desktop session would read a file you can write")
               : loaders_page::tr(
                     "system-wide: every user's shells, root's too, would run a file you can "
                     "write");
}

// "A", "A and B", "A, B and C" (or with "or").
QString joined(const QStringList &items, bool either) {
    if (items.size() < 2) return items.join(QString());
    const QString head = QStringList(items.mid(0, items.size() - 1)).join(", ");
    return either ? loaders_page::tr("%1 or %2").arg(head, items.last())
                  : loaders_page::tr("%1 and %2").arg(head, items.last());
}

// A display manager or session type as its makers write it.
QString shown_as(const std::string &found) {
    static const std::pair<const char *, const char *> names[] = {
        {"gdm3", "GDM"},  {"gdm", "GDM"}, {"lightdm", "LightDM"},
        {"sddm", "SDDM"}, {"x11", "X11"}, {"wayland", "Wayland"},
    };
    for (const auto &[program, name] : names)
        if (found == program) return QString(name);
    return shown(found);
}

// "Your desktop: LightDM, X11, XFCE — reads ~/.xsessionrc, not ~/.profile
// or environment.d", and under it the library's advice, or that nothing is
// to be done.
QString desktop_text(const reach_desktop &d, bool system) {
    QStringList found;
    for (const std::string *part : {&d.display_manager, &d.session_type, &d.current_desktop})
        if (!part->empty()) found << shown_as(*part);
    QStringList yes, no;
    const std::pair<int, QString> files[] = {
        {d.xsessionrc,
         system ? QStringLiteral("/etc/X11/Xsession.d") : QStringLiteral("~/.xsessionrc")},
        {d.profile, system ? QStringLiteral("/etc/profile") : QStringLiteral("~/.profile")},
        {d.session_file, QStringLiteral("environment.d")},
    };
    for (const auto &[reads, name] : files)
        if (reads == 1)
            yes << name;
        else if (reads == 0)
            no << name;
    QString reads;
    if (!yes.isEmpty() && !no.isEmpty())
        reads = loaders_page::tr("reads %1, not %2").arg(joined(yes, false), joined(no, true));
    else if (!yes.isEmpty())
        reads = loaders_page::tr("reads %1").arg(joined(yes, false));
    else if (!no.isEmpty())
        reads = loaders_page::tr("does not read %1").arg(joined(no, true));
    else
        reads = loaders_page::tr("what it reads at login is not known");
    QString text =
        loaders_page::tr("Your desktop: %1 — %2")
            .arg(found.isEmpty() ? loaders_page::tr("not told apart") : found.join(", "), reads);
    text += '\n' + (d.advice.empty()
                        ? loaders_page::tr("Programs you start from the desktop get the exports "
                                           "at the next login.")
                        : shown(d.advice));
    return text;
}

// When the loader reads its files, where its name does not say it.
QString read_by(const reach_loader &l) {
    return l.name == "xsession"
               ? loaders_page::tr("read by X sessions: LightDM, startx, GDM on X11")
               : QString();
}

}  // namespace

loaders_page::loaders_page(scope_state &state, QWidget *parent) : QWidget(parent), state_(state) {
    auto *layout = new QVBoxLayout(this);
    desktop_ = new QLabel(this);
    desktop_->setObjectName("desktop");
    desktop_->setWordWrap(true);
    desktop_->setTextFormat(Qt::PlainText);
    desktop_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    desktop_->setFocusPolicy(Qt::NoFocus);
    set_help(desktop_, tr("Your desktop, what it reads at login and what to do so that the "
                          "programs you start from it get the exports"));
    layout->addWidget(desktop_);
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    layout->addWidget(note_);
    model_ = new QStandardItemModel(0, loader_cols, this);
    model_->setHorizontalHeaderLabels({tr("Loader"), tr("Loads them"), tr("Where"),
                                       tr("Line to add"), tr("Drops from PATH"), tr("Overrides")});
    view_ = new QTableView(this);
    view_->setModel(model_);
    view_->setAccessibleName(tr("Loaders"));
    set_help(view_, tr("Who loads the exports: each login shell, shell, X session and the "
                       "desktop session, and for those that do not, the file to add the line to"));
    view_->setObjectName("loaders");
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setWordWrap(false);
    // Rows are picked whole: Tab leaves the table instead of walking cells.
    view_->setTabKeyNavigation(false);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 8);
    // Short columns: the whole line and where it goes are under the table.
    QHeaderView *header = view_->horizontalHeader();
    header->setMinimumSectionSize(40);
    for (const auto &[col, width] : {std::pair{loader_name, 80},
                                     {loads_col, 120},
                                     {where_col, 150},
                                     {add_col, 110},
                                     {dropped_col, 100}})
        // Never narrower than the header's own title, in whatever language.
        header->resizeSection(col, std::max(width, header->sectionSizeHint(col)));
    // The line to add takes the room there is; Overrides, mostly empty,
    // fits what it holds (refresh), up to a cap.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(add_col, QHeaderView::Stretch);
    layout->addWidget(view_, 1);
    auto *buttons = new QHBoxLayout;
    detail_ = new QLabel(this);
    detail_->setObjectName("loader_detail");
    detail_->setWordWrap(true);
    detail_->setTextFormat(Qt::PlainText);
    // Selected with the mouse; Tab goes on past it to Copy line, so that
    // the stop after the table is one that shows its focus.
    detail_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    detail_->setFocusPolicy(Qt::NoFocus);
    detail_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    set_help(detail_, tr("The selected loader's line to add and the file it goes in"));
    buttons->addWidget(detail_, 1);
    copy_ = new QPushButton(tr("&Copy line"), this);
    copy_->setObjectName("copy_line");
    set_help(copy_, tr("Copy the selected loader's line to add to the clipboard (Alt+C)"));
    enable_ = new QPushButton(tr("E&nable for the desktop session"), this);
    enable_->setObjectName("enable_session");
    enable_help_ =
        tr("Link the session file where the desktop session reads its environment, "
           "after asking (Alt+N)");
    set_help(enable_, enable_help_);
    auto *actions = new QVBoxLayout;
    actions->addWidget(copy_);
    actions->addWidget(enable_);
    actions->addStretch();
    buttons->addLayout(actions);
    layout->addLayout(buttons);
    connect(copy_, &QPushButton::clicked, this, &loaders_page::copy_line);
    connect(enable_, &QPushButton::clicked, this, &loaders_page::enable_desktop_session);
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &loaders_page::current_changed);
    connect(&state_, &scope_state::listing_changed, this, &loaders_page::refresh);
    connect(&state_, &scope_state::reach_changed, this, &loaders_page::refresh);
    refresh();
}

void loaders_page::copy_line() {
    const int row = view_->currentIndex().row();
    const QString line = state_.line_to_add(row);
    if (line.isEmpty() || !copy_->isEnabled()) return;
    const reach_loader &l = state_.reach().loaders[static_cast<size_t>(row)];
    if (system_wide(state_.reach(), l)) {
        QMessageBox box(QMessageBox::Warning, tr("Copy line"),
                        tr("%1 is %2.").arg(home_relative(l.add_to()), system_wide_warning(l)),
                        QMessageBox::Ok | QMessageBox::Cancel, this);
        box.setInformativeText(
            l.name == "session"
                ? tr("Linking it there makes them read %1. Copy the command anyway?")
                      .arg(home_relative(state_.reach().session_file))
                : tr("Adding the line there makes them run %1. Copy it anyway?")
                      .arg(home_relative(state_.reach().export_file)));
        box.button(QMessageBox::Ok)->setText(tr("Co&py"));
        box.setDefaultButton(QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        if (box.exec() != QMessageBox::Ok) return;
    }
    QApplication::clipboard()->setText(line);
    const QString to = home_relative(l.add_to());
    state_.show_message(
        l.name == "session"
            ? tr("Copied the command that links %1 as %2.")
                  .arg(home_relative(state_.reach().session_file), to)
            : tr("Copied the line for %1: add it to %2.").arg(QString::fromStdString(l.name), to));
    // Its letter stays while it reads "Copied": Alt+C copies again.
    copy_->setText(tr("&Copied"));
    QTimer::singleShot(k_copied_ms, copy_, [this] { copy_->setText(tr("&Copy line")); });
}

bool loaders_page::enable_desktop_session() {
    const reach_report &reach = state_.reach();
    std::string link;
    bool loads = false;
    for (const reach_loader &l : reach.loaders)
        if (l.name == "session") {
            link = l.add;
            loads = l.loads;
            // A link outside the home to a file in it would hand every
            // user's session what this user writes: the window never makes
            // that one.
            if (system_wide(reach, l)) {
                state_.show_message(tr("Not linking %1: %2.")
                                        .arg(home_relative(l.add_to()), system_wide_warning(l)));
                return false;
            }
        }
    // Already read, or nowhere known to link: the state says so, nothing
    // to ask.
    if (!loads && !link.empty() && !reach.session_file.empty()) {
        QMessageBox box(
            QMessageBox::Question, tr("Enable for the desktop session"),
            tr("Link %1 to %2?").arg(home_relative(link), home_relative(reach.session_file)),
            QMessageBox::Ok | QMessageBox::Cancel, this);
        box.setInformativeText(
            reach.desktop.session_file == 0
                ? tr("This desktop does not read the session file at login: the link helps "
                     "services started by the systemd user manager, and other desktops. No shell "
                     "start-up file is changed.")
                : tr("The desktop session reads the variables at the next login. "
                     "No shell start-up file is changed."));
        box.button(QMessageBox::Ok)->setText(tr("&Link"));
        box.setDefaultButton(QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        if (box.exec() != QMessageBox::Ok) return false;
    }
    return state_.enable_desktop_session();
}

void loaders_page::current_changed() {
    const int row = view_->currentIndex().row();
    const auto &loaders = state_.reach().loaders;
    // Only a loader that does not load the exports has a line to add.
    const bool open = row >= 0 && static_cast<size_t>(row) < loaders.size() &&
                      !loaders[static_cast<size_t>(row)].loads &&
                      !state_.line_to_add(row).isEmpty();
    copy_->setEnabled(open);
    QString detail;
    if (open) {
        const reach_loader &l = loaders[static_cast<size_t>(row)];
        const QString to = home_relative(l.add_to());
        QString name = QString::fromStdString(l.name);
        if (!read_by(l).isEmpty()) name = tr("%1 (%2)").arg(name, read_by(l));
        detail = l.name == "session"
                     ? tr("%1: run this to link %2 as %3:")
                           .arg(name, home_relative(state_.reach().session_file), to)
                     : tr("%1: add this line to %2:").arg(name, to);
        if (system_wide(state_.reach(), l)) detail += ' ' + tr("(%1)").arg(system_wide_warning(l));
        detail += '\n' + state_.line_to_add(row);
    } else if (row >= 0 && static_cast<size_t>(row) < loaders.size() &&
               loaders[static_cast<size_t>(row)].loads) {
        detail = tr("%1 loads them: nothing to add.")
                     .arg(QString::fromStdString(loaders[static_cast<size_t>(row)].name));
    } else if (row >= 0 && static_cast<size_t>(row) < loaders.size()) {
        // The system's Xsession.d: its files are the packages'; or no path.
        const reach_loader &l = loaders[static_cast<size_t>(row)];
        QString name = QString::fromStdString(l.name);
        if (!read_by(l).isEmpty()) name = tr("%1 (%2)").arg(name, read_by(l));
        detail = tr("%1: no line to add here.").arg(name);
    } else {
        detail = tr("Select a loader to see its line to add and where it goes.");
    }
    set_label_text(detail_, detail);
}

void loaders_page::refresh() {
    const reach_report &reach = state_.reach();
    const int current = view_->currentIndex().row();
    QString note = tr("Session file: %1").arg(home_relative(reach.session_file));
    if (!reach.is_private)
        note += '\n' + tr("Other users cannot read these files: their shells will not load them.");
    set_label_text(note_, note);
    desktop_->setVisible(reach.desktop.present);
    if (reach.desktop.present)
        set_label_text(desktop_,
                       desktop_text(reach.desktop, std::string(state_.scope()) == "system"));
    // Done once the session loads them: the button says so instead of
    // offering a link that is there.
    const bool session_loads =
        std::any_of(reach.loaders.begin(), reach.loaders.end(),
                    [](const reach_loader &l) { return l.name == "session" && l.loads; });
    enable_->setEnabled(!session_loads);
    // A desktop whose login skips environment.d (LightDM's Xfce) is still
    // offered the link: the manager's services and other desktops read it.
    const QString help =
        reach.desktop.session_file == 0
            ? enable_help_ + '\n' +
                  tr("This desktop does not read the session file at login: the link helps "
                     "services started by the systemd user manager, and other desktops.")
            : enable_help_;
    set_help(enable_, session_loads ? tr("The desktop session reads %1 already: nothing to enable")
                                          .arg(home_relative(reach.session_file))
                                    : help);
    model_->setRowCount(0);
    for (size_t i = 0; i < reach.loaders.size(); ++i) {
        const reach_loader &l = reach.loaders[i];
        QString loads = tr("no");
        if (l.loads)
            loads = l.name == "session" ? tr("yes, %1").arg(home_relative(l.file))
                                        : tr("yes, %1:%2").arg(home_relative(l.file)).arg(l.line);
        QString where;
        if (!l.loads && !l.add_to().empty())
            where = l.name == "session" ? tr("link as %1").arg(home_relative(l.add_to()))
                                        : tr("add to %1").arg(home_relative(l.add_to()));
        if (system_wide(reach, l)) where = tr("%1 (%2)").arg(where, system_wide_warning(l));
        QStringList dropped;
        for (const std::string &e : l.path_dropped) dropped << shown(e);
        QList<QStandardItem *> row;
        for (const QString &cell :
             {QString::fromStdString(l.name), loads, where,
              l.loads ? QString() : state_.line_to_add(static_cast<int>(i)), dropped.join(':'),
              QStringList(l.overrides.begin(), l.overrides.end()).join("; ")}) {
            auto *item = new QStandardItem(cell);
            item->setToolTip(cell);  // the whole line where the column cuts it
            row << item;
        }
        if (!read_by(l).isEmpty()) row.front()->setToolTip(read_by(l));
        model_->appendRow(row);
    }
    QHeaderView *header = view_->horizontalHeader();
    const int fits =
        std::max(static_cast<QAbstractItemView *>(view_)->sizeHintForColumn(overrides_col),
                 header->sectionSizeHint(overrides_col));
    header->resizeSection(overrides_col, std::min(fits, k_overrides_cap));
    // The row in hand stays in hand when a start-up file changes under it.
    if (current >= 0 && current < model_->rowCount())
        view_->setCurrentIndex(model_->index(current, 0));
    current_changed();
}
