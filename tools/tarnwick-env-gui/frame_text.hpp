// The texts of the window's frame that are more than a line: the Help
// dialog (what the window does, where it writes, the manual page's
// sections), About, and the note the system scope shows.
#pragma once

#include <QString>
#include <QStringList>

// The named sections ("DESCRIPTION", "KEYS", ...) of a manual page's roff
// text as rich text: a heading each, paragraphs, .TP items as a definition
// list, bold and italic kept.  Only the few requests the window's own
// manual page uses are read; any other is left out.
QString man_sections_html(const QString &roff, const QStringList &sections);

// The window's manual page, built into the program.
QString window_man_page();

// The Help dialog's text: what the window does and where it writes for the
// scope in view, then the manual page's description, keys and files.
QString help_html(const QString &scope_name, const QString &data_dir, const QString &export_file,
                  const QString &session_file);

// About: the version, the licence and the data directory.
QString about_html(const QString &version, const QString &data_dir);

// The system scope's note, from the reach report's "private": whether other
// users can read the export script at all.
QString system_scope_note(bool is_private);
