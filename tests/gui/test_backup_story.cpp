// The Backups page's pure modules and the translation chain: what each
// backup's change did (a table of before/after stores, then real backups
// of both scopes through the library), backup times in local time, and the
// window in German from the built catalogs.  German cases run only in the
// ctest entry that sets a German locale (TW_GERMAN_CHAIN).
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../unit/test_support.hpp"
#include "backup_story.hpp"
#include "local_time.hpp"
#include "main_window.hpp"
#include "take.hpp"
#include "tarnwick_env.h"
#include "text.hpp"
#include "translations.hpp"
#include "variable_dialog.hpp"

namespace {

bool german_run() {
    return std::getenv("TW_GERMAN_CHAIN") != nullptr;
}

using vars = std::vector<story_var>;

struct story_case {
    const char *what;
    vars before, after;
    const char *line;
};

TEST(change_story, tells_what_changed) {
    const story_case cases[] = {
        {"nothing", {{"A", "1"}}, {{"A", "1"}}, "no change"},
        {"both empty", {}, {}, "no change"},
        {"set one", {}, {{"EDITOR", "vim"}}, "set EDITOR"},
        {"changed value", {{"A", "1"}}, {{"A", "2"}}, "set A"},
        {"delete several",
         {{"FOO", "1"}, {"BAR", "2"}, {"KEEP", ""}},
         {{"KEEP", ""}},
         "deleted FOO, BAR"},
        {"set and delete few", {{"B", "1"}}, {{"A", "1"}, {"C", ""}}, "set A, C; deleted B"},
        {"many", {{"D", "1"}}, {{"A", "1"}, {"B", "2"}, {"C", "3"}}, "set 3 variables; deleted 1"},
        {"many deleted", {{"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}}, {}, "deleted 4 variables"},
        {"case only",
         {{"foo", "1"}, {"Path", "/a:$PATH"}},
         {{"FOO", "1"}, {"PATH", "/a:$PATH"}},
         "no change"},
        {"case and value", {{"foo", "1"}}, {{"FOO", "2"}}, "set FOO"},
        {"held twice: first spelling, last value",
         {{"A", "1"}, {"a", "2"}},
         {{"A", "2"}},
         "no change"},
        {"PATH stored on the inherited one", {}, {{"PATH", "$PATH:/opt/bin"}}, "PATH +1 entry"},
        {"PATH store removed", {{"PATH", "/a:/b:$PATH"}}, {}, "PATH −2 entries"},
        {"PATH added", {{"PATH", "/a:${PATH}"}}, {{"PATH", "/a:/b:/c:${PATH}"}}, "PATH +2 entries"},
        {"PATH removed one", {{"PATH", "/a:/b"}}, {{"PATH", "/b"}}, "PATH −1 entry"},
        {"PATH replaced", {{"PATH", "/a:/b"}}, {{"PATH", "/a:/c"}}, "PATH +1 entry, −1 entry"},
        {"PATH reordered", {{"PATH", "/a:/b:$PATH"}}, {{"PATH", "$PATH:/b:/a"}}, "PATH reordered"},
        {"PATH repeat dropped", {{"PATH", "/a:/b:/a"}}, {{"PATH", "/a:/b"}}, "PATH −1 entry"},
        {"PATH reference spelling", {{"PATH", "$PATH:/a"}}, {{"path", "${PATH}:/a"}}, "no change"},
        {"set and PATH",
         {{"PATH", "$PATH"}},
         {{"EDITOR", "vi"}, {"PATH", "$PATH:/x"}},
         "set EDITOR; PATH +1 entry"},
    };
    for (const story_case &c : cases)
        EXPECT_EQ(change_story(c.before, c.after).toStdString(), c.line) << c.what;
}

TEST(change_story, linear_in_many_names) {
    // Thousands of names on each side: one map a side, not a pairwise scan.
    vars before, after;
    for (int i = 0; i < 50000; ++i) {
        before.push_back({"NAME_" + std::to_string(i), "v"});
        after.push_back({"name_" + std::to_string(i), i % 2 == 0 ? "v" : "w"});
    }
    EXPECT_EQ(change_story(before, after).toStdString(), "set 25000 variables");
}

class backup_stories_test : public isolated_env_test {};

TEST_F(backup_stories_test, each_backup_against_the_next_of_its_scope) {
    if (german_run()) GTEST_SKIP();
    ASSERT_EQ(env_set("user", "A", "1"), 1) << env_last_error();             // backup of user {}
    ASSERT_EQ(env_set("system", "X", "1"), 1) << env_last_error();           // backup of system {}
    ASSERT_EQ(env_set("user", "B", "2"), 1) << env_last_error();             // backup of user {A}
    ASSERT_EQ(env_path_add("user", "/opt/bin", -1), 1) << env_last_error();  // user {A, B}
    ASSERT_EQ(env_del("user", "a"), 1) << env_last_error();                  // user {A, B, PATH}
    const current_stores now{stored_vars_of_listing(take(env_list("user"))),
                             stored_vars_of_listing(take(env_list("system")))};
    const std::vector<backup_story> stories = backup_stories(take(env_backups()), now);
    ASSERT_EQ(stories.size(), 5u);
    const std::pair<const char *, const char *> want[] = {
        {"user", "deleted A"}, {"user", "PATH +1 entry"}, {"user", "set B"},
        {"system", "set X"},   {"user", "set A"},
    };
    for (size_t i = 0; i < stories.size(); ++i) {
        EXPECT_EQ(stories[i].scope, want[i].first) << i;
        EXPECT_EQ(stories[i].line.toStdString(), want[i].second) << i;
        EXPECT_EQ(stories[i].ts, "2025-01-31T23:59:59Z") << i;
    }
}

TEST_F(backup_stories_test, unreadable_and_damaged_files_say_so) {
    if (german_run()) GTEST_SKIP();
    ASSERT_EQ(env_set("user", "A", "1"), 1) << env_last_error();
    ASSERT_EQ(env_set("user", "B", "1"), 1) << env_last_error();
    // Newer than both: a directory where a file should be, and a file that
    // holds no backup.
    std::filesystem::create_directory(backups() + "/20250131-235959-99999998.json");
    write_text(backups() + "/20250131-235959-99999999.json", "{\"scope\":\"user\",");
    const current_stores now{stored_vars_of_listing(take(env_list("user"))), {}};
    const std::vector<backup_story> stories = backup_stories(take(env_backups()), now);
    ASSERT_EQ(stories.size(), 4u);
    EXPECT_EQ(stories[0].line.toStdString(), "the backup file is damaged");
    EXPECT_EQ(stories[0].scope, "");
    EXPECT_EQ(stories[1].line.toStdString(), "cannot read the backup file");
    EXPECT_EQ(stories[1].scope, "");
    // The others are told as if those were not there.
    EXPECT_EQ(stories[2].line.toStdString(), "set B");
    EXPECT_EQ(stories[3].line.toStdString(), "set A");
    // A listing that is not one gives no stories rather than failing.
    EXPECT_TRUE(backup_stories("not json", now).empty());
}

QDateTime utc(const char *iso) {
    QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    t.setTimeZone(QTimeZone::utc());
    return t;
}

TEST(local_time, today_yesterday_older_across_midnight) {
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    const QTimeZone gmt = QTimeZone::utc();
    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    struct row {
        const char *backup, *now;
        const QTimeZone *zone;
        const char *shown;
    } rows[] = {
        {"2027-01-01T10:02:05", "2027-01-01T12:00:00", &gmt, "Today 10:02"},
        {"2027-01-01T10:02:05", "2027-01-01T12:00:00", &berlin, "Today 11:02"},
        {"2026-12-31T09:15:00", "2027-01-01T12:00:00", &gmt, "Yesterday 09:15"},
        {"2026-12-20T08:00:00", "2027-01-01T12:00:00", &gmt, "20/12/2026 08:00"},
        // Yesterday in UTC is already today in Berlin, and the other way.
        {"2026-12-31T23:30:00", "2027-01-01T08:00:00", &gmt, "Yesterday 23:30"},
        {"2026-12-31T23:30:00", "2027-01-01T08:00:00", &berlin, "Today 00:30"},
        {"2027-01-01T22:30:00", "2027-01-01T23:10:00", &gmt, "Today 22:30"},
        {"2027-01-01T22:30:00", "2027-01-01T23:10:00", &berlin, "Yesterday 23:30"},
        {"2026-12-30T22:30:00", "2027-01-01T08:00:00", &berlin, "30/12/2026 23:30"},
    };
    for (const row &r : rows)
        EXPECT_EQ(local_time_text(utc(r.backup), utc(r.now), *r.zone, british).toStdString(),
                  r.shown)
            << r.backup << " at " << r.now;
    EXPECT_EQ(local_time_text(QDateTime(), utc("2027-01-01T12:00:00"), gmt, british).toStdString(),
              "?");
    EXPECT_EQ(utc_time_text(utc("2027-01-01T14:02:05")).toStdString(), "2027-01-01 14:02:05 UTC");
    // In the zone of the process when none is given.
    saved_env tz("TZ");
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    EXPECT_EQ(QTimeZone::systemTimeZoneId(), QByteArray("Asia/Tokyo"));
    EXPECT_EQ(local_time_text(utc("2027-01-01T20:00:00"), utc("2027-01-01T21:00:00"),
                              QTimeZone::systemTimeZone(), british)
                  .toStdString(),
              "Today 05:00");
}

TEST(local_time, backup_time_from_listing_or_file_name) {
    const char *dir = "/d/Quillmere/backups/";
    const std::string name = std::string(dir) + "20270101-140205-00000003.json";
    EXPECT_EQ(backup_utc_time("2027-01-01T14:02:05Z", name), utc("2027-01-01T14:02:05"));
    // A file without "ts": the listing gives its name.
    EXPECT_EQ(backup_utc_time("20261231-235959-00000001.json",
                              std::string(dir) + "20261231-235959-00000001.json"),
              utc("2026-12-31T23:59:59"));
    EXPECT_EQ(backup_utc_time("yesterday", name), utc("2027-01-01T14:02:05"));
    EXPECT_FALSE(backup_utc_time("yesterday", std::string(dir) + "mine.json").isValid());
    EXPECT_FALSE(backup_utc_time("2027-13-01T14:02:05Z", "").isValid());
}

// The chain as the window runs it: the locale from the environment
// (LANG=de_DE.UTF-8, LANGUAGE=de), the catalogs built from the .ts files.
class german : public isolated_env_test {};

TEST_F(german, window_and_stories_in_german) {
    if (!german_run()) GTEST_SKIP() << "runs in gui.translations_de";
    EXPECT_EQ(QLocale::system().language(), QLocale::German);
    main_window window;
    EXPECT_EQ(window.windowTitle().toStdString(), "Umgebungsvariablen — Benutzer[*]");
    auto *pages = window.findChild<QTabWidget *>();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->tabText(0).toStdString(), "Variablen");
    EXPECT_EQ(change_story({}, {{"PATH", "$PATH:/opt/bin"}}).toStdString(), "PATH +1 Eintrag");
    EXPECT_EQ(change_story({}, {}).toStdString(), "keine Änderung");
    EXPECT_EQ(local_time_text(utc("2027-01-01T09:15:00"), utc("2027-01-02T12:00:00"),
                              QTimeZone::utc(), QLocale(QLocale::German))
                  .toStdString(),
              "Gestern 09:15");
}

// The letter after '&', lower-cased; none for a text without one.
QChar mnemonic(const QString &text) {
    for (qsizetype at = text.indexOf('&'); at >= 0 && at + 1 < text.size();
         at = text.indexOf('&', at + 2))
        if (text[at + 1] != '&') return text[at + 1].toLower();
    return {};
}

// Texts that share a mnemonic, as "Da&tei / Hilfe (&T)"; empty when none do.
std::string clashes(const QStringList &texts) {
    std::string out;
    for (qsizetype i = 0; i < texts.size(); ++i)
        for (qsizetype j = i + 1; j < texts.size(); ++j)
            if (!mnemonic(texts[i]).isNull() && mnemonic(texts[i]) == mnemonic(texts[j]))
                out += (texts[i] + " / " + texts[j] + "; ").toStdString();
    return out;
}

// The new parts of the window in German: a string that escapes tr(), or a
// catalog left behind by the sources, shows here in English.
TEST_F(german, menus_pages_and_dialogs_in_german) {
    if (!german_run()) GTEST_SKIP() << "runs in gui.translations_de";
    main_window window;
    QStringList titles;
    for (QAction *a : window.menuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles.join('|').toStdString(), "Da&tei|Bea&rbeiten|A&nsicht|Hi&lfe");
    // Each menu's letters are its own; the menu bar's, the pending bar's
    // and the scope's are the window's, shared with the buttons of the page
    // in view.
    QStringList window_wide = titles;
    for (QMenu *menu : window.findChildren<QMenu *>()) {
        QStringList items;
        for (QAction *a : menu->actions())
            if (!a->isSeparator()) items << a->text();
        EXPECT_EQ(clashes(items), "") << menu->title().toStdString();
    }
    auto *pages = window.findChild<QTabWidget *>();
    ASSERT_NE(pages, nullptr);
    for (QAbstractButton *b : window.findChildren<QAbstractButton *>())
        if (!pages->isAncestorOf(b)) window_wide << b->text();
    for (QLabel *l : window.findChildren<QLabel *>())
        if (l->buddy() != nullptr && !pages->isAncestorOf(l)) window_wide << l->text();
    for (int i = 0; i < pages->count(); ++i) {
        QStringList texts = window_wide;
        for (QAbstractButton *b : pages->widget(i)->findChildren<QAbstractButton *>())
            texts << b->text();
        EXPECT_EQ(clashes(texts), "") << pages->tabText(i).toStdString();
    }
    QStringList path_buttons;
    for (QPushButton *b : pages->widget(1)->findChildren<QPushButton *>())
        path_buttons << b->text();
    EXPECT_TRUE(path_buttons.contains("&Hinzufügen...")) << path_buttons.join('|').toStdString();
    auto *table = pages->widget(0)->findChild<QTableView *>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->model()->headerData(2, Qt::Horizontal).toString().toStdString(),
              "Angezeigt als");

    variable_dialog dialog("EDITOR", "vim");
    QStringList dialog_buttons;
    for (QAbstractButton *b : dialog.findChildren<QAbstractButton *>()) dialog_buttons << b->text();
    EXPECT_TRUE(dialog_buttons.contains("&Mehrzeilig")) << dialog_buttons.join('|').toStdString();
    const QString refused = decode_escaped("a\\q").error;
    EXPECT_TRUE(refused.startsWith("Bei Zeichen ") && refused.contains("keine Maskierung"))
        << refused.toStdString();
}

// The placeholders of a text, sorted: "%1", "%2", "%n".
QStringList placeholders(const QString &text) {
    static const QRegularExpression k_arg(QStringLiteral("%[0-9n]"));
    QStringList found;
    for (const QRegularExpressionMatch &m : k_arg.globalMatch(text)) found << m.captured();
    found.sort();
    found.removeDuplicates();
    return found;
}

// Every entry of the German catalog is translated (lupdate marks what it
// finds new or changed as unfinished, and lrelease leaves those out), and
// each keeps its source's placeholders, its tab before a key, and a
// mnemonic where the source has one.
TEST(german_catalog, complete_and_true_to_its_sources) {
    QFile ts(QStringLiteral(TARNWICK_ENV_GUI_TS_DE));
    ASSERT_TRUE(ts.open(QIODevice::ReadOnly)) << TARNWICK_ENV_GUI_TS_DE;
    const auto has_mnemonic = [](QString t) {
        return t.remove(QStringLiteral("&&")).contains('&');
    };
    const auto check = [&](const QString &source, const QString &german) {
        const std::string where = source.toStdString() + " => " + german.toStdString();
        EXPECT_FALSE(german.isEmpty()) << where;
        EXPECT_EQ(placeholders(german), placeholders(source)) << where;
        EXPECT_EQ(german.count('\t'), source.count('\t')) << where;
        if (!source.contains('<')) {
            EXPECT_EQ(has_mnemonic(german), has_mnemonic(source)) << where;
        }
    };
    QXmlStreamReader xml(&ts);
    QString source;
    bool numerus = false;
    int checked = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"message") {
            numerus = xml.attributes().value(QStringLiteral("numerus")) == QLatin1String("yes");
        } else if (xml.name() == u"source") {
            source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            EXPECT_FALSE(xml.attributes().hasAttribute(QStringLiteral("type")))
                << xml.attributes().value(QStringLiteral("type")).toString().toStdString() << ": "
                << source.toStdString();
            if (!numerus) check(source, xml.readElementText()), ++checked;
        } else if (xml.name() == u"numerusform") {
            check(source, xml.readElementText()), ++checked;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(checked, 0);
}

}  // namespace

int main(int argc, char **argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    const QStringList dirs{QStringLiteral(TARNWICK_ENV_GUI_QM_DIR)};
    // English for the story tests (its plural forms come from a catalog
    // too); the user's locale for the German chain.
    if (!install_translations(german_run() ? QLocale::system() : QLocale(QLocale::English), dirs)) {
        std::fprintf(stderr, "no translation found in %s\n", TARNWICK_ENV_GUI_QM_DIR);
        return 1;
    }
    return RUN_ALL_TESTS();
}
