// The dialog of a new PATH entry.
#include "path_entry_dialog.hpp"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

path_entry_dialog::path_entry_dialog(int count, QWidget *parent) : QDialog(parent) {
    setWindowTitle(tr("Add to PATH"));
    auto *form = new QFormLayout(this);
    auto *entry_row = new QHBoxLayout;
    entry_ = new QLineEdit(this);
    entry_->setAccessibleName(tr("Entry"));
    auto *browse = new QPushButton(tr("&Browse..."), this);
    browse->setAccessibleName(tr("Choose a folder"));
    entry_row->addWidget(entry_, 1);
    entry_row->addWidget(browse);
    position_ = new QSpinBox(this);
    position_->setRange(1, count + 1);
    position_->setValue(count + 1);
    position_->setAccessibleName(tr("Position"));
    form->addRow(tr("&Entry"), entry_row);
    form->addRow(tr("&Position"), position_);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString dir = QFileDialog::getExistingDirectory(this, tr("Add to PATH"));
        if (!dir.isEmpty()) entry_->setText(dir);
    });
    entry_->setFocus();
}

std::string path_entry_dialog::entry() const {
    const QByteArray bytes = entry_->text().toUtf8();
    std::string entry(bytes.constData(), static_cast<size_t>(bytes.size()));
    // "~/bin" as a shell reads it: the library takes absolute entries only.
    const QByteArray home = qgetenv("HOME");
    if (entry.rfind("~/", 0) == 0 && !home.isEmpty()) entry = home.toStdString() + entry.substr(1);
    return entry;
}

int path_entry_dialog::index() const {
    return position_->value() - 1;
}
