// The Variables page: the table of the scope's variables with the pending
// edits laid over it, its filter, and the dialog that makes an edit.
#include "variables_page.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "scope_state.hpp"
#include "tarnwick_env.h"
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
    stored_only_ = new QCheckBox(tr("Stored only"), page);
    filters->addWidget(filter_, 1);
    filters->addWidget(stored_only_);
    layout->addLayout(filters);

    auto *proxy = new variables_filter;
    proxy->setParent(page);
    proxy->setSourceModel(&state_.model());
    proxy_ = proxy;
    table_ = new QTableView(page);
    table_->setModel(proxy_);
    table_->setAccessibleName(tr("Variables"));
    table_->setObjectName("variables");
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One line a row, whatever a value holds; the value takes the room.
    table_->setWordWrap(false);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    table_->verticalHeader()->hide();
    // The value takes the room left; the others start wide enough for the
    // usual names, sources and reach lines (measuring 10,000 rows would
    // cost the start-up).
    QHeaderView *header = table_->horizontalHeader();
    for (const auto &[col, width] : {std::pair{variables_model::name_col, 160},
                                     {variables_model::shown_as_col, 150},
                                     {variables_model::source_col, 110},
                                     {variables_model::reach_col, 250}})
        header->resizeSection(col, width);
    header->setSectionResizeMode(variables_model::value_col, QHeaderView::Stretch);
    // A click on a column's header sorts by it; until then, the listing's
    // order.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    table_->setSortingEnabled(true);
    layout->addWidget(table_, 1);

    connect(filter_, &QLineEdit::textChanged, proxy, &variables_filter::set_text);
    connect(stored_only_, &QCheckBox::toggled, proxy, &variables_filter::set_stored_only);
    // The current row stays current while the rows are read anew, for the
    // next key.
    connect(&state_.model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (table_->currentIndex().isValid()) kept_name_ = current_name();
    });
    connect(&state_.model(), &QAbstractItemModel::modelReset, this, [this] {
        if (!table_->currentIndex().isValid()) select_name(kept_name_);
    });
    // The row keys act on the table's current row, where the table has the
    // focus: an event filter sees them before the view's own handling.
    table_->installEventFilter(this);
}

bool variables_page::eventFilter(QObject *watched, QEvent *event) {
    if (watched != table_ || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Delete:
            delete_current();
            return true;
        case Qt::Key_F2:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            edit_current();
            return true;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

void variables_page::focus_filter() {
    filter_->setFocus();
}

int variables_page::current_row() const {
    const QModelIndex current = table_->currentIndex();
    return current.isValid() ? proxy_->mapToSource(current).row() : -1;
}

std::string variables_page::current_name() const {
    const int row = current_row();
    return row >= 0 ? state_.model().name_at(row) : std::string();
}

void variables_page::select_name(const std::string &name) {
    for (int r = 0; r < state_.model().rowCount() && !name.empty(); ++r)
        if (env_name_casecmp(state_.model().name_at(r).c_str(), name.c_str()) == 0) {
            table_->setCurrentIndex(proxy_->mapFromSource(state_.model().index(r, 0)));
            return;
        }
}

void variables_page::new_variable() {
    variable_dialog dialog({}, {}, this);
    if (dialog.exec() == QDialog::Accepted && state_.set_variable(dialog.name(), dialog.value()))
        select_name(dialog.name());
}

void variables_page::edit_current() {
    const int row = current_row();
    if (row < 0) return;
    const std::string name = state_.model().name_at(row);
    variable_dialog dialog(name, state_.model().value_at(row), this);
    if (dialog.exec() != QDialog::Accepted) return;
    const bool kept = env_name_casecmp(dialog.name().c_str(), name.c_str()) == 0
                          ? state_.set_variable(dialog.name(), dialog.value())
                          : state_.rename_variable(name, dialog.name(), dialog.value());
    if (kept) select_name(dialog.name());
}

void variables_page::delete_current() {
    const int row = current_row();
    if (row >= 0) state_.delete_variable(state_.model().name_at(row));
}
