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

// A tooltip's text shown as it stands: one that Qt would take for rich
// text (a value may hold "<b>") is given as escaped rich text instead.
QString plain_tip(const QString &text);
// A dialog's refusal under its fields: shown, true; or, when there is
// none, the label hidden, false.
bool show_refusal(QLabel *label, const QString &refusal);

// ---- Editing a value byte for byte -----------------------------------------
// A value that is plain text (valid UTF-8 without control bytes; line feeds
// too when edited on several lines) is edited as it stands, backslashes
// literal.  Any other value is edited in the escaped form shown(): typing one
// character then leaves every other byte as it was, where decoding the text
// as UTF-8 would have replaced them.

// Whether value must be edited escaped; multi_line lets line feeds through.
bool needs_escaping(const std::string &value, bool multi_line);

// value in the escaped form to edit: as shown(), except that with multi_line
// each line feed stays a line break.
QString escaped_for_editing(const std::string &value, bool multi_line);

// The bytes an escaped text stands for, or an error saying where an escape is
// malformed.  The escapes are \\, \n, \t, \r, \xHH (two hex digits, one byte)
// and \uHHHH (four hex digits, a code point other than a surrogate, as UTF-8);
// any other character stands for its UTF-8.  A backslash that begins none of
// these is refused, not guessed at.
struct decoded_text {
    std::string bytes;  // empty when error is not
    QString error;      // empty when the text decoded
};
decoded_text decode_escaped(const QString &text);

// text as UTF-8 bytes.
std::string utf8_bytes(const QString &text);

// entry with a leading "~/" read as the home directory, as a shell reads it
// (the library takes absolute entries only); other entries as they are.
std::string home_expanded(const std::string &entry);

class QWidget;
// Gives a control its tooltip and the same accessible description, so that
// what the pointer shows and what a screen reader reads agree.
void set_help(QWidget *control, const QString &text);
