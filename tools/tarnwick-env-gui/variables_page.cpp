// The Variables page: the table of the scope's variables with the pending
// edits laid over it, its filter, and the dialog that makes an edit.
#include "variables_page.hpp"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "help_action.hpp"
#include "scope_state.hpp"
#include "tarnwick_env.h"
#include "text.hpp"
#include "variable_dialog.hpp"

namespace {

// Filters on the name and the value as shown (plain text, any letter
// case), and on "stored only".
class variables_filter : public QSortFilterProxyModel {
public:
    void set_text(const QString &text) {
        text_ = text;
        invalidateFilter();
    }
    void set_stored_only(bool on) {
        stored_only_ = on;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override {
        const auto *m = static_cast<const variables_model *>(sourceModel());
        if (stored_only_ && !m->stored_at(row)) return false;
        if (text_.isEmpty()) return true;
        for (int c : {variables_model::name_col, variables_model::value_col})
            if (m->index(row, c, parent).data().toString().contains(text_, Qt::CaseInsensitive))
                return true;
        return false;
    }

private:
    QString text_;
    bool stored_only_ = false;
};

}  // namespace

variables_page::variables_page(scope_state &state, QWidget *parent)
    : QWidget(parent), state_(state) {
    QWidget *page = this;
    auto *layout = new QVBoxLayout(page);
    auto *filters = new QHBoxLayout;
    filter_ = new QLineEdit(page);
    filter_->setPlaceholderText(tr("Filter"));
    filter_->setAccessibleName(tr("Filter"));
    set_help(filter_, tr("Show the variables whose name or value holds this text; Down goes "
                         "to the table"));
    stored_only_ = new QCheckBox(tr("Stored &only"), page);
    set_help(stored_only_, tr("Hide the variables that only the environment sets"));
    filters->addWidget(filter_, 1);
    filters->addWidget(stored_only_);
    layout->addLayout(filters);

    auto *proxy = new variables_filter;
    proxy->setParent(page);
    proxy->setSourceModel(&state_.model());
    proxy_ = proxy;
    auto *rows = new QHBoxLayout;
    table_ = new QTableView(page);
    table_->setModel(proxy_);
    table_->setAccessibleName(tr("Variables"));
    table_->setObjectName("variables");
    set_help(table_, tr("Enter or F2 edits the selected variable, Delete deletes the selected "
                        "ones, the Menu key opens their actions"));
    // Rows are what the keys and the mouse act on, several at a time with
    // Shift and Ctrl; Tab leaves the table instead of walking its cells.
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setTabKeyNavigation(false);
    // One line a row, whatever a value holds; the value takes the room.
    table_->setWordWrap(false);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    table_->verticalHeader()->hide();
    // The value takes the room left, cut where it does not fit; the others
    // fit their content (fit_columns).
    QHeaderView *header = table_->horizontalHeader();
    header->setSectionResizeMode(variables_model::value_col, QHeaderView::Stretch);
    header->setTextElideMode(Qt::ElideRight);
    table_->setTextElideMode(Qt::ElideRight);
    // Measuring the rows in view and a few more keeps a start with 10,000
    // rows quick.
    header->setResizeContentsPrecision(200);
    // A click on a column's header sorts by it; until then, the listing's
    // order.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    table_->setSortingEnabled(true);
    rows->addWidget(table_, 1);
    // A filter that leaves no row says so over the empty table, whose
    // columns keep their widths.
    no_match_ = new QLabel(tr("No variable matches the filter."), table_->viewport());
    no_match_->setObjectName("no_match");
    no_match_->setAlignment(Qt::AlignCenter);
    no_match_->setWordWrap(true);
    no_match_->hide();

    // The actions of the rows: the buttons beside the table, its context
    // menu, its keys and the window's menus share them.
    auto action = [this](const QString &text, const QString &help, auto fn) {
        return help_action(this, text, help, fn);
    };
    new_ = action(tr("&New Variable..."), tr("Add a variable, pending until Apply"),
                  [this] { new_variable(); });
    edit_ = action(tr("&Edit Variable..."), tr("Edit the selected variable's name or value"),
                   [this] { edit_current(); });
    delete_help_ = tr("Delete the selected variables from the store, pending until Apply");
    delete_ = action(tr("&Delete Variable"), delete_help_, [this] { delete_current(); });
    copy_name_ = action(tr("Copy &Name"), tr("Copy the selected variable's name"), [this] {
        const std::vector<int> rows = selected_rows();
        if (rows.size() == 1)
            QApplication::clipboard()->setText(shown(state_.model().name_at(rows[0])));
    });
    copy_value_ = action(tr("Copy &Value"),
                         tr("Copy the selected variable's value (escaped when it is not plain "
                            "text)"),
                         [this] {
                             const std::vector<int> rows = selected_rows();
                             if (rows.size() != 1) return;
                             const std::string v = state_.model().value_at(rows[0]);
                             QApplication::clipboard()->setText(needs_escaping(v, true)
                                                                    ? escaped_for_editing(v, true)
                                                                    : QString::fromUtf8(v.c_str()));
                         });
    revert_ = action(tr("&Revert This Pending Edit"),
                     tr("Take back the pending edit of the selected variables"),
                     [this] { revert_current(); });
    // The keys of the rows act where the table has the focus, and nowhere
    // else: Delete in the filter deletes a character.
    edit_->setShortcut(QKeySequence(Qt::Key_F2));
    delete_->setShortcut(QKeySequence(QKeySequence::Delete));
    for (QAction *a : {edit_, delete_}) {
        a->setShortcutContext(Qt::WidgetShortcut);
        table_->addAction(a);
    }

    auto *buttons = new QVBoxLayout;
    auto button = [&](QAction *a, const QString &text, const QString &name) {
        auto *b = new QPushButton(text, page);
        b->setAccessibleName(name);
        set_help(b, a->toolTip());
        b->setEnabled(a->isEnabled());
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::enabledChanged, b, &QWidget::setEnabled);
        buttons->addWidget(b);
        return b;
    };
    button(new_, tr("&New..."), tr("New"));
    button(edit_, tr("Ed&it..."), tr("Edit"));
    delete_button_ = button(delete_, tr("Dele&te"), tr("Delete"));
    buttons->addStretch();
    rows->addLayout(buttons);
    layout->addLayout(rows, 1);

    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table_, &QWidget::customContextMenuRequested, this, &variables_page::show_context_menu);
    connect(table_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid()) edit_row(proxy_->mapToSource(index).row());
    });

    connect(filter_, &QLineEdit::textChanged, proxy, &variables_filter::set_text);
    connect(stored_only_, &QCheckBox::toggled, proxy, &variables_filter::set_stored_only);
    // The current row stays current while the rows are read anew, for the
    // next key.
    connect(&state_.model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // No current row, none to keep: the focus will find the first.
        const bool valid = table_->currentIndex().isValid();
        kept_name_ = valid ? current_name() : std::string();
        kept_row_ = valid ? table_->currentIndex().row() : -1;
    });
    // A current row that went (a discarded or undone add) leaves its place
    // current, rather than the first row the focus would find.
    connect(&state_.model(), &QAbstractItemModel::modelReset, this, [this] {
        if (table_->currentIndex().isValid()) return;
        select_name(kept_name_);
        if (table_->currentIndex().isValid() || kept_row_ < 0 || proxy_->rowCount() == 0) return;
        table_->selectionModel()->setCurrentIndex(
            proxy_->index(std::min(kept_row_, proxy_->rowCount() - 1), 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    });
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &variables_page::update_actions);
    connect(&state_, &scope_state::pending_changed, this, &variables_page::update_actions);
    connect(proxy_, &QAbstractItemModel::modelReset, this, &variables_page::update_actions);
    connect(proxy_, &QAbstractItemModel::rowsRemoved, this, &variables_page::update_actions);
    // The row keys act on the table's selection, where the table has the
    // focus: an event filter sees them before the view's own handling; Down
    // in the filter goes on to the table.
    table_->installEventFilter(this);
    filter_->installEventFilter(this);
    table_->viewport()->installEventFilter(this);
    // The columns fit the listing as first shown and that of another scope;
    // an edit leaves them as they are, so that they do not jump.
    connect(&state_.model(), &QAbstractItemModel::modelReset, this, [this] {
        if (fitted_scope_ != state_.scope()) fit_columns();
    });
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(proxy_, signal, this, &variables_page::update_no_match);
    connect(proxy_, &QAbstractItemModel::modelReset, this, &variables_page::update_no_match);
    connect(proxy_, &QAbstractItemModel::layoutChanged, this, &variables_page::update_no_match);
    // A width the user gave a column stays as the user left it.
    connect(header, &QHeaderView::sectionResized, this, [this](int col) {
        if (!fitting_ && col != variables_model::value_col) user_sized_ = true;
    });
    update_actions();
    fit_columns();
}

