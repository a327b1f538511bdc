// Byte strings as the window shows them: text that is not UTF-8, line
// feeds, tabs and control bytes escaped, so every value can be told apart.
#pragma once

#include <QString>
#include <string>

// value shown on one line, escaped as escaped() does: \n, \t, \r, other
// control bytes (C0, DEL, C1) and bytes that are not UTF-8 (\xFF), a
// backslash as \\.
QString shown(const std::string &value);

class QLabel;
// Sets a label whose text changes, its accessible name kept the same as its
// text so that a screen reader reads what is shown.
void set_label_text(QLabel *label, const QString &text);
