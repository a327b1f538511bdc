// The Variables page: the table of the scope's variables with the pending
// edits laid over it, its filter, and the dialog that makes an edit.
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "main_window.hpp"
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

void main_window::build_variables_page(QWidget *page) {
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
    proxy->setSourceModel(&model_);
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
}

int main_window::selected_row() const {
    const QModelIndex current = table_->currentIndex();
    return current.isValid() ? proxy_->mapToSource(current).row() : -1;
}

std::string main_window::current_name() const {
    const int row = selected_row();
    return row >= 0 ? model_.name_at(row) : std::string();
}

void main_window::select_name(const std::string &name) {
    for (int r = 0; r < model_.rowCount() && !name.empty(); ++r)
        if (env_name_casecmp(model_.name_at(r).c_str(), name.c_str()) == 0) {
            table_->setCurrentIndex(proxy_->mapFromSource(model_.index(r, 0)));
            return;
        }
}

void main_window::new_variable() {
    variable_dialog dialog({}, {}, this);
    if (dialog.exec() == QDialog::Accepted && set_variable(dialog.name(), dialog.value()))
        select_name(dialog.name());
}

void main_window::edit_selected() {
    const int row = selected_row();
    if (row < 0) return;
    variable_dialog dialog(model_.name_at(row), model_.value_at(row), this);
    if (dialog.exec() != QDialog::Accepted) return;
    const bool kept = env_name_casecmp(dialog.name().c_str(), model_.name_at(row).c_str()) == 0
                          ? set_variable(dialog.name(), dialog.value())
                          : rename_variable(model_.name_at(row), dialog.name(), dialog.value());
    if (kept) select_name(dialog.name());
}

void main_window::delete_selected() {
    const int row = selected_row();
    if (row >= 0) delete_variable(model_.name_at(row));
}
