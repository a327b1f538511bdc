// The main window: the menus and their actions, the scope switch, the
// pages, the message bar and the bar of pending edits.  It calls the
// library only through the scope_state, as the pages do.
#include "main_window.hpp"

#include <algorithm>
#include <cstring>

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "backups_page.hpp"
#include "frame_text.hpp"
#include "loaders_page.hpp"
#include "path_page.hpp"
#include "text.hpp"
#include "text_dialog.hpp"
#include "variables_page.hpp"

#ifndef TARNWICK_ENV_VERSION
#define TARNWICK_ENV_VERSION "unknown"
#endif

namespace {

// What a control does, said the same way to the eye and to a screen reader.
void describe(QWidget *w, const QString &text) {
    w->setToolTip(text);
    w->setAccessibleDescription(text);
}

const char k_geometry_key[] = "window/geometry";

}  // namespace

QRect fit_rect(const QRect &want, const QRect &available) {
    QRect r(want.topLeft(), want.size().boundedTo(available.size()));
    r.moveLeft(std::clamp(r.left(), available.left(), available.right() - r.width() + 1));
    r.moveTop(std::clamp(r.top(), available.top(), available.bottom() - r.height() + 1));
    return r;
}

main_window::main_window(const char *scope, QWidget *parent)
    : QMainWindow(parent), state_(scope), history_(state_) {
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    build_scope_row(central, layout);
    build_message_bar(central, layout);
    build_pages(central, layout);
    build_pending_bar(central, layout);
    setCentralWidget(central);
    files_ = new QLabel(this);
    files_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    describe(files_, tr("Where this scope's variables are kept and the export script shells "
                        "load"));
    statusBar()->addWidget(files_, 1);
    build_menus();
    place_window();
    connect(&state_, &scope_state::message_changed, this, &main_window::show_message);
    connect(&state_, &scope_state::listing_changed, this, &main_window::show_files);
    connect(&state_, &scope_state::listing_changed, this, &main_window::show_scope);
    connect(&state_, &scope_state::pending_changed, this, &main_window::show_pending);
    show_message(state_.message());
    show_files();
    show_scope();
    show_pending();
    // The keys start on the Variables table, on its first row.
    show_page(variables_tab);
    qApp->installEventFilter(this);
}

main_window::~main_window() {
    // The state goes before the dialogs still open would let go of it.
    for (QObject *dialog : open_dialogs_) disconnect(dialog, nullptr, this, nullptr);
}

bool main_window::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || event->spontaneous())
        return QMainWindow::eventFilter(watched, event);
    auto *dialog = qobject_cast<QDialog *>(watched);
    bool mine = false;
    for (QWidget *up = dialog != nullptr ? dialog->parentWidget() : nullptr; up != nullptr && !mine;
         up = up->parentWidget())
        mine = up == this;
    if (!mine) return QMainWindow::eventFilter(watched, event);
    if (type == QEvent::Show && !open_dialogs_.contains(dialog)) {
        open_dialogs_.insert(dialog);
        state_.hold_messages();
        // A dialog that goes without being hidden lets go too.
        connect(dialog, &QObject::destroyed, this, [this](QObject *gone) {
            if (open_dialogs_.remove(gone)) state_.release_messages();
        });
    } else if (type == QEvent::Hide && open_dialogs_.remove(dialog)) {
        state_.release_messages();
    }
    return QMainWindow::eventFilter(watched, event);
}

