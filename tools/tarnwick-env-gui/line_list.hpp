// A read-only list of lines (the PATH entries, the backups), named for
// screen readers, taking the room of its page's row.
#pragma once

#include <QString>
#include <vector>

class QHBoxLayout;
class QListView;
class QStandardItemModel;
class QWidget;

struct line_list {
    QStandardItemModel *model = nullptr;
    QListView *view = nullptr;

    void create(QWidget *page, QHBoxLayout *layout, const QString &name);
    void show(const std::vector<QString> &lines);
    int current_row() const;  // -1 when none
    void select(int row);
};
