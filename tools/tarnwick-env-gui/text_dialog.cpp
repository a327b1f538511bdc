// The dialog of a long text.
#include "text_dialog.hpp"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "text.hpp"

// Shows a text read-only in a modal dialog and, separately, cuts a text down to its first lines.
// show_text_dialog returns only once the dialog is closed, and the dialog, a local object, takes
// its child widgets with it. The Apply button's handler keeps the apply pointer, so that action
// must live until then.
void show_text_dialog(QWidget *parent, const QString &title, const QString &text, QAction *apply) {
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    auto *view = new QPlainTextEdit(text, &dialog);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setAccessibleName(title);
    set_help(view, QObject::tr("The text to read; it can be selected and copied"));
    layout->addWidget(view);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    set_help(buttons->button(QDialogButtonBox::Close), QObject::tr("Close this text"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (apply != nullptr) {
        QPushButton *button = buttons->addButton(QDialogButtonBox::Apply);
        button->setText(QObject::tr("&Apply"));
        // Copied once, before the dialog opens: a later change of apply's state does not reach the
        // button.
        button->setEnabled(apply->isEnabled());
        set_help(button, apply->toolTip());
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, apply] {
            apply->trigger();
            dialog.accept();
        });
    }
    layout->addWidget(buttons);
    dialog.resize(640, 360);
    dialog.exec();
}

QString first_lines(const QString &text, int max_lines) {
    const QStringList lines = text.split('\n');
    if (lines.size() <= max_lines) return text;
    // Twelve lines with max_lines 10 give ten lines and "… and 2 more". A line feed at the end
    // counts as one more, empty line.
    return QStringList(lines.mid(0, max_lines)).join('\n') + '\n' +
           QObject::tr("… and %1 more").arg(lines.size() - max_lines);
}