void main_window::build_scope_row(QWidget *central, QVBoxLayout *layout) {
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(tr("&Scope"), central);
    scope_box_ = new QComboBox(central);
    scope_box_->addItems({tr("User"), tr("System")});
    const int shown = std::strcmp(state_.scope(), "system") == 0 ? 1 : 0;
    scope_box_->setCurrentIndex(shown);
    scope_box_->setAccessibleName(tr("Scope"));
    describe(scope_box_, tr("Which variables the window shows and edits: your user's, or the "
                            "system scope's"));
    label->setBuddy(scope_box_);
    // Beside the switch, so that it never moves the pages when it shows.
    system_note_ = new QLabel(central);
    system_note_->setWordWrap(true);
    system_note_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    describe(system_note_, tr("Who reads the system scope's files"));
    QSizePolicy keep = system_note_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);  // the switch keeps its width
    system_note_->setSizePolicy(keep);
    row->addWidget(label);
    row->addWidget(scope_box_);
    row->addWidget(system_note_, 1);
    layout->addLayout(row);
    connect(scope_box_, &QComboBox::currentIndexChanged, this, [this](int index) {
        const char *scope = index == 1 ? "system" : "user";
        if (std::strcmp(scope, state_.scope()) == 0) return;
        // Pending edits belong to the scope they were made in.
        const size_t changes = state_.change_count();
        const QString from = scope_name();
        bool applied = false;
        if (!confirm_leave(tr("Apply the pending changes before switching the scope?"),
                           tr("Switch &without applying"), &applied)) {
            const QSignalBlocker quiet(scope_box_);
            scope_box_->setCurrentIndex(std::strcmp(state_.scope(), "system") == 0 ? 1 : 0);
            return;
        }
        state_.set_scope(scope);
        history_.clear();
        // The scope applied to is out of view now: the bar says it worked,
        // before what the new scope's store has to say.
        if (applied) {
            QString said = changes == 1 ? tr("Applied 1 change to the %1 scope.").arg(from)
                                        : tr("Applied %n changes to the %1 scope.", nullptr,
                                             static_cast<int>(changes))
                                              .arg(from);
            if (!state_.message().isEmpty()) said += '\n' + state_.message();
            state_.show_message(said);
        }
    });
}

void main_window::build_message_bar(QWidget *central, QVBoxLayout *layout) {
    // The library's message, framed above the pages.  One line is kept
    // when there is none, so that the pages never move when one comes or
    // goes; a longer message is whole in the tooltip and in Details.
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    message_ = new QLabel(central);
    message_->setFrameShape(QFrame::StyledPanel);
    message_->setMargin(2);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    message_details_ = new QToolButton(central);
    message_details_->setText(tr("Details..."));
    message_details_->setAutoRaise(true);
    describe(message_details_, tr("Show the whole message"));
    const int high =
        std::max(message_->fontMetrics().lineSpacing() + 2 * 2 + 2 * message_->frameWidth(),
                 message_details_->sizeHint().height());
    message_->setFixedHeight(high);
    message_details_->setFixedHeight(high);
    for (QWidget *w :
         {static_cast<QWidget *>(message_), static_cast<QWidget *>(message_details_)}) {
        QSizePolicy keep = w->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        w->setSizePolicy(keep);
        w->hide();
    }
    // What an Apply offers: the running session told now, not at the next
    // login.  Its own letter (Alt+Y), clashing with no menu and no page.
    session_apply_ = new QToolButton(central);
    session_apply_->setObjectName(QStringLiteral("session_apply"));
    session_apply_->setText(tr("Appl&y to this session"));
    session_apply_->setAccessibleName(tr("Apply to this session"));
    session_apply_->setFocusPolicy(Qt::StrongFocus);
    describe(session_apply_,
             tr("Tell the systemd user manager and the session bus now: services and programs "
                "started by D-Bus from then on get the change. Programs started from your "
                "launcher or menus keep the old environment until you log in again."));
    session_apply_->setFixedHeight(high);
    session_apply_->hide();
    row->addWidget(message_, 1);
    row->addWidget(session_apply_);
    row->addWidget(message_details_);
    layout->addLayout(row);
    connect(message_details_, &QToolButton::clicked, this,
            [this] { show_text_dialog(this, tr("Message"), state_.message()); });
    connect(session_apply_, &QToolButton::clicked, this, &main_window::apply_to_session);
}

void main_window::apply_to_session() {
    // A bus call waits a few seconds at most; the window says it is busy.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool had_focus = session_apply_->hasFocus();
    state_.apply_to_session();
    QApplication::restoreOverrideCursor();
    // The button goes with its message: the keys go back to the page.
    if (had_focus) show_page(pages_->currentIndex());
}