void variables_page::fit_columns() {
    // Each column but the value's as wide as its content, up to a share of
    // the view, so that all of them stay in view beside a value of at least
    // a few characters; the value takes the rest.
    fitted_scope_ = state_.scope();
    if (user_sized_) return;
    QHeaderView *header = table_->horizontalHeader();
    const int room = table_->viewport()->width();
    const int least_value = 10 * table_->fontMetrics().averageCharWidth();
    const struct {
        int col, percent;
    } shares[] = {{variables_model::name_col, 25},
                  {variables_model::shown_as_col, 15},
                  {variables_model::source_col, 15},
                  {variables_model::reach_col, 30}};
    int wanted[4], title[4];
    int total = 0;
    for (size_t i = 0; i < std::size(shares); ++i) {
        const int content =
            std::max(static_cast<QAbstractItemView *>(table_)->sizeHintForColumn(shares[i].col),
                     header->sectionSizeHint(shares[i].col));
        // Never narrower than the column's title, whose translation may be
        // longer than the content.
        title[i] = std::max(header->minimumSectionSize(), header->sectionSizeHint(shares[i].col));
        wanted[i] = std::min(content, std::max(title[i], room * shares[i].percent / 100));
        total += wanted[i];
    }
    // A narrow view: every column gives up its share of what is missing.
    const int over = total - std::max(0, room - least_value);
    fitting_ = true;
    for (size_t i = 0; i < std::size(shares); ++i) {
        int width = wanted[i];
        if (over > 0 && total > 0) width -= over * wanted[i] / total + 1;
        header->resizeSection(shares[i].col, std::max(title[i], width));
    }
    fitting_ = false;
}

