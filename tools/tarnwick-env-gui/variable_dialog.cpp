// The dialog of a new or edited variable.
#include "variable_dialog.hpp"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>

variable_dialog::variable_dialog(const std::string &name, const std::string &value, QWidget *parent)
    : QDialog(parent), original_value_(value) {
    setWindowTitle(name.empty() ? tr("New Variable") : tr("Edit Variable"));
    auto *form = new QFormLayout(this);
    name_ =
        new QLineEdit(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), this);
    name_->setAccessibleName(tr("Name"));
    shown_value_ = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
    value_ = new QPlainTextEdit(shown_value_, this);
    value_->setAccessibleName(tr("Value"));
    value_->setTabChangesFocus(true);  // Tab moves on, as in every form
    form->addRow(tr("&Name"), name_);
    form->addRow(tr("&Value"), value_);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(name_, &QLineEdit::returnPressed, this, &QDialog::accept);
    auto *confirm = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(confirm, &QShortcut::activated, this, &QDialog::accept);
    name_->setFocus();
}

std::string variable_dialog::name() const {
    return name_->text().toStdString();
}

std::string variable_dialog::value() const {
    const QString text = value_->toPlainText();
    // A value that does not decode as UTF-8 is shown approximately; left
    // untouched, its bytes go back as they were.
    if (text == shown_value_) return original_value_;
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
