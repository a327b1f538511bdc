// The dialog that edits PATH as text, one entry a line: Enter adds a line,
// Ctrl+Return confirms, Escape cancels.  Entries that are not plain text are
// shown escaped, every line then, so that their bytes come back as they were.
// OK asks the check hook, when one is set, and a refusal is shown in the
// dialog, which stays open.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;

class path_text_dialog : public QDialog {
    Q_OBJECT
public:
    explicit path_text_dialog(const std::vector<std::string> &entries, QWidget *parent = nullptr);

    // Called on OK with entries(): a message refuses the edit and is shown
    // under the text; an empty one lets the dialog close.
    using check_fn = std::function<QString(const std::vector<std::string> &entries)>;
    void set_check(check_fn check);

    // One entry a line, empty lines left out, "~/" at a line's start read as
    // the home directory; empty when the escaped text does not decode
    // (error() says why; OK refuses it then).
    std::vector<std::string> entries() const;
    QString error() const;
    bool changed() const;  // entries() differ from those the dialog opened with
    bool shown_escaped() const { return escaped_; }

    QPlainTextEdit *text_field() const { return text_; }
    QLabel *note_label() const { return note_; }
    QLabel *message_label() const { return message_; }

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<std::string> read(QString *error) const;

    QPlainTextEdit *text_;
    QLabel *note_;
    QLabel *message_;
    std::vector<std::string> original_;
    bool escaped_ = false;
    check_fn check_;
};