bool variables_page::eventFilter(QObject *watched, QEvent *event) {
    if (watched == table_->viewport() && event->type() == QEvent::Resize) {
        fit_columns();
        no_match_->setGeometry(table_->viewport()->rect().adjusted(8, 8, -8, -8));
        return QWidget::eventFilter(watched, event);
    }
    if (watched == table_ && event->type() == QEvent::FocusIn) {
        // The focus shows on a row: the first, when none is current yet.
        if (!table_->currentIndex().isValid() && proxy_->rowCount() > 0)
            table_->setCurrentIndex(proxy_->index(0, 0));
        return QWidget::eventFilter(watched, event);
    }
    if (watched == table_ && event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        // The Menu key and Shift+F10 open the menu of the current row, at
        // the row, wherever the pointer is.
        const QModelIndex current = table_->currentIndex();
        show_context_menu(current.isValid() ? table_->visualRect(current).center() : QPoint());
        return true;
    }
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == filter_) {
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown) &&
            key->modifiers() == Qt::NoModifier) {
            enter_table();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    // Delete and F2 are the actions' shortcuts too; a key that reaches the
    // table without them (a window not active yet) still acts.
    if (watched == table_ && key->modifiers() == Qt::NoModifier) switch (key->key()) {
            case Qt::Key_Delete:
                delete_current();
                return true;
            case Qt::Key_F2:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                edit_current();
                return true;
            default:
                break;
        }
    return QWidget::eventFilter(watched, event);
}

