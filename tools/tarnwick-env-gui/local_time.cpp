// A backup's time as the window shows it, in local time and in UTC.
#include "local_time.hpp"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Parsed text without an offset counts as local time; setTimeZone keeps the clock reading and only
// relabels it, so 10:20 stays 10:20 in UTC instead of being shifted.
QDateTime parse_utc(const QString &text, const QString &format) {
    QDateTime t = QDateTime::fromString(text, format);
    if (!t.isValid()) return {};
    t.setTimeZone(QTimeZone::utc());
    return t;
}

}  // namespace

QDateTime backup_utc_time(const std::string &ts, const std::string &path) {
    const QString stamp = QString::fromStdString(ts);
    // 19 characters of date and time plus the Z; any other shape falls through to the file name.
    if (stamp.size() == 20 && stamp.endsWith(QLatin1Char('Z'))) {
        const QDateTime t = parse_utc(stamp.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        if (t.isValid()) return t;
    }
    // The library names each backup after its UTC time: YYYYMMDD-HHMMSS-SEQ.json.
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    // For "20240131-102030-1.json" the first 15 characters are "20240131-102030"; a name that does
    // not fit gives an invalid time, shown as "?".
    return parse_utc(name.left(15), QStringLiteral("yyyyMMdd-HHmmss"));
}

QString local_time_text(const QDateTime &utc, const QDateTime &now, const QTimeZone &zone,
                        const QLocale &locale) {
    if (!utc.isValid()) return QStringLiteral("?");
    const QDateTime local = utc.toTimeZone(zone);
    // Both days are taken in the zone shown: 23:30 UTC is already the next day at +02:00.
    const QDate today = now.toTimeZone(zone).date();
    const QString time = locale.toString(local.time(), QStringLiteral("HH:mm"));
    if (local.date() == today)
        return QCoreApplication::translate("local_time", "Today %1").arg(time);
    if (local.date() == today.addDays(-1))
        return QCoreApplication::translate("local_time", "Yesterday %1").arg(time);
    return QCoreApplication::translate("local_time", "%1 %2")
        .arg(locale.toString(local.date(), QLocale::ShortFormat), time);
}

QString utc_time_text(const QDateTime &utc) {
    if (!utc.isValid()) return {};
    return utc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" UTC");
}