void main_window::build_pages(QWidget *central, QVBoxLayout *layout) {
    pages_ = new QTabWidget(central);
    pages_->setAccessibleName(tr("Pages"));
    variables_ = new variables_page(state_, pages_);
    path_ = new path_page(state_, pages_);
    loaders_ = new loaders_page(state_, pages_);
    backups_ = new backups_page(state_, pages_);
    // No mnemonics on the tabs: Ctrl+1..4 show them, and their letters
    // belong to the menus and the pages' buttons.
    pages_->addTab(variables_, tr("Variables"));
    pages_->addTab(path_, tr("PATH"));
    pages_->addTab(loaders_, tr("Loaded by"));
    pages_->addTab(backups_, tr("Backups"));
    pages_->setTabToolTip(variables_tab, tr("The scope's variables (Ctrl+1)"));
    pages_->setTabToolTip(path_tab, tr("PATH entry by entry (Ctrl+2)"));
    pages_->setTabToolTip(loaders_tab, tr("Which shells and the session load them (Ctrl+3)"));
    pages_->setTabToolTip(backups_tab, tr("The backups taken before every change (Ctrl+4)"));
    layout->addWidget(pages_, 1);
    connect(pages_, &QTabWidget::currentChanged, this, &main_window::follow_page_actions);
    // What a page said (copied, restored) is about that page.
    connect(pages_, &QTabWidget::currentChanged, &state_, &scope_state::drop_page_message);
}

void main_window::show_page(int index) {
    pages_->setCurrentIndex(index);
    // The keys go on to the page's list, as if it had been clicked, with
    // the row they act on highlighted.
    auto *list = pages_->currentWidget()->findChild<QAbstractItemView *>();
    if (list == nullptr) return;
    list->setFocus();
    if (!list->currentIndex().isValid() && list->model()->rowCount() > 0)
        list->setCurrentIndex(list->model()->index(0, 0));
}

void main_window::build_pending_bar(QWidget *central, QVBoxLayout *layout) {
    auto *bar = new QHBoxLayout;
    pending_label_ = new QLabel(central);
    describe(pending_label_, tr("The edits that wait for Apply"));
    auto *review = new QPushButton(tr("&Review"), central);
    discard_ = new QPushButton(tr("&Discard"), central);
    apply_ = new QPushButton(tr("Apply"), central);
    bar->addWidget(pending_label_, 1);
    bar->addWidget(review);
    bar->addWidget(discard_);
    bar->addWidget(apply_);
    layout->addLayout(bar);
    // The buttons are the File menu's actions: they do what those do and
    // are enabled when those are; the keys are the actions' alone.
    for (auto [button, which] :
         {std::pair{review, act::review}, {discard_, act::discard}, {apply_, act::apply}}) {
        QAction *a = new QAction(this);
        actions_[static_cast<int>(which)] = a;
        connect(button, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::changed, button, [button, a] {
            button->setEnabled(a->isEnabled());
            describe(button, a->toolTip());
        });
    }
}

QAction *main_window::action(act which) const {
    return actions_[static_cast<int>(which)];
}

