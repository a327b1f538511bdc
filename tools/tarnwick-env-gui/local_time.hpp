// A backup's time as the window shows it: the UTC time its file holds, told
// in local time relative to now ("Today 14:02", "Yesterday 09:15", else the
// locale's short date with the time), and the UTC time for a tooltip.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <string>

// A backup's UTC time: the listing's "ts" ("2027-01-01T14:02:05Z"), else the
// "YYYYMMDD-HHMMSS" that begins its file's name; an invalid QDateTime when
// neither holds one.
QDateTime backup_utc_time(const std::string &ts, const std::string &path);

// utc told in zone for a reader at now: "Today 14:02", "Yesterday 09:15",
// else the locale's short date and the time.  An invalid time gives "?".
QString local_time_text(const QDateTime &utc, const QDateTime &now,
                        const QTimeZone &zone = QTimeZone::systemTimeZone(),
                        const QLocale &locale = QLocale());

// "2027-01-01 14:02:05 UTC"; empty for an invalid time.
QString utc_time_text(const QDateTime &utc);
