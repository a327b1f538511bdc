// A read-only list of lines (the PATH entries, the backups), named for
// screen readers, taking the room of its page's row.  A movable list takes
// drag and drop: the drop is handed to on_move and the list is redrawn by
// its owner, so what it shows is always what the owner holds.
#pragma once

#include <QString>
#include <functional>
#include <vector>

class QHBoxLayout;
class QListView;
class QStandardItemModel;
class QWidget;

struct line_list {
    QStandardItemModel *model = nullptr;
    QListView *view = nullptr;
    // A row dragged from one place to another (final places, from 0).
    std::function<void(int from, int to)> on_move;

    void create(QWidget *page, QHBoxLayout *layout, const QString &name, const QString &object_name,
                bool movable = false);
    void show(const std::vector<QString> &lines);
    int current_row() const;  // -1 when none
    void select(int row);
};
