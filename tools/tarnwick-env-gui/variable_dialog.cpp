// The dialog of a new or edited variable.
#include "variable_dialog.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "tarnwick_env.h"
#include "text.hpp"

namespace {

bool is_enter(const QKeyEvent *key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// The names a POSIX shell can export: [A-Za-z_][A-Za-z0-9_]*.
bool is_shell_name(const std::string &name) {
    auto letter = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    if (name.empty() || !letter(name[0])) return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

// The lines a multi-line value shows before it needs scrolling, and the
// characters a one-line value shows: room for a PATH of the usual length.
constexpr int k_value_lines = 8;
constexpr int k_value_chars = 60;

QLabel *note_label(QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->hide();
    return label;
}

}  // namespace

variable_dialog::variable_dialog(const std::string &name, const std::string &value, QWidget *parent)
    : QDialog(parent), original_name_(name), original_value_(value) {
    setWindowTitle(name.empty() ? tr("New Variable") : tr("Edit Variable"));
    auto *form = new QFormLayout(this);
    shown_name_ = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    name_ = new QLineEdit(shown_name_, this);
    name_->setAccessibleName(tr("Name"));
    set_help(name_, tr("The variable's name; Enter confirms"));
    name_note_ = note_label(this);

    auto *value_box = new QWidget(this);
    auto *value_layout = new QVBoxLayout(value_box);
    value_layout->setContentsMargins(0, 0, 0, 0);
    value_line_ = new QLineEdit(value_box);
    value_line_->setAccessibleName(tr("Value"));
    // A line edit holds 32767 characters unless told otherwise: a longer
    // value would be cut where it is shown, and stored cut.
    value_line_->setMaxLength(std::numeric_limits<int>::max());
    set_help(value_line_, tr("The variable's value on one line; Enter confirms"));
    value_ = new QPlainTextEdit(value_box);
    value_->setAccessibleName(tr("Value"));
    set_help(value_, tr("The variable's value on several lines; Enter adds a line, "
                        "Ctrl+Return confirms"));
    value_->setTabChangesFocus(true);  // Tab moves on, as in every form
    {
        const QFontMetrics fm = value_->fontMetrics();
        const int frame =
            2 * value_->frameWidth() + 2 * static_cast<int>(value_->document()->documentMargin());
        value_->setMinimumHeight(k_value_lines * fm.lineSpacing() + frame);
    }
    value_layout->addWidget(value_line_);
    value_layout->addWidget(value_);
    value_note_ = note_label(this);
    multi_ = new QCheckBox(tr("&Multi-line"), this);
    set_help(multi_, tr("Edit the value on several lines, where Enter adds a line"));
    message_ = note_label(this);
    message_->setAccessibleName(tr("Why the edit is refused"));

    form->addRow(tr("&Name"), name_);
    form->addRow(name_note_);
    form->addRow(tr("&Value"), value_box);
    form->addRow(value_note_);
    form->addRow(multi_);
    form->addRow(message_);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    set_help(buttons->button(QDialogButtonBox::Ok), tr("Keep this edit pending until Apply"));
    set_help(buttons->button(QDialogButtonBox::Cancel), tr("Close without an edit"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &variable_dialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (QObject *o : {static_cast<QObject *>(name_), static_cast<QObject *>(value_line_),
                       static_cast<QObject *>(value_), static_cast<QObject *>(multi_)})
        o->installEventFilter(this);
    connect(name_, &QLineEdit::textChanged, this, &variable_dialog::update_name_note);
    connect(multi_, &QCheckBox::toggled, this, &variable_dialog::set_multi_line);
    // Text put into the hidden box from outside (a host filling the dialog)
    // shows that box, so that what was set is what OK takes.
    connect(value_, &QPlainTextEdit::textChanged, this, [this] {
        if (switching_ || multi_->isChecked()) return;
        switching_ = true;
        multi_->setChecked(true);
        value_line_->hide();
        value_->show();
        switching_ = false;
        update_value_note();
    });

    show_value(value, value.find('\n') != std::string::npos);
    // A new variable starts with its name; an edit at the end of the value,
    // where a PATH gets its next entry.
    if (name.empty()) {
        name_->setFocus();
    } else if (multi_->isChecked()) {
        value_->setFocus();
    } else {
        value_line_->setFocus();
        value_line_->end(false);
    }
    // Wide enough for a value of the usual PATH's length; the grip and the
    // window manager make it larger or smaller.
    setSizeGripEnabled(true);
    // (The line's own hint is 17 characters and its margins.)
    const int chars = k_value_chars * value_line_->fontMetrics().averageCharWidth();
    const int margins = value_line_->sizeHint().width() -
                        17 * value_line_->fontMetrics().horizontalAdvance(QLatin1Char('x'));
    const QSize hint = sizeHint();
    resize(hint.width() + std::max(0, chars + margins - value_line_->sizeHint().width()),
           hint.height());
}

void variable_dialog::set_check(check_fn check) {
    check_ = std::move(check);
}

void variable_dialog::set_name_lookup(lookup_fn lookup) {
    lookup_ = std::move(lookup);
    update_name_note();
}

variable_dialog::lookup_fn variable_dialog::lookup_in(std::vector<std::string> names) {
    return [names = std::move(names)](const std::string &typed) {
        const std::string *other = nullptr;
        for (const std::string &n : names) {
            if (n == typed) return n;
            if (other == nullptr && env_name_casecmp(n.c_str(), typed.c_str()) == 0) other = &n;
        }
        return other ? *other : std::string();
    };
}

std::string variable_dialog::name() const {
    // A name left as it was keeps its bytes, UTF-8 or not.
    const QString text = name_->text();
    const std::string typed = text == shown_name_ ? original_name_ : utf8_bytes(text);
    if (!lookup_ || typed.empty()) return typed;
    const std::string stored = lookup_(typed);
    if (!stored.empty() && env_name_casecmp(stored.c_str(), typed.c_str()) == 0) return stored;
    return typed;
}

QString variable_dialog::current_text() const {
    return multi_->isChecked() ? value_->toPlainText() : value_line_->text();
}

std::string variable_dialog::value() const {
    if (!escaped_) return utf8_bytes(current_text());
    return decode_escaped(current_text()).bytes;
}

QString variable_dialog::value_error() const {
    return escaped_ ? decode_escaped(current_text()).error : QString();
}

bool variable_dialog::changed() const {
    if (!value_error().isEmpty()) return true;
    return name() != original_name_ || value() != original_value_;
}

bool variable_dialog::multi_line() const {
    return multi_->isChecked();
}

QString variable_dialog::case_note() const {
    const std::string typed =
        name_->text() == shown_name_ ? original_name_ : utf8_bytes(name_->text());
    const std::string stored = name();
    if (stored == typed) return {};
    return tr("%1 already exists as %2: names compare without regard to letter case, so this "
              "changes %2")
        .arg(shown(typed), shown(stored));
}

QString variable_dialog::pend_message() const {
    QStringList lines;
    if (const QString note = case_note(); !note.isEmpty()) lines << note;
    const std::string n = name();
    if (!n.empty() && !is_shell_name(n))
        lines << tr("Warning: %1 is not exported to shells or the desktop session: not a shell "
                    "name")
                     .arg(shown(n));
    return lines.join('\n');
}

void variable_dialog::show_value(const std::string &bytes, bool multi) {
    escaped_ = needs_escaping(bytes, multi);
    const QString text =
        escaped_ ? escaped_for_editing(bytes, multi)
                 : QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    switching_ = true;
    multi_->setChecked(multi);
    if (multi) {
        value_->setPlainText(text);
        value_->moveCursor(QTextCursor::End);
    } else {
        value_line_->setText(text);
    }
    value_line_->setVisible(!multi);
    value_->setVisible(multi);
    value_->parentWidget()->setFocusProxy(multi ? static_cast<QWidget *>(value_) : value_line_);
    switching_ = false;
    update_value_note();
}

void variable_dialog::set_multi_line(bool on) {
    if (switching_) return;
    // The other box takes the value typed so far.  Escaped text that does
    // not decode yet moves as it stands, a line feed typed in it written \n.
    QString text = on ? value_line_->text() : value_->toPlainText();
    const bool had_focus = value_->hasFocus() || value_line_->hasFocus() || multi_->hasFocus();
    if (!escaped_) {
        show_value(utf8_bytes(text), on);
    } else if (const decoded_text d = decode_escaped(text); d.error.isEmpty()) {
        show_value(d.bytes, on);
    } else {
        if (!on) text.replace('\n', QStringLiteral("\\n"));
        switching_ = true;
        if (on)
            value_->setPlainText(text);
        else
            value_line_->setText(text);
        value_line_->setVisible(!on);
        value_->setVisible(on);
        value_->parentWidget()->setFocusProxy(on ? static_cast<QWidget *>(value_) : value_line_);
        switching_ = false;
        update_value_note();
    }
    if (had_focus) (on ? static_cast<QWidget *>(value_) : value_line_)->setFocus();
    // Back on one line, the room the text box took goes again.
    fit_height(!on);
}

void variable_dialog::update_name_note() {
    QStringList lines;
    if (const QString note = case_note(); !note.isEmpty()) lines << note;
    // The session file leaves out what the export script leaves out, so a
    // name no shell can hold reaches neither.
    const std::string n = name();
    if (!n.empty() && !is_shell_name(n))
        lines << tr(
            "not a shell name: the export script and the session file leave it out, so "
            "neither shells nor the desktop session will see it");
    set_label_text(name_note_, lines.join('\n'));
    name_note_->setVisible(!lines.isEmpty());
    fit_height(false);
}

void variable_dialog::fit_height(bool shrink) {
    if (!isVisible()) return;  // the first show sizes the dialog
    // A wrapped note needs more height than the dialog's minimum says: the
    // height its lines take at the dialog's width.
    layout()->activate();
    const int wanted = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                     : sizeHint().height();
    if (wanted > height() || shrink) resize(width(), std::max(wanted, minimumHeight()));
}

void variable_dialog::update_value_note() {
    QStringList lines;
    if (escaped_)
        lines << tr(
            "Shown escaped, as the table shows it, since the value is not plain text: "
            "type \\xHH for a byte (\\xE9), \\n for a line feed, \\t for a tab, "
            "\\\\ for a backslash.");
    if (multi_->isChecked()) lines << tr("Enter adds a line; Ctrl+Return confirms.");
    set_label_text(value_note_, lines.join(' '));
    value_note_->setVisible(!lines.isEmpty());
}

void variable_dialog::show_message(const QString &text) {
    set_label_text(message_, text);
    message_->show();
}

void variable_dialog::accept() {
    if (const QString error = value_error(); !error.isEmpty()) {
        show_message(error);
        (multi_->isChecked() ? static_cast<QWidget *>(value_) : value_line_)->setFocus();
        return;
    }
    if (check_) {
        if (const QString refusal = check_(name(), value()); !refusal.isEmpty()) {
            show_message(refusal);
            return;
        }
    }
    message_->hide();
    QDialog::accept();
}

bool variable_dialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == value_line_ && event->type() == QEvent::FocusIn && !value_entered_) {
        // The dialog gives its first field the focus as Tab would, which
        // selects the whole line: an edit starts at the value's end instead,
        // with nothing selected that a key would replace.
        value_entered_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                value_line_->deselect();
                value_line_->end(false);
            },
            Qt::QueuedConnection);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter confirms from a one-line field; from the text box and the
        // check box only with Ctrl, since there Enter adds a line.
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        const bool one_line = watched == name_ || watched == value_line_;
        if (is_enter(key) && (ctrl || one_line)) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
