// The dialog that edits PATH as text.
#include "path_text_dialog.hpp"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "text.hpp"

// Fills a text field with the entries, one a line, and turns the text back into entries when
// asked. The constructor settles whether the lines are escaped, and read() relies on that choice
// to decode them. entries(), error(), changed() and accept() all go through read(), so they judge
// the text by the same rules. The OK button and Ctrl+Return both end in accept(), which closes the
// dialog only when neither the decoding nor the check hook gives a refusal.
path_text_dialog::path_text_dialog(const std::vector<std::string> &entries, QWidget *parent)
    : QDialog(parent), original_(entries) {
    setWindowTitle(tr("Edit PATH as Text"));
    // One entry that needs escaping puts every line in escaped form, so read() never has to guess
    // line by line.
    for (const std::string &e : entries) escaped_ = escaped_ || needs_escaping(e, false);
    QString text;
    for (const std::string &e : entries) {
        text += escaped_ ? shown(e) : QString::fromUtf8(e.data(), static_cast<qsizetype>(e.size()));
        text += '\n';
    }
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(tr("&Entries, one a line, searched from the top:"), this);
    text_ = new QPlainTextEdit(text, this);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setTabChangesFocus(true);
    text_->setAccessibleName(tr("PATH entries"));
    set_help(text_, tr("One folder a line; ~/ at the start is your home folder; Enter adds a "
                       "line, Ctrl+Return confirms"));
    label->setBuddy(text_);
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    note_->setTextFormat(Qt::PlainText);
    QString note = tr("Enter adds a line; Ctrl+Return confirms.");
    if (escaped_)
        note = tr("Shown escaped, as the list shows them, since some entries are not plain text: "
                  "type \\xHH for a byte (\\xE9), \\\\ for a backslash.") +
               ' ' + note;
    set_label_text(note_, note);
    message_ = new QLabel(this);
    message_->setWordWrap(true);
    message_->setTextFormat(Qt::PlainText);
    message_->setAccessibleName(tr("Why the edit is refused"));
    message_->hide();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    set_help(buttons->button(QDialogButtonBox::Ok), tr("Keep this edit pending until Apply"));
    set_help(buttons->button(QDialogButtonBox::Cancel), tr("Close without an edit"));
    layout->addWidget(label);
    layout->addWidget(text_, 1);
    layout->addWidget(note_);
    layout->addWidget(message_);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &path_text_dialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The filter sees a key before the text field does, which lets Ctrl+Return confirm instead of
    // reaching the editor.
    text_->installEventFilter(this);
    resize(560, 360);
    text_->setFocus();
}

void path_text_dialog::set_check(check_fn check) {
    check_ = std::move(check);
}

std::vector<std::string> path_text_dialog::read(QString *error) const {
    std::vector<std::string> out;
    const QStringList lines = text_->toPlainText().split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) continue;
        std::string entry;
        if (escaped_) {
            decoded_text d = decode_escaped(lines[i]);
            if (!d.error.isEmpty()) {
                if (error) *error = tr("Line %1: %2").arg(i + 1).arg(d.error);
                return {};
            }
            entry = std::move(d.bytes);
        } else {
            entry = utf8_bytes(lines[i]);
        }
        // Expansion comes after decoding, so it works on the entry's bytes, not on its escaped
        // spelling.
        out.push_back(home_expanded(entry));
    }
    return out;
}

std::vector<std::string> path_text_dialog::entries() const {
    return read(nullptr);
}

QString path_text_dialog::error() const {
    QString error;
    read(&error);
    return error;
}

bool path_text_dialog::changed() const {
    // Compares the entries in order, not the text: swapping two lines is a change, adding an empty
    // line is not.
    return !error().isEmpty() || entries() != original_;
}

void path_text_dialog::accept() {
    QString refusal;
    const std::vector<std::string> now = read(&refusal);
    // The hook runs only on text that decoded; after an error, now is empty and would be judged as
    // an empty PATH.
    if (refusal.isEmpty() && check_) refusal = check_(now);
    if (show_refusal(message_, refusal)) return;
    QDialog::accept();
}

bool path_text_dialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == text_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Key_Enter is the keypad's key. Without Ctrl, both fall through to the editor and add a
        // line.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & Qt::ControlModifier)) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
