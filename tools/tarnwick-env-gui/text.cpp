// Showing byte strings that may not be UTF-8, escaped as the tool escapes
// them.
#include "text.hpp"

#include <QLabel>

#include "escape.hpp"

QString shown(const std::string &value) {
    const std::string text = escaped(value);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void set_label_text(QLabel *label, const QString &text) {
    label->setText(text);
    label->setAccessibleName(text);
}
