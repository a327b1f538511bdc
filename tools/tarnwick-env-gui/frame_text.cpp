// The frame's longer texts.  The manual page is the one place the window's
// keys and files are written; Help reads it rather than say it twice.
#include "frame_text.hpp"

#include <QCoreApplication>
#include <QFile>

namespace {

// A roff line's text: its escapes read, then made safe for rich text.
QString roff_text(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Each escape is a backslash and one character, so \-\-all reads as --all. A backslash at
        // the very end has nothing after it and is kept as text.
        if (text[i] == '\\' && i + 1 < text.size()) {
            const QChar next = text[++i];
            if (next == '-' || next == '\\' || next == '.' || next == 'e')
                out += next == 'e' ? QChar('\\') : next;
            else if (next == '&')
                continue;  // the zero-width mark
            else
                out += next;
            continue;
        }
        out += text[i];
    }
    // HTML escaping comes last and only here, on the page's own text; callers put their tags
    // around the result, so those stay tags.
    return out.toHtmlEscaped();
}

// A request's arguments: words, or "quoted words".
QStringList roff_args(const QString &line) {
    QStringList args;
    QString word;
    bool quoted = false, in_word = false;
    for (const QChar c : line) {
        if (c == '"') {
            quoted = !quoted;
            // A quote starts a word even if nothing follows inside it, so a pair of empty quotes
            // gives an empty argument and keeps the later ones in their places.
            in_word = true;
        } else if (c.isSpace() && !quoted) {
            // Only a word that was begun is stored, so a run of spaces adds no empty arguments.
            if (in_word) args << word;
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    // The last word has no space after it to end it; one whose quote is never closed is kept as
    // well.
    if (in_word) args << word;
    return args;
}

// .B, .I and the alternating font requests (.BR, .IR, .RB, .BI, ...).
QString font_request(const QString &request, const QStringList &args) {
    const auto font = [](QChar f, const QString &text) {
        if (f == 'B') return "<b>" + text + "</b>";
        if (f == 'I') return "<i>" + text + "</i>";
        return text;
    };
    // A one-letter request sets all its words in one font, with single spaces between them.
    if (request.size() == 1) return font(request[0], roff_text(args.join(' ')));
    QString out;
    // The fonts alternate by argument and nothing is put between them: BR with foo and (1) gives a
    // bold foo directly followed by a plain (1). A space in the result has to come from a quoted
    // argument.
    for (qsizetype i = 0; i < args.size(); ++i) out += font(request[i % 2], roff_text(args[i]));
    return out;
}

QString title_case(const QString &heading) {
    // Only the first letter of the whole heading stays a capital: SEE ALSO becomes See also.
    return heading.left(1).toUpper() + heading.mid(1).toLower();
}

}  // namespace

// Reads the page line by line with two pieces of state: wanted, whether the current section was
// asked for, and open, the HTML block still to be closed. Sections come out in the page's order,
// not in that of the list, and text before the first heading is dropped, as are requests not
// handled here.
QString man_sections_html(const QString &roff, const QStringList &sections) {
    enum class block { none, para, tag, body };
    QString out;
    block open = block::none;
    bool wanted = false;
    const auto close = [&] {
        if (open == block::para) out += "</p>";
        if (open == block::body) out += "</dd></dl>";
        // A tag that never received its text is closed too, so the HTML stays balanced.
        if (open == block::tag) out += "</dt></dl>";
        open = block::none;
    };
    const auto add = [&](const QString &html) {
        if (!wanted) return;
        if (open == block::none) {
            out += "<p>";
            open = block::para;
        } else if (open == block::tag) {
            // The first text after TP is the term, and completes it at once: a bold Ctrl+Z line
            // becomes the term, and the lines after it the description.
            out += html + "</dt><dd>";
            open = block::body;
            return;
        } else {
            // Source lines of one block run on as one text, so the line break becomes a space.
            out += ' ';
        }
        out += html;
    };
    for (const QString &line : roff.split('\n')) {
        if (!line.startsWith('.')) {
            add(roff_text(line));
            continue;
        }
        const qsizetype space = line.indexOf(' ');
        // For .SH KEYS the space is at 3, so two characters from position 1 give SH; without a
        // space, -1 takes the rest of the line.
        const QString request = line.mid(1, space < 0 ? -1 : space - 1);
        const QStringList args = roff_args(space < 0 ? QString() : line.mid(space + 1));
        if (request == "SH") {
            if (wanted) close();
            // Compared as the page spells it, before title_case() changes it, so callers must pass
            // the headings in the page's own capitals.
            wanted = sections.contains(args.join(' '));
            if (wanted) out += "<h3>" + roff_text(title_case(args.join(' '))) + "</h3>";
        } else if (request == "PP" || request == "LP" || request == "P") {
            // Only closes the block; the next text opens a new paragraph, so several of these in a
            // row leave no empty ones.
            if (wanted) close();
        } else if (request == "TP") {
            if (!wanted) continue;
            close();
            out += "<dl><dt>";
            open = block::tag;
        } else if (request == "br") {
            if (wanted && open != block::none) out += "<br>";
        } else if (request.size() <= 2 && !request.isEmpty() &&
                   QStringLiteral("BIR").contains(request[0]) &&
                   (request.size() == 1 || QStringLiteral("BIR").contains(request[1]))) {
            add(font_request(request, args));
        }
    }
    // The last section has no heading after it to close its block.
    if (wanted) close();
    return out;
}

QString window_man_page() {
    QFile file(QStringLiteral(":/tarnwick-env-gui/tarnwick-env-gui.1"));
    // Without the page the result is empty, and the help keeps just its opening paragraph.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

QString help_html(const QString &scope_name, const QString &data_dir, const QString &export_file,
                  const QString &session_file) {
    // All four values go into one arg() call, so a %2 inside a path is not taken for a
    // placeholder.
    const QString files =
        QCoreApplication::translate(
            "frame_text",
            "<p>The %1 scope in view is kept in the data directory <tt>%2</tt>. Apply writes its "
            "store there, its export script <tt>%3</tt>, which shells load, and its "
            "session file <tt>%4</tt>, which the desktop session reads at login; a backup "
            "is taken first, and Undo (Ctrl+Z) takes back edits that are still pending.</p>")
            .arg(scope_name.toHtmlEscaped(), data_dir.toHtmlEscaped(), export_file.toHtmlEscaped(),
                 session_file.toHtmlEscaped());
    return files + man_sections_html(window_man_page(), {"DESCRIPTION", "KEYS", "FILES"});
}

QString about_html(const QString &version, const QString &data_dir) {
    return QCoreApplication::translate(
               "frame_text",
               "<p><b>Environment Variables</b> %1</p>"
               "<p>The desktop window of tarnwick_env: view and edit the environment variables "
               "of your user and of the system scope.</p>"
               "<p>Licence: Expat (MIT).</p>"
               "<p>Data directory: <tt>%2</tt></p>")
        .arg(version.toHtmlEscaped(), data_dir.toHtmlEscaped());
}

// is_private chooses between the texts by whether other users can read the export script.
QString system_scope_note(bool is_private) {
    // The system scope's files live in this user's data directory: no other
    // user's login and no system service reads them, and other users'
    // shells could only source the script if they can read it.
    return is_private ? QCoreApplication::translate(
                            "frame_text",
                            "System scope: only your own shells and desktop session read these "
                            "files; other users and system services do not.")
                      : QCoreApplication::translate(
                            "frame_text",
                            "System scope: your own shells and desktop session read these files; "
                            "other users can read the export script but load it only if their own "
                            "start-up files do, and system services do not.");
}
