// The dialog of a new or edited PATH entry.
#include "path_entry_dialog.hpp"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

#include "text.hpp"

path_entry_dialog::path_entry_dialog(int count, QWidget *parent) : QDialog(parent) {
    setWindowTitle(tr("Add to PATH"));
    build(count + 1);
    position_->setValue(count + 1);
}

path_entry_dialog::path_entry_dialog(int count, const std::string &entry, int index,
                                     QWidget *parent)
    : QDialog(parent), editing_(true), original_entry_(entry), original_index_(index) {
    setWindowTitle(tr("Edit PATH Entry"));
    build(count);
    // An entry that is not plain text is edited escaped, as the list shows
    // it, so that the bytes not typed over stay as they were.
    escaped_ = needs_escaping(entry, false);
    shown_entry_ = escaped_ ? shown(entry)
                            : QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size()));
    entry_->setText(shown_entry_);
    if (escaped_) {
        set_label_text(note_, tr("Shown escaped, as the list shows it, since the entry is not "
                                 "plain text: type \\xHH for a byte (\\xE9), \\\\ for a "
                                 "backslash."));
        note_->show();
    }
    position_->setValue(index + 1);
}

void path_entry_dialog::build(int last) {
    auto *form = new QFormLayout(this);
    auto *entry_row = new QHBoxLayout;
    entry_ = new QLineEdit(this);
    entry_->setAccessibleName(tr("Entry"));
    set_help(entry_, tr("The folder PATH searches; ~/ at the start is your home folder"));
    auto *browse = new QPushButton(tr("&Browse..."), this);
    browse->setAccessibleName(tr("Choose a folder"));
    set_help(browse, tr("Choose the folder in a file dialog, starting in your home folder"));
    entry_row->addWidget(entry_, 1);
    entry_row->addWidget(browse);
    auto *position_row = new QHBoxLayout;
    position_ = new QSpinBox(this);
    position_->setRange(1, std::max(1, last));
    position_->setAccessibleName(tr("Position"));
    set_help(position_, tr("Where the entry goes in PATH, 1 being searched first"));
    range_ = new QLabel(tr("1 to %1").arg(std::max(1, last)), this);
    range_->setAccessibleName(range_->text());
    position_row->addWidget(position_);
    position_row->addWidget(range_, 1);
    among_ = new QLabel(this);
    among_->setWordWrap(true);
    among_->setTextFormat(Qt::PlainText);
    among_->hide();
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    note_->setTextFormat(Qt::PlainText);
    note_->hide();
    message_ = new QLabel(this);
    message_->setWordWrap(true);
    message_->setTextFormat(Qt::PlainText);
    message_->setAccessibleName(tr("Why the edit is refused"));
    message_->hide();
    // Labels of their own: a row whose field is a layout gets no buddy, and
    // a label without one shows its "&" and leaves Alt+E / Alt+P to the
    // field that has the focus.
    auto *entry_label = new QLabel(tr("&Entry"), this);
    entry_label->setBuddy(entry_);
    auto *position_label = new QLabel(tr("&Position"), this);
    position_label->setBuddy(position_);
    form->addRow(entry_label, entry_row);
    form->addRow(note_);
    form->addRow(position_label, position_row);
    form->addRow(among_);
    form->addRow(message_);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    set_help(buttons->button(QDialogButtonBox::Ok), tr("Keep this edit pending until Apply"));
    set_help(buttons->button(QDialogButtonBox::Cancel), tr("Close without an edit"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &path_entry_dialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    position_->installEventFilter(this);
    entry_->installEventFilter(this);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString dir =
            QFileDialog::getExistingDirectory(this, windowTitle(), QDir::homePath());
        if (!dir.isEmpty()) entry_->setText(dir);
    });
    entry_->setFocus();
}

void path_entry_dialog::set_inherited_places(int first, int last) {
    if (first > last) {
        among_->clear();
        among_->hide();
        return;
    }
    set_label_text(among_,
                   first == last
                       ? tr("Place %1 stands among the inherited entries: adding there stores "
                            "the whole PATH.")
                             .arg(first)
                       : tr("Places %1 to %2 stand among the inherited entries: adding there "
                            "stores the whole PATH.")
                             .arg(first)
                             .arg(last));
    among_->show();
}

void path_entry_dialog::set_check(check_fn check) {
    check_ = std::move(check);
}

std::string path_entry_dialog::entry() const {
    // An entry left as it was keeps its bytes, UTF-8 or not.
    if (editing_ && entry_->text() == shown_entry_) return original_entry_;
    if (escaped_) return home_expanded(decode_escaped(entry_->text()).bytes);
    return home_expanded(utf8_bytes(entry_->text()));
}

QString path_entry_dialog::entry_error() const {
    return escaped_ ? decode_escaped(entry_->text()).error : QString();
}

int path_entry_dialog::index() const {
    // Place 1 is index 0; count + 1 becomes count, one past the last entry.
    return position_->value() - 1;
}

bool path_entry_dialog::changed() const {
    return !editing_ || entry() != original_entry_ || index() != original_index_;
}

void path_entry_dialog::accept() {
    QString refusal;
    // A number typed outside the range is not taken as the nearest place.
    if (bad_position_ || !position_->hasAcceptableInput())
        refusal = tr("The position runs from %1 to %2.")
                      .arg(position_->minimum())
                      .arg(position_->maximum());
    else if (const QString error = entry_error(); !error.isEmpty())
        refusal = error;
    else if (entry_->text().isEmpty())
        refusal = tr("Type a folder or choose one with Browse.");
    else if (check_)
        refusal = check_(entry(), index());
    bad_position_ = false;
    if (show_refusal(message_, refusal)) return;
    QDialog::accept();
}

bool path_entry_dialog::eventFilter(QObject *watched, QEvent *event) {
    // The spin box puts its last place back when a number out of range is
    // left (Enter, or focus moving to OK): seen first here, so that OK
    // refuses it rather than take a place the user did not type.
    if (watched == position_ && event->type() == QEvent::FocusOut)
        bad_position_ = bad_position_ || !position_->hasAcceptableInput();
    if ((watched == position_ || watched == entry_) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            accept();
            return true;
        }
        if (watched == position_) bad_position_ = false;
    }
    return QDialog::eventFilter(watched, event);
}
