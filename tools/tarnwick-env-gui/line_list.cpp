// A read-only list of lines, named for screen readers.
#include "line_list.hpp"

#include <QHBoxLayout>
#include <QListView>
#include <QStandardItemModel>

namespace {

// The view moves a dropped row with moveRows; the move goes to the owner,
// after the drop has finished, instead of into the model.
class movable_lines : public QStandardItemModel {
public:
    movable_lines(QObject *parent, const line_list &list)
        : QStandardItemModel(parent), list_(list) {}

    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

    bool moveRows(const QModelIndex &parent, int from, int count, const QModelIndex &to_parent,
                  int to) override {
        if (parent.isValid() || to_parent.isValid() || count != 1 || !list_.on_move) return false;
        const int place = to > from ? to - 1 : to;  // to is the row it goes before
        if (place != from)
            QMetaObject::invokeMethod(
                this, [this, from, place] { list_.on_move(from, place); }, Qt::QueuedConnection);
        return true;
    }

private:
    const line_list &list_;
};

}  // namespace

void line_list::create(QWidget *page, QHBoxLayout *layout, const QString &name,
                       const QString &object_name, bool movable) {
    model = movable ? new movable_lines(page, *this) : new QStandardItemModel(page);
    view = new QListView(page);
    view->setModel(model);
    view->setAccessibleName(name);
    view->setObjectName(object_name);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (movable) {
        view->setDragDropMode(QAbstractItemView::InternalMove);
        view->setDropIndicatorShown(true);
    }
    layout->addWidget(view, 1);
}

void line_list::show(const std::vector<QString> &lines) {
    if (model == nullptr) return;
    model->clear();
    for (const QString &line : lines) {
        auto *item = new QStandardItem(line);
        item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);  // drops go between rows
        model->appendRow(item);
    }
}

int line_list::current_row() const {
    return view != nullptr ? view->currentIndex().row() : -1;
}

void line_list::select(int row) {
    if (view != nullptr && row >= 0) view->setCurrentIndex(model->index(row, 0));
}