void main_window::build_menus() {
    // An action with its key, and a tooltip that says what it does and the
    // key, so that a button showing it says the same.
    const auto make = [this](act which, const QString &text, const QKeySequence &keys,
                             const QString &tip) {
        QAction *a = actions_[static_cast<int>(which)];
        if (a == nullptr) a = actions_[static_cast<int>(which)] = new QAction(this);
        a->setText(text);
        a->setShortcut(keys);
        a->setToolTip(
            keys.isEmpty() ? tip : tr("%1 (%2)").arg(tip, keys.toString(QKeySequence::NativeText)));
        a->setStatusTip(tip);
        addAction(a);  // the key works while the menu bar is hidden too
        return a;
    };

    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->addAction(make(act::apply, tr("&Apply"), QKeySequence::Save,
                         tr("Apply the pending edits as one change, with one backup")));
    file->addAction(make(act::review, tr("&Review..."), {}, tr("Show what Apply would change")));
    file->addAction(make(act::discard, tr("&Discard"), {}, tr("Drop the pending edits")));
    file->addSeparator();
    // What the button offers after an Apply, for a change the window did
    // not make too (the tool, a restore, a window opened after it).  The
    // push tells what there is to tell, a missing manager included.
    file->addAction(
        make(act::apply_session, tr("Appl&y to This Session"), {}, session_apply_->toolTip()));
    file->addAction(make(act::reload, tr("Re&load"), QKeySequence(Qt::Key_F5),
                         tr("Read the scope's files again; pending edits stay")));
    file->addSeparator();
    file->addAction(make(act::quit, tr("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q),
                         tr("Close the window; with edits pending it asks first")));
    connect(action(act::apply), &QAction::triggered, this, &main_window::apply_pending);
    connect(action(act::review), &QAction::triggered, this, [this] {
        show_text_dialog(this, tr("Review"), state_.review_text(), action(act::apply));
    });
    connect(action(act::discard), &QAction::triggered, this, [this] { discard_pending(); });
    connect(action(act::apply_session), &QAction::triggered, this, &main_window::apply_to_session);
    connect(action(act::reload), &QAction::triggered, this, [this] { state_.reload(); });
    connect(action(act::quit), &QAction::triggered, this, [this] { close(); });

    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    QUndoStack &stack = history_.stack();
    QAction *undo =
        make(act::undo, tr("&Undo"), QKeySequence::Undo, tr("Take back the last pending edit"));
    QAction *redo = make(act::redo, tr("Re&do"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                         tr("Make the pending edit taken back again"));
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(&stack, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(&stack, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    connect(&stack, &QUndoStack::undoTextChanged, undo, [this, undo](const QString &what) {
        undo->setText(what.isEmpty() ? tr("&Undo") : tr("&Undo %1").arg(what));
    });
    connect(&stack, &QUndoStack::redoTextChanged, redo, [this, redo](const QString &what) {
        redo->setText(what.isEmpty() ? tr("Re&do") : tr("Re&do %1").arg(what));
    });
    connect(undo, &QAction::triggered, &stack, &QUndoStack::undo);
    connect(redo, &QAction::triggered, &stack, &QUndoStack::redo);
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    edit->addAction(make(act::add, tr("&New..."), QKeySequence::New,
                         tr("Add a variable, or a PATH entry on the PATH page")));
    // F2 and Delete are the pages' own keys, bound where their lists have
    // the focus (Delete in a text field deletes a character): the menu
    // shows them without binding them twice.
    edit->addAction(make(act::edit, tr("&Edit...\tF2"), {},
                         tr("Edit the selected variable or PATH entry (F2)")));
    edit->addAction(make(act::remove, tr("De&lete\tDel"), {},
                         tr("Delete the selected variables or PATH entry (Del)")));
    connect(action(act::add), &QAction::triggered, this, [this] { run_verb(verb::add); });
    connect(action(act::edit), &QAction::triggered, this, [this] { run_verb(verb::edit); });
    connect(action(act::remove), &QAction::triggered, this, [this] { run_verb(verb::remove); });
    edit->addSeparator();
    edit->addAction(make(act::find, tr("&Find"), QKeySequence::Find,
                         tr("Filter the variables by name or value")));
    connect(action(act::find), &QAction::triggered, this, [this] {
        pages_->setCurrentIndex(variables_tab);
        variables_->focus_filter();
    });

    QMenu *view = menuBar()->addMenu(tr("&View"));
    auto *group = new QActionGroup(this);
    const QString names[] = {tr("&Variables"), tr("&PATH"), tr("&Loaded by"), tr("&Backups")};
    for (int i = 0; i < 4; ++i) {
        QAction *a = new QAction(names[i], group);
        a->setCheckable(true);
        a->setChecked(i == pages_->currentIndex());
        a->setShortcut(QKeySequence(Qt::CTRL | (Qt::Key_1 + i)));
        a->setToolTip(pages_->tabToolTip(i));
        addAction(a);
        view->addAction(a);
        view_pages_[i] = a;
        connect(a, &QAction::triggered, this, [this, i] { show_page(i); });
    }
    connect(pages_, &QTabWidget::currentChanged, this, [this](int i) {
        if (i >= 0 && i < 4) view_pages_[i]->setChecked(true);
    });
    view->addSeparator();
    QAction *stored = make(act::stored_only, tr("&Stored only"), {},
                           tr("Show only the variables this scope stores"));
    stored->setCheckable(true);
    view->addAction(stored);
    // The same state as the Variables page's box, whichever is used.
    if (auto *box = variables_->findChild<QCheckBox *>()) {
        stored->setChecked(box->isChecked());
        connect(stored, &QAction::toggled, box, &QCheckBox::setChecked);
        connect(box, &QCheckBox::toggled, stored, &QAction::setChecked);
    }

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->addAction(make(act::help, tr("&Help"), QKeySequence::HelpContents,
                         tr("What the window does and where it writes")));
    help->addAction(
        make(act::about, tr("&About"), {}, tr("The version, the licence and the data directory")));
    connect(action(act::help), &QAction::triggered, this, &main_window::show_help);
    connect(action(act::about), &QAction::triggered, this, &main_window::show_about);
    follow_page_actions();
}

QAction *main_window::page_verb_action(verb v) const {
    // The page in view's own action: the Variables and PATH pages have
    // them, the others have nothing to add, edit or delete.
    const auto of = [v](const auto *page) {
        return v == verb::add    ? page->new_action()
               : v == verb::edit ? page->edit_action()
                                 : page->delete_action();
    };
    switch (pages_->currentIndex()) {
        case variables_tab:
            return of(variables_);
        case path_tab:
            return of(path_);
        default:
            return nullptr;
    }
}

void main_window::run_verb(verb v) {
    if (QAction *a = page_verb_action(v)) a->trigger();
}

void main_window::follow_page_actions() {
    const std::pair<verb, act> verbs[] = {
        {verb::add, act::add}, {verb::edit, act::edit}, {verb::remove, act::remove}};
    for (int i = 0; i < 3; ++i) {
        const auto [v, which] = verbs[i];
        QAction *mine = action(which);
        disconnect(verb_links_[i]);
        // Delete says what the page's own button says: PATH removes an
        // entry, the Variables page deletes a variable.
        if (which == act::remove)
            mine->setText(pages_->currentIndex() == path_tab ? tr("Re&move\tDel")
                                                             : tr("De&lete\tDel"));
        if (QAction *theirs = page_verb_action(v)) {
            mine->setEnabled(theirs->isEnabled());
            verb_links_[i] = connect(theirs, &QAction::changed, mine,
                                     [mine, theirs] { mine->setEnabled(theirs->isEnabled()); });
        } else {
            mine->setEnabled(false);
        }
    }
}

void main_window::place_window() {
    // The first size gives a value room beside its name, as far as the
    // screen allows; a remembered one comes back inside the screen there is
    // now.
    const QRect available = screen()->availableGeometry();
    const QByteArray saved = QSettings().value(k_geometry_key).toByteArray();
    if (saved.isEmpty() || !restoreGeometry(saved)) {
        const QSize first = QSize(900, 560).boundedTo(available.size() * 9 / 10);
        resize(first.expandedTo(minimumSizeHint()).boundedTo(available.size()));
        return;
    }
    setGeometry(fit_rect(geometry(), available));
}

void main_window::show_files() {
    const std::string &dir = state_.data_dir();
    const QString data = dir.empty() ? tr("none") : home_relative(dir);
    set_label_text(files_, tr("Data directory: %1    Export script: %2")
                               .arg(data, home_relative(state_.reach().export_file)));
}

void main_window::show_message(const QString &text) {
    // The first line in the bar; Details when there is more than fits.
    const QString first = text.section('\n', 0, 0);
    set_label_text(message_, first);
    message_->setToolTip(plain_tip(text));
    message_->setVisible(!text.isEmpty());
    session_apply_->setVisible(state_.session_offered());
    const bool more = first != text || message_->fontMetrics().horizontalAdvance(first) >
                                           message_->contentsRect().width();
    message_details_->setVisible(!text.isEmpty() && more);
}

QString main_window::scope_name() const {
    return std::strcmp(state_.scope(), "system") == 0 ? tr("System") : tr("User");
}

void main_window::show_scope() {
    const bool system = std::strcmp(state_.scope(), "system") == 0;
    setWindowTitle(system ? tr("Environment Variables — System[*]")
                          : tr("Environment Variables — User[*]"));
    set_label_text(system_note_, system ? system_scope_note(state_.reach().is_private) : QString());
    system_note_->setVisible(system);
}

void main_window::show_pending() {
    const size_t n = state_.pending_count();
    set_label_text(pending_label_, pending_text());
    action(act::apply)->setEnabled(state_.change_count() > 0 && state_.store_problem().isEmpty());
    action(act::review)->setEnabled(n > 0);
    action(act::discard)->setEnabled(n > 0);
    // The push sends what is stored, not what the window shows with edits
    // pending.
    action(act::apply_session)->setEnabled(n == 0);
    setWindowModified(n > 0);
}

void main_window::apply_pending() {
    // The row in view stays current: the page keeps its name while the
    // rows are read anew.
    if (state_.apply()) history_.clear();
}

bool main_window::discard_pending() {
    if (state_.pending_count() == 0) return false;
    // The changes Apply would make, as the bar counts them; edits that
    // change nothing go without a question.
    const size_t n = state_.change_count();
    if (n > 1 &&
        ask(tr("%n pending changes will be dropped. Undo (Ctrl+Z) brings them back.", nullptr,
               static_cast<int>(n)),
            QMessageBox::Discard | QMessageBox::Cancel, tr("&Discard")) != QMessageBox::Discard)
        return false;
    history_.discard();
    // Dropped without a question: the bar says so, and how to get it back.
    const size_t dropped = n > 0 ? n : 1;
    state_.show_message(dropped == 1
                            ? tr("Discarded 1 pending change. Undo (Ctrl+Z) brings it back.")
                            : tr("Discarded %n pending changes. Undo (Ctrl+Z) brings them back.",
                                 nullptr, static_cast<int>(dropped)));
    return true;
}

QMessageBox::StandardButton main_window::ask(const QString &text,
                                             QMessageBox::StandardButtons buttons,
                                             const QString &discard_text) {
    QMessageBox box(QMessageBox::Question, tr("Environment Variables"), text, buttons, this);
    if (auto *b = box.button(QMessageBox::Apply)) b->setText(tr("&Apply"));
    if (auto *b = box.button(QMessageBox::Discard)) b->setText(discard_text);
    box.button(QMessageBox::Cancel)->setText(tr("&Cancel"));
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    return box.standardButton(box.clickedButton());
}

bool main_window::confirm_leave(const QString &question, const QString &leave, bool *applied) {
    if (applied != nullptr) *applied = false;
    if (state_.change_count() == 0) return true;  // nothing Apply would write is lost
    switch (ask(question, QMessageBox::Apply | QMessageBox::Discard | QMessageBox::Cancel, leave)) {
        case QMessageBox::Apply:
            // A refusal keeps the window where it is, with its message.
            if (!state_.apply()) return false;
            history_.clear();
            if (applied != nullptr) *applied = true;
            return true;
        case QMessageBox::Discard:
            return true;
        default:
            return false;
    }
}

QString main_window::pending_text() const {
    if (state_.pending_count() == 0) return tr("%n pending changes", nullptr, 0);
    const size_t n = state_.change_count();
    if (n == 0) return tr("Pending edits change nothing");
    return tr("%n pending changes", nullptr, static_cast<int>(n));
}

void main_window::show_help() {
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Help"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *text = new QTextBrowser(&dialog);
    text->setAccessibleName(tr("Help"));
    text->setOpenLinks(false);
    const std::string &dir = state_.data_dir();
    text->setHtml(help_html(scope_name(), dir.empty() ? tr("none") : home_relative(dir),
                            home_relative(state_.reach().export_file),
                            home_relative(state_.reach().session_file)));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(QSize(640, 520).boundedTo(screen()->availableGeometry().size()));
    dialog.exec();
}

void main_window::show_about() {
    const std::string &dir = state_.data_dir();
    QMessageBox::about(this, tr("About Environment Variables"),
                       about_html(QStringLiteral(TARNWICK_ENV_VERSION),
                                  dir.empty() ? tr("none") : home_relative(dir)));
}

void main_window::closeEvent(QCloseEvent *event) {
    if (!confirm_leave(tr("Apply the pending changes before closing?"),
                       tr("Close &without applying"))) {
        event->ignore();
        return;
    }
    QSettings().setValue(k_geometry_key, saveGeometry());
    event->accept();
}