void variables_page::enter_table() {
    table_->setFocus(Qt::TabFocusReason);
    if (proxy_->rowCount() == 0) return;
    table_->setCurrentIndex(proxy_->index(0, 0));
    table_->selectRow(0);
}

void variables_page::focus_filter() {
    filter_->setFocus();
}

int variables_page::current_row() const {
    const QModelIndex current = table_->currentIndex();
    return current.isValid() ? proxy_->mapToSource(current).row() : -1;
}

std::vector<int> variables_page::selected_rows() const {
    QModelIndexList selected = table_->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(selected.size()));
    for (const QModelIndex &i : selected) rows.push_back(proxy_->mapToSource(i).row());
    return rows;
}

std::string variables_page::current_name() const {
    const int row = current_row();
    return row >= 0 ? state_.model().name_at(row) : std::string();
}

int variables_page::model_row_of(const std::string &name) const {
    for (int r = 0; r < state_.model().rowCount() && !name.empty(); ++r)
        if (env_name_casecmp(state_.model().name_at(r).c_str(), name.c_str()) == 0) return r;
    return -1;
}

bool variables_page::select_name(const std::string &name) {
    const int r = model_row_of(name);
    if (r < 0) return false;
    const QModelIndex at = proxy_->mapFromSource(state_.model().index(r, 0));
    if (!at.isValid()) return false;  // the filter hides it
    // The row alone, whatever was selected before and whatever modifier is
    // held: a Delete next acts on it only.
    table_->selectionModel()->setCurrentIndex(
        at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

void variables_page::update_actions() {
    const std::vector<int> rows = selected_rows();
    edit_->setEnabled(rows.size() == 1);
    // Delete acts on a stored row or a pending edit; a row only the
    // environment holds has nothing here to delete, and the tooltip says
    // so.  A protected name stays offered: the library says why not.
    const bool deletable = std::any_of(rows.begin(), rows.end(), [this](int r) {
        return state_.model().stored_at(r) ||
               state_.model().protected_name(state_.model().name_at(r));
    });
    delete_->setEnabled(deletable);
    QString delete_help = delete_help_;
    if (!rows.empty() && !deletable)
        delete_help = rows.size() == 1
                          ? tr("%1 comes from the environment: it is not stored here")
                                .arg(shown(state_.model().name_at(rows[0])))
                          : tr("These variables come from the environment: they are not stored "
                               "here");
    delete_->setToolTip(delete_help);
    delete_->setStatusTip(delete_help);
    if (delete_button_) set_help(delete_button_, delete_help);
    copy_name_->setEnabled(rows.size() == 1);
    copy_value_->setEnabled(rows.size() == 1);
    revert_->setEnabled(std::any_of(rows.begin(), rows.end(),
                                    [this](int r) { return state_.model().pending_edit_at(r); }));
}

void variables_page::update_no_match() {
    no_match_->setVisible(proxy_->rowCount() == 0 && state_.model().rowCount() > 0);
}

void variables_page::show_context_menu(const QPoint &pos) {
    QMenu *menu = context_menu(pos);
    menu->exec(table_->viewport()->mapToGlobal(pos));
    menu->deleteLater();
}

QMenu *variables_page::context_menu(const QPoint &pos) {
    // A click on a row outside the selection selects that row, as file
    // managers do; within it, the menu acts on the whole selection.
    const QModelIndex at = table_->indexAt(pos);
    if (at.isValid() && !table_->selectionModel()->isRowSelected(at.row(), {}))
        table_->setCurrentIndex(at);
    update_actions();
    auto *menu = new QMenu(this);
    menu->setAccessibleName(tr("Variable actions"));
    menu->addAction(edit_);
    menu->addAction(delete_);
    menu->addSeparator();
    menu->addAction(copy_name_);
    menu->addAction(copy_value_);
    menu->addSeparator();
    menu->addAction(revert_);
    return menu;
}

namespace {

// The library's message for an edit it refused; it always gives one.
QString refusal_of(const QString &message) {
    return message.isEmpty() ? variables_page::tr("The library refused this edit.") : message;
}

// The names of the model's rows, for the dialog's letter-case note.
std::vector<std::string> row_names(const variables_model &model) {
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(model.rowCount()));
    for (int r = 0; r < model.rowCount(); ++r) names.push_back(model.name_at(r));
    return names;
}

}  // namespace

// The dialog's OK makes the edit: a refusal is the library's message in
// the dialog, which stays open with the text typed; OK with nothing
// changed makes no edit.
void variables_page::new_variable() {
    variable_dialog dialog({}, {}, this);
    dialog.set_name_lookup(variable_dialog::lookup_in(row_names(state_.model())));
    bool kept = false;
    dialog.set_check([this, &dialog, &kept](const std::string &name, const std::string &value) {
        if (!dialog.changed()) return QString();
        kept = state_.set_variable(name, value);
        return kept ? QString() : refusal_of(state_.message());
    });
    if (dialog.exec() == QDialog::Accepted && kept) after_pend(dialog);
}

// What the dialog said under the name stays in view once it has closed:
// which stored variable another letter case changed, what shells will not
// see.
// The edited row is the one selected, and no other: a filter it no longer
// matches is cleared to show it, so that a Delete next never acts on the
// row the filter left in view.
void variables_page::after_pend(const variable_dialog &dialog) {
    QStringList said;
    if (const QString message = dialog.pend_message(); !message.isEmpty()) said << message;
    if (!select_name(dialog.name())) {
        const int row = model_row_of(dialog.name());
        if (row >= 0 && !filter_->text().isEmpty()) {
            filter_->clear();
            said << tr("Cleared the filter to show %1.").arg(shown(state_.model().name_at(row)));
        }
        // Still not in view (nothing hides a stored row but the filter):
        // nothing selected rather than another row.
        if (!select_name(dialog.name())) table_->selectionModel()->clear();
    }
    if (!said.isEmpty()) state_.show_message(said.join('\n'));
}

void variables_page::edit_current() {
    const std::vector<int> rows = selected_rows();
    // Enter with several rows selected edits the current one of them.
    edit_row(rows.size() == 1 ? rows[0] : current_row());
}

void variables_page::edit_row(int row) {
    if (row < 0 || row >= state_.model().rowCount()) return;
    const std::string name = state_.model().name_at(row);
    variable_dialog dialog(name, state_.model().value_at(row), this);
    dialog.set_name_lookup(variable_dialog::lookup_in(row_names(state_.model())));
    bool kept = false;
    dialog.set_check(
        [this, &dialog, &kept, &name](const std::string &new_name, const std::string &value) {
            if (!dialog.changed()) return QString();
            kept = env_name_casecmp(new_name.c_str(), name.c_str()) == 0
                       ? state_.set_variable(new_name, value)
                       : state_.rename_variable(name, new_name, value);
            return kept ? QString() : refusal_of(state_.message());
        });
    if (dialog.exec() == QDialog::Accepted && kept) after_pend(dialog);
}

void variables_page::delete_current() {
    std::vector<int> rows = selected_rows();
    if (rows.empty() && current_row() >= 0) rows.push_back(current_row());
    // The names first: a delete of a row only pending takes the row away.
    std::vector<std::string> names;
    for (int r : rows) names.push_back(state_.model().name_at(r));
    if (!names.empty()) state_.delete_variables(names);
}

void variables_page::revert_current() {
    std::vector<std::string> names;
    for (int r : selected_rows())
        if (state_.model().pending_edit_at(r)) names.push_back(state_.model().name_at(r));
    for (const std::string &name : names) state_.revert_variable(name);
}
