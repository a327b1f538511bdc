// The dialog of a new or edited variable: Name (focused), a multi-line
// Value; Tab moves between them, Enter in Name or Ctrl+Return anywhere
// confirms, Escape cancels.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;
class QPlainTextEdit;

class variable_dialog : public QDialog {
    Q_OBJECT
public:
    // value is shown as UTF-8; left as it was, it is kept byte for byte.
    variable_dialog(const std::string &name, const std::string &value, QWidget *parent = nullptr);

    std::string name() const;
    std::string value() const;
    QLineEdit *name_field() const { return name_; }
    QPlainTextEdit *value_field() const { return value_; }

private:
    QLineEdit *name_;
    QPlainTextEdit *value_;
    std::string original_value_;
    QString shown_value_;
};
