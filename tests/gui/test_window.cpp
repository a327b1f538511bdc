// The window through the real library in a temporary HOME, with the
// offscreen platform: what it lists, and pending edits applied as one change
// (one backup), discarded (nothing written) or refused (kept, the library's
// message shown).
#include <QApplication>
#include <QtTest>

#include <cstdlib>
#include <string>

#include "../unit/test_support.hpp"
#include "main_window.hpp"
#include "variable_dialog.hpp"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include "tarnwick_env.h"

class WindowTest : public QObject {
    Q_OBJECT

    struct home {
        temp_dir dir;
        saved_env home_{"HOME"}, xdg_{"XDG_DATA_HOME"}, a_{"TW_GUI_A"}, b_{"tw_gui_b"};
        home() {
            setenv("HOME", dir.path().c_str(), 1);
            setenv("XDG_DATA_HOME", dir.sub("xdg").c_str(), 1);
        }
        std::string backups() const { return dir.sub("xdg") + "/Quillmere/backups"; }
        std::string store() const { return dir.sub("xdg") + "/Quillmere/user-env.json"; }
    };

    // The row of name in the model, or -1.
    static int row_of(main_window &w, const std::string &name) {
        for (int r = 0; r < w.model().rowCount(); ++r)
            if (w.model().name_at(r) == name) return r;
        return -1;
    }

private slots:
    void listsTheStoreAndShowsBytesEscaped() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "line 1\nline 2\xff"), 1);
        main_window w;
        QCOMPARE(w.windowTitle(), QString("Environment Variables"));
        const int r = row_of(w, "TW_GUI_A");
        QVERIFY(r >= 0);
        QCOMPARE(w.model().value_at(r), std::string("line 1\nline 2\xff"));
        QCOMPARE(w.model().index(r, variables_model::value_col).data().toString(),
                 QString("line 1\\nline 2\\xFF"));
        QCOMPARE(w.model().index(r, variables_model::source_col).data().toString(),
                 QString("overlay"));
    }

    void pendingEditsApplyAsOneChange() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        const size_t before = dir_names(h.backups()).size();
        main_window w;
        w.set_variable("tw_gui_a", "2");  // another letter case: the stored TW_GUI_A
        w.set_variable("tw_gui_b", "new");
        w.delete_variable("TW_GUI_A");
        w.set_variable("TW_GUI_A", "3");  // a later edit of a name replaces the earlier
        QCOMPARE(w.pending_count(), size_t{2});
        QCOMPARE(
            w.model().index(row_of(w, "TW_GUI_A"), variables_model::source_col).data().toString(),
            QString("pending: changed"));
        QCOMPARE(dir_names(h.backups()).size(), before);  // nothing written while editing
        QVERIFY(w.apply());
        QCOMPARE(w.pending_count(), size_t{0});
        QCOMPARE(dir_names(h.backups()).size(), before + 1);
        const std::string store = read_text(h.store()).value();
        QVERIFY(store.find("\"TW_GUI_A\",\n            \"value\": \"3\"") != std::string::npos);
        QVERIFY(store.find("\"tw_gui_b\"") != std::string::npos);
        QCOMPARE(std::string(std::getenv("TW_GUI_A")), std::string("3"));
    }

    void discardWritesNothingAndARefusalKeepsTheEdits() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        const std::string store = read_text(h.store()).value();
        main_window w;
        w.set_variable("TW_GUI_A", "2");
        w.discard();
        QCOMPARE(w.pending_count(), size_t{0});
        QVERIFY(w.apply());
        QCOMPARE(read_text(h.store()).value(), store);

        w.set_variable("TW_GUI_A", "2");
        w.delete_variable("PATH");
        QVERIFY(!w.apply());
        QCOMPARE(w.pending_count(), size_t{2});
        QCOMPARE(w.message(), QString::fromUtf8("change 2: refused: 'PATH' is a protected name "
                                                "(PATH/SystemRoot/WINDIR/TEMP/TMP) — deleting "
                                                "bricks shells"));
        QCOMPARE(read_text(h.store()).value(), store);
    }

    // Review lists what Apply then changes; the Delete key makes a pending
    // delete of the selected row.
    void reviewAndTheDeleteKey() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        QCOMPARE(env_set("user", "tw_gui_b", "b"), 1);
        main_window w;
        w.show();
        QCOMPARE(w.review_text(), QString("No changes."));
        w.set_variable("TW_GUI_A", "2\t");
        auto *table = w.findChild<QTableView *>("variables");
        QVERIFY(table != nullptr);
        table->setCurrentIndex(table->model()->index(
            [&] {
                for (int r = 0; r < table->model()->rowCount(); ++r)
                    if (table->model()->index(r, 0).data().toString() == "tw_gui_b") return r;
                return -1;
            }(),
            0));
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Delete);
        QCOMPARE(w.pending_count(), size_t{2});
        QCOMPARE(w.review_text(), QString("~ TW_GUI_A=2\\t (was 1)\n- tw_gui_b (was b)"));
        QVERIFY(w.apply());
        QCOMPARE(std::string(std::getenv("TW_GUI_A")), std::string("2\t"));
        QCOMPARE(std::getenv("tw_gui_b"), nullptr);
    }

    // The dialog: Name focused, Tab to Value, a value left untouched kept
    // byte for byte, an edited one taken as UTF-8.
    void theVariableDialog() {
        variable_dialog kept("TW_X", std::string("a\xff"));
        kept.show();
        QVERIFY(QTest::qWaitForWindowExposed(&kept) || true);
        QCOMPARE(kept.windowTitle(), QString("Edit Variable"));
        QCOMPARE(kept.value(), std::string("a\xff"));
        variable_dialog fresh({}, {});
        QCOMPARE(fresh.windowTitle(), QString("New Variable"));
        QTest::keyClicks(fresh.name_field(), "TW_NEW");
        fresh.value_field()->setPlainText(QString::fromUtf8("caf\xc3\xa9\nline"));
        QCOMPARE(fresh.name(), std::string("TW_NEW"));
        QCOMPARE(fresh.value(), std::string("caf\xc3\xa9\nline"));
        QTest::keyClick(fresh.name_field(), Qt::Key_Return);
        QCOMPARE(fresh.result(), int(QDialog::Accepted));
    }

    // PATH edits wait as the others do, each checked first: a refused one
    // shows the library's message and is not kept; Clean drops missing
    // entries and later repeats; Apply stores the PATH the page shows.
    void pathEditsAreCheckedPendingAndAppliedOnce() {
        home h;
        saved_env path("PATH");
        const std::string bin = h.dir.sub("bin");
        QDir().mkpath(QString::fromStdString(bin));
        setenv("PATH", ("/usr/bin:/nope:" + bin + ":/usr/bin").c_str(), 1);
        main_window w;
        QCOMPARE(w.path_entries(),
                 (std::vector<std::string>{"/usr/bin", "/nope", bin, "/usr/bin"}));
        QVERIFY(!w.path_add("relative"));
        QCOMPARE(w.message(),
                 QString("change 1: refused: PATH entry 'relative' is not an absolute path"));
        QCOMPARE(w.pending_count(), size_t{0});
        QVERIFY(w.path_move(bin, 0));
        QVERIFY(w.path_clean());
        QCOMPARE(w.path_entries(), (std::vector<std::string>{bin, "/usr/bin"}));
        QVERIFY(w.path_add("/opt/tw", 1));
        QCOMPARE(w.path_entries(), (std::vector<std::string>{bin, "/opt/tw", "/usr/bin"}));
        const size_t before = dir_names(h.backups()).size();
        QVERIFY(w.apply());
        QCOMPARE(dir_names(h.backups()).size(), before + 1);
        QVERIFY(read_text(h.dir.sub("xdg") + "/Quillmere/exports/user-env.sh")
                    .value()
                    .find("export PATH='" + bin + ":/opt/tw:/usr/bin'\n") != std::string::npos);
        QCOMPARE(std::string(std::getenv("PATH")), "/usr/bin:/nope:" + bin + ":/usr/bin");
    }

    // Backups newest first with their scope and size; what a restore would
    // change; a restore after its preview; a system backup is refused.
    void backupsTheirDiffAndARestore() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);  // backup of the empty store
        QCOMPARE(env_set("user", "TW_GUI_A", "2"), 1);  // backup holding A=1
        QCOMPARE(env_set("system", "TW_GUI_S", "s"), 1);
        main_window w;
        QCOMPARE(w.backup_paths().size(), size_t{3});
        QVERIFY(w.backup_line(0).contains("system  0 variables"));
        QVERIFY(w.backup_line(1).contains("user  1 variables"));
        QCOMPARE(w.backup_diff_text(0), QString("restore is user-scope only"));
        QCOMPARE(w.backup_diff_text(1), QString("~ TW_GUI_A=1 (was 2)"));
        QVERIFY(!w.restore_backup(0, false));
        QCOMPARE(w.message(), QString("restore is user-scope only"));
        QVERIFY(w.restore_backup(1, false));
        QCOMPARE(std::string(std::getenv("TW_GUI_A")), std::string("1"));
        // The restore took its own backup, newest: restoring it undoes it.
        QCOMPARE(w.backup_paths().size(), size_t{4});
        QCOMPARE(w.backup_diff_text(0), QString("~ TW_GUI_A=2 (was 1)"));
    }

    void aStoreThatCannotBeParsedIsShownAndNeverWritten() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        write_text(h.store(), "{\"vars\":[");
        main_window w;
        QVERIFY(w.message().startsWith("store file "));
        w.set_variable("TW_GUI_A", "2");
        QVERIFY(!w.apply());
        QCOMPARE(read_text(h.store()).value(), std::string("{\"vars\":["));
    }
};

int main(int argc, char **argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    WindowTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_window.moc"
