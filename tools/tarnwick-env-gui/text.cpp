// Showing byte strings that may not be UTF-8, escaped as the tool escapes
// them.
#include "text.hpp"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <algorithm>

#include "escape.hpp"

// Turns byte strings into text for the window and back, and hands that text to labels, tooltips
// and dialogs so that markup in a value is not rendered. For editing, needs_escaping tells whether
// a value can stand as it is; if not, escaped_for_editing writes the escapes and decode_escaped
// turns the edited text back into bytes or names the character where it stopped. Only text that
// was written escaped may go through decode_escaped, since it gives every backslash a meaning. The
// functions keep no state between calls.
QString shown(const std::string &value) {
    const std::string text = escaped(value);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void set_label_text(QLabel *label, const QString &text) {
    // What these labels show comes from the library, files and peers on the
    // bus: text that looks like markup is shown as it stands.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAccessibleName(text);
}

QString plain_tip(const QString &text) {
    if (!Qt::mightBeRichText(text)) return text;
    // The text is escaped before its line feeds become break tags, as the other order would escape
    // those tags too. Without them rich text would run the lines together.
    return QStringLiteral("<qt>") + text.toHtmlEscaped().replace('\n', QStringLiteral("<br>")) +
           QStringLiteral("</qt>");
}

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of the `digits` hex digits at s[at], or -1.
long hex_at(const std::string &s, size_t at, size_t digits) {
    // Text that ends too soon gives the same -1 as a wrong digit, and no byte past the end is
    // read.
    if (at + digits > s.size()) return -1;
    long v = 0;
    for (size_t i = 0; i < digits; ++i) {
        const int d = hex_digit(s[at + i]);
        if (d < 0) return -1;
        // For the digits E9 this gives 14, then 14 * 16 + 9 = 233.
        v = v * 16 + d;
    }
    return v;
}

// Three bytes are the longest form needed: cp comes from four hex digits, so it is at most 0xFFFF,
// and the caller has refused surrogates. 0x85 takes the second branch and gives the bytes C2 85.
void append_utf8(std::string &out, long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Each line of value, split at line feeds, given to f with whether a line
// feed follows it.
template <class F>
void for_each_line(const std::string &value, F f) {
    size_t start = 0;
    for (;;) {
        const size_t end = value.find('\n', start);
        // The last call has feed false, even for an empty rest: "a", a line feed, "b", a line feed
        // gives three calls, the third with an empty line. An empty value gives one call.
        if (end == std::string::npos) return f(value.substr(start), false);
        f(value.substr(start, end - start), true);
        start = end + 1;
    }
}

}  // namespace

// A value needs escaping when pasteable() would alter it. On several lines each line is tested
// without its line feed, so line feeds alone do not count.
bool needs_escaping(const std::string &value, bool multi_line) {
    if (!multi_line) return pasteable(value) != value;
    bool needs = false;
    for_each_line(value,
                  [&](const std::string &line, bool) { needs = needs || pasteable(line) != line; });
    return needs;
}

QString escaped_for_editing(const std::string &value, bool multi_line) {
    if (!multi_line) return shown(value);
    std::string text;
    // Escaping line by line keeps the line feeds away from escaped(), which would write them as
    // \n. decode_escaped copies a bare line feed unchanged, so the bytes survive the round trip.
    for_each_line(value, [&](const std::string &line, bool feed) {
        text += escaped(line);
        if (feed) text += '\n';
    });
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

decoded_text decode_escaped(const QString &text) {
    const std::string s = utf8_bytes(text);
    decoded_text out;
    // Places count characters from the start, as the field shows them.
    long column = 0;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // UTF-8 continuation bytes are not counted, so a two-byte letter is one character. A
        // backslash counts here as one, and each branch below adds the rest of its escape: \xE9
        // adds 3, making 4.
        if ((c & 0xC0) != 0x80) ++column;
        if (c != '\\') {
            out.bytes += s[i++];
            continue;
        }
        // Runs before column moves past the escape, so the place named is that of the backslash.
        const auto refuse = [&](const QString &what) {
            out.bytes.clear();
            out.error =
                QCoreApplication::translate("text", "At character %1: %2").arg(column).arg(what);
            return out;
        };
        if (i + 1 >= s.size())
            return refuse(QCoreApplication::translate(
                "text", "a backslash ends the text; type \\\\ for a backslash"));
        const char e = s[i + 1];
        if (e == '\\' || e == 'n' || e == 't' || e == 'r') {
            out.bytes += e == '\\' ? '\\' : e == 'n' ? '\n' : e == 't' ? '\t' : '\r';
            i += 2;
            column += 1;
        } else if (e == 'x') {
            const long v = hex_at(s, i + 2, 2);
            if (v < 0)
                return refuse(
                    QCoreApplication::translate("text", "\\x needs two hex digits, as in \\xE9"));
            out.bytes += static_cast<char>(v);
            i += 4;
            column += 3;
        } else if (e == 'u') {
            const long v = hex_at(s, i + 2, 4);
            if (v < 0)
                return refuse(QCoreApplication::translate(
                    "text", "\\u needs four hex digits, as in \\u0085"));
            if (v >= 0xD800 && v <= 0xDFFF)
                return refuse(QCoreApplication::translate(
                                  "text", "\\u%1 is half of a UTF-16 pair, not a character")
                                  .arg(s.substr(i + 2, 4).c_str()));
            append_utf8(out.bytes, v);
            i += 6;
            column += 5;
        } else if (e > ' ' && e < 0x7F) {
            return refuse(QCoreApplication::translate(
                              "text", "\\%1 is not an escape; type \\\\ for a backslash")
                              .arg(QChar(e)));
        } else {
            // Here the next byte is a space, a control byte or part of a longer UTF-8 character,
            // which could not be quoted legibly as a single character.
            return refuse(QCoreApplication::translate(
                "text", "a backslash begins no escape; type \\\\ for a backslash"));
        }
    }
    return out;
}

std::string utf8_bytes(const QString &text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string home_expanded(const std::string &entry) {
    const QByteArray home = qgetenv("HOME");
    // With HOME as /home/me, "~/bin" becomes "/home/me/bin": substr(1) drops the tilde and keeps
    // the slash. A lone "~", "~user/x" and an unset or empty HOME leave the entry as it was.
    if (entry.rfind("~/", 0) == 0 && !home.isEmpty())
        return std::string(home.constData(), static_cast<size_t>(home.size())) + entry.substr(1);
    return entry;
}

void set_help(QWidget *control, const QString &text) {
    control->setToolTip(text);
    control->setAccessibleDescription(text);
}

bool show_refusal(QLabel *label, const QString &refusal) {
    set_label_text(label, refusal);
    label->setVisible(!refusal.isEmpty());
    // The dialog grows to show the refusal whole: a wrapped label under
    // the fields is otherwise squeezed into the height the dialog had.
    QWidget *dialog = label->window();
    if (!refusal.isEmpty() && dialog != nullptr && dialog->layout() != nullptr) {
        QLayout *layout = dialog->layout();
        // The label's text has just changed, so sizes the layout has cached are dropped before it
        // is measured.
        layout->invalidate();
        layout->activate();
        const int width = std::max(dialog->width(), layout->minimumSize().width());
        const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                       : layout->totalSizeHint().height();
        // The dialog only grows: if 340 is needed, a height of 300 becomes 340 and one of 400
        // stays.
        if (height > dialog->height() || width > dialog->width())
            dialog->resize(width, std::max(height, dialog->height()));
        layout->activate();
    }
    return !refusal.isEmpty();
}
