// The dialog of a PATH entry, new or edited: the entry (typed, or chosen with
// a folder dialog that starts in the home directory) and the place it takes,
// counted from 1 as the list shows them; Enter confirms, Escape cancels.  OK
// asks the check hook, when one is set, and a refusal is shown in the dialog,
// which stays open.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QSpinBox;

class path_entry_dialog : public QDialog {
    Q_OBJECT
public:
    // A new entry.  count: the entries PATH holds; the place offered runs
    // from 1 to count + 1, the end first.
    explicit path_entry_dialog(int count, QWidget *parent = nullptr);
    // The existing entry at index (from 0) of count entries, to edit: the
    // place runs from 1 to count, its own first.
    path_entry_dialog(int count, const std::string &entry, int index, QWidget *parent = nullptr);

    // Called on OK with entry() and index(): a message refuses the edit and is
    // shown under the fields; an empty one lets the dialog close.
    using check_fn = std::function<QString(const std::string &entry, int index)>;
    void set_check(check_fn check);

    std::string entry() const;  // "~/" at its start read as the home directory
    int index() const;          // from 0, as the library counts
    // Why an entry shown escaped does not decode, or "" (entry() is then
    // the home directory or empty, and OK refuses it).
    QString entry_error() const;
    bool shown_escaped() const { return escaped_; }
    bool editing() const { return editing_; }
    // Whether entry() or index() differ from what the dialog opened with.
    bool changed() const;

    // Places first to last (from 1, as the field counts) stand among the
    // inherited entries, where an entry added stores the whole PATH; said
    // under the range when there is any (first <= last).
    void set_inherited_places(int first, int last);

    QLineEdit *entry_field() const { return entry_; }
    QSpinBox *position_field() const { return position_; }
    QLabel *range_label() const { return range_; }
    QLabel *inherited_places_label() const { return among_; }
    QLabel *message_label() const { return message_; }

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build(int last);  // the last place offered

    QLineEdit *entry_ = nullptr;
    QSpinBox *position_ = nullptr;
    QLabel *range_ = nullptr;
    QLabel *note_ = nullptr;
    QLabel *among_ = nullptr;
    QLabel *message_ = nullptr;
    bool editing_ = false;
    bool escaped_ = false;
    bool bad_position_ = false;  // a place out of range was typed and left
    std::string original_entry_;
    QString shown_entry_;
    int original_index_ = -1;
    check_fn check_;
};
