// A read-only list of lines, named for screen readers.
#include "line_list.hpp"

#include <QHBoxLayout>
#include <QListView>
#include <QStandardItemModel>

void line_list::create(QWidget *page, QHBoxLayout *layout, const QString &name) {
    model = new QStandardItemModel(page);
    view = new QListView(page);
    view->setModel(model);
    view->setAccessibleName(name);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(view, 1);
}

void line_list::show(const std::vector<QString> &lines) {
    if (model == nullptr) return;
    model->clear();
    for (const QString &line : lines) model->appendRow(new QStandardItem(line));
}

int line_list::current_row() const {
    return view != nullptr ? view->currentIndex().row() : -1;
}

void line_list::select(int row) {
    if (view != nullptr && row >= 0) view->setCurrentIndex(model->index(row, 0));
}
