// The dialog of a new PATH entry: the entry (typed, or chosen with a folder
// dialog) and the place it takes; Enter confirms, Escape cancels.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;
class QSpinBox;

class path_entry_dialog : public QDialog {
    Q_OBJECT
public:
    // count: the entries PATH holds; the place offered runs from 1 to
    // count + 1, the end first.
    explicit path_entry_dialog(int count, QWidget *parent = nullptr);

    std::string entry() const;
    int index() const;  // from 0, as the library counts
    QLineEdit *entry_field() const { return entry_; }
    QSpinBox *position_field() const { return position_; }

private:
    QLineEdit *entry_;
    QSpinBox *position_;
};
