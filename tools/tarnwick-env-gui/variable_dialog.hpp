// The dialog of a new or edited variable: Name (focused) and Value on one
// line, where Enter confirms; the Multi-line box turns Value into a text box
// where Enter adds a line and Ctrl+Return confirms.  Tab moves between the
// fields, Escape cancels.  A value that is not plain text is edited escaped,
// so that its bytes come back as they were; OK asks the check hook, when one
// is set, and a refusal is shown in the dialog, which stays open.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class variable_dialog : public QDialog {
    Q_OBJECT
public:
    // An empty name: a new variable.  value is kept byte for byte.
    variable_dialog(const std::string &name, const std::string &value, QWidget *parent = nullptr);

    // Called on OK with name() and value(): a message refuses the edit and is
    // shown under the fields; an empty one lets the dialog close.
    using check_fn = std::function<QString(const std::string &name, const std::string &value)>;
    void set_check(check_fn check);

    // The stored spelling of a name that compares equal to `typed` without
    // regard to letter case, or "" when none does.
    using lookup_fn = std::function<std::string(const std::string &typed)>;
    void set_name_lookup(lookup_fn lookup);
    // A lookup over names, compared as the library compares them.
    static lookup_fn lookup_in(std::vector<std::string> names);

    // The name typed, or the stored spelling of it when it is stored in
    // another letter case.
    std::string name() const;
    // The value's bytes; empty when the escaped text does not decode
    // (value_error() says why; OK refuses it then).
    std::string value() const;
    QString value_error() const;
    // Whether name() or value() differ from what the dialog opened with.
    bool changed() const;
    bool multi_line() const;
    // What the message bar says once OK has made the edit: the letter-case
    // note, and a warning for a name that no shell can hold; empty when
    // neither applies.
    QString pend_message() const;
    bool shown_escaped() const { return escaped_; }

    QLineEdit *name_field() const { return name_; }
    // The multi-line box; text set into it while it is hidden switches to it.
    QPlainTextEdit *value_field() const { return value_; }
    QLineEdit *value_line() const { return value_line_; }
    QCheckBox *multi_line_box() const { return multi_; }
    QLabel *name_note() const { return name_note_; }
    QLabel *value_note() const { return value_note_; }
    QLabel *message_label() const { return message_; }

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void set_multi_line(bool on);
    void show_value(const std::string &bytes, bool multi);
    QString current_text() const;
    // The note of a name typed in another letter case than the stored one;
    // empty for none.
    QString case_note() const;
    void update_name_note();
    // Grows the dialog to the height its fields and notes take at its width;
    // with shrink, also takes away height they no longer take.
    void fit_height(bool shrink);
    void update_value_note();
    void show_message(const QString &text);

    QLineEdit *name_;
    QLineEdit *value_line_;
    QPlainTextEdit *value_;
    QCheckBox *multi_;
    QLabel *name_note_;
    QLabel *value_note_;
    QLabel *message_;
    std::string original_name_;
    QString shown_name_;
    std::string original_value_;
    bool escaped_ = false;
    bool switching_ = false;      // the boxes' text changed by the dialog itself
    bool value_entered_ = false;  // the one-line value has had the focus
    check_fn check_;
    lookup_fn lookup_;
};
