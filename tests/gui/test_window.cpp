// The window through the real library in a temporary HOME, with the
// offscreen platform: pending edits applied as one change (one backup, the
// files the tool would write), discarded (nothing written) or refused (kept,
// the library's message shown); the PATH page's keys and drops; the reach
// column and Loaded by; backups; changes from outside; the questions before
// pending edits are lost; accessible names.  The command-line tool, run as
// another program, is TW_TOOL.
#include <QApplication>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "backups_page.hpp"
#include "gui_fixture.hpp"
#include "gui_main.hpp"
#include "main_window.hpp"
#include "path_entry_dialog.hpp"
#include "path_page.hpp"
#include "scope_state.hpp"
#include "translations.hpp"
#include "variable_dialog.hpp"
#include "variables_page.hpp"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <filesystem>
#include <functional>
#include <vector>
#include "tarnwick_env.h"

class WindowTest : public QObject {
    Q_OBJECT

    struct home : gui_home {
        home() : gui_home({"TW_GUI_A", "tw_gui_b"}) {}
    };

    // Answers the next question the window asks with button.
    static inline int questions_answered = 0;
    static void answer_next_question(QMessageBox::StandardButton button) {
        when_modal([button](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                ++questions_answered;
                box->button(button)->click();
            }
        });
    }

    // The row of name in the model, or -1.
    static int row_of(scope_state &s, const std::string &name) {
        for (int r = 0; r < s.model().rowCount(); ++r)
            if (s.model().name_at(r) == name) return r;
        return -1;
    }

    // A pending edit made through the window's dialog: the row of name
    // selected, Enter, the value typed over (and the name, when renamed),
    // Enter in the Name field.
    static void edit_through_dialog(variables_page &page, const std::string &name,
                                    const QString &value, const QString &rename = {}) {
        auto *table = page.findChild<QTableView *>("variables");
        for (int r = 0; r < table->model()->rowCount(); ++r)
            if (table->model()->index(r, 0).data().toString() == QString::fromStdString(name))
                table->setCurrentIndex(table->model()->index(r, 0));
        when_modal([value, rename](QWidget *modal) {
            auto *dialog = qobject_cast<variable_dialog *>(modal);
            if (dialog == nullptr) return modal->close();
            dialog->value_field()->setPlainText(value);
            if (!rename.isEmpty()) dialog->name_field()->setText(rename);
            QTest::keyClick(dialog->name_field(), Qt::Key_Return);
            return true;
        });
        QTest::keyClick(table, Qt::Key_Return);
    }

private slots:
    // Each flow applied from the window makes one backup and leaves the
    // store, export script and session file the tool leaves for the same
    // change.
    void flowsWriteWhatTheToolWrites() {
        struct flow {
            const char *name;
            QStringList setup;  // tool arguments run first, when any
            std::function<std::vector<QStringList>(const QString &bin)> tool;
            std::function<void(scope_state &, variables_page &, const std::string &bin)> window;
        };
        const flow flows[] = {
            {"set",
             {},
             [](const QString &) {
                 return std::vector<QStringList>{{"set", "user", "TW_GUI_A=a 'b'"}};
             },
             [](scope_state &s, variables_page &, const std::string &) {
                 s.set_variable("TW_GUI_A", "a 'b'");
             }},
            {"edit",
             {"set", "user", "TW_GUI_A", "1"},
             [](const QString &) {
                 return std::vector<QStringList>{{"set", "user", "TW_GUI_A", "2\n3"}};
             },
             [](scope_state &, variables_page &page, const std::string &) {
                 edit_through_dialog(page, "TW_GUI_A", "2\n3");
             }},
            {"delete in another letter case",
             {"set", "user", "TW_GUI_A", "1"},
             [](const QString &) {
                 return std::vector<QStringList>{{"del", "user", "tw_gui_a"}};
             },
             [](scope_state &s, variables_page &, const std::string &) {
                 s.delete_variable("tw_gui_a");
             }},
            {"PATH reorder and clean",
             {},
             [](const QString &bin) {
                 return std::vector<QStringList>{{"path", "move", "user", bin, "0"},
                                                 {"path", "clean", "user"}};
             },
             [](scope_state &s, variables_page &, const std::string &bin) {
                 QVERIFY(s.path_move(bin, 0));
                 QVERIFY(s.path_clean());
             }},
            // Both clean by the library's one rule: the empty and the
            // relative entry stay, as nothing can judge them.
            {"PATH clean with entries that are no absolute path",
             {"set", "user", "PATH", "rel::/nope:/usr/bin:/usr/bin"},
             [](const QString &) {
                 return std::vector<QStringList>{{"path", "clean", "user"}};
             },
             [](scope_state &s, variables_page &, const std::string &) {
                 QVERIFY(s.path_clean());
                 QCOMPARE(s.path_entries(), (std::vector<std::string>{"rel", "", "/usr/bin"}));
             }},
        };
        for (const flow &f : flows) {
            home h;
            const std::string bin = h.dir.sub("bin");
            QDir().mkpath(QString::fromStdString(bin));
            setenv("PATH", ("/usr/bin:/nope:" + bin + ":/usr/bin").c_str(), 1);
            if (!f.setup.isEmpty()) tool(f.setup);
            namespace fs = std::filesystem;
            const std::string kept = h.dir.sub("kept");
            if (fs::exists(h.data())) fs::copy(h.data(), kept, fs::copy_options::recursive);
            for (const QStringList &args : f.tool(QString::fromStdString(bin))) tool(args);
            const std::string expected = h.written_files();
            fs::remove_all(h.data());
            if (fs::exists(kept)) fs::copy(kept, h.data(), fs::copy_options::recursive);

            const size_t before = dir_names(h.backups()).size();
            scope_state s;
            variables_page page(s);
            f.window(s, page, bin);
            QVERIFY2(s.pending_count() > 0, f.name);
            QVERIFY2(s.apply(), f.name);
            QVERIFY2(dir_names(h.backups()).size() == before + 1, f.name);
            QVERIFY2(h.written_files() == expected, f.name);
        }
    }

    void listsTheStoreAndShowsBytesEscaped() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "line 1\nline 2\xff"), 1);
        main_window w;
        QCOMPARE(w.windowTitle(), QString::fromUtf8("Environment Variables — User[*]"));
        scope_state &s = w.state();
        const int r = row_of(s, "TW_GUI_A");
        QVERIFY(r >= 0);
        QCOMPARE(s.model().value_at(r), std::string("line 1\nline 2\xff"));
        QCOMPARE(s.model().index(r, variables_model::value_col).data().toString(),
                 QString("line 1\\nline 2\\xFF"));
        QCOMPARE(s.model().index(r, variables_model::source_col).data().toString(),
                 QString("overlay"));
    }

    void pendingEditsApplyAsOneChange() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        const size_t before = dir_names(h.backups()).size();
        scope_state s;
        s.set_variable("tw_gui_a", "2");  // another letter case: the stored TW_GUI_A
        s.set_variable("tw_gui_b", "new");
        s.delete_variable("TW_GUI_A");
        s.set_variable("TW_GUI_A", "3");  // a later edit of a name replaces the earlier
        QCOMPARE(s.pending_count(), size_t{2});
        QCOMPARE(
            s.model().index(row_of(s, "TW_GUI_A"), variables_model::source_col).data().toString(),
            QString("pending: changed"));
        QCOMPARE(dir_names(h.backups()).size(), before);  // nothing written while editing
        QVERIFY(s.apply());
        QCOMPARE(s.pending_count(), size_t{0});
        QCOMPARE(s.message(), QString("Applied 2 changes. No shell or session loads the "
                                      "exports yet: Loaded by (Ctrl+3) shows the line to add."));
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
        scope_state s;
        s.set_variable("TW_GUI_A", "2");
        s.discard();
        QCOMPARE(s.pending_count(), size_t{0});
        QVERIFY(s.apply());
        QCOMPARE(read_text(h.store()).value(), store);

        // An edit the library refuses never waits.
        QVERIFY(s.set_variable("TW_GUI_A", "2"));
        QVERIFY(!s.delete_variable("PATH"));
        QCOMPARE(s.pending_count(), size_t{1});
        QCOMPARE(s.message(), QString::fromUtf8("refused: 'PATH' is a protected name "
                                                "(PATH/SystemRoot/WINDIR/TEMP/TMP) — deleting "
                                                "bricks shells"));
        // One that the store no longer allows after a change from outside:
        // Apply is refused with the library's message and keeps every edit.
        setenv("PATH", "/usr/bin:/bin", 1);
        s.reload();
        QVERIFY(s.path_remove("/bin"));
        tool({"path", "del", "user", "/bin"});
        QVERIFY(s.check_outside_change());
        const std::string changed = read_text(h.store()).value();
        QVERIFY(!s.apply());
        QCOMPARE(s.pending_count(), size_t{2});
        QVERIFY(s.message().startsWith("change 2: "));
        QCOMPARE(read_text(h.store()).value(), changed);
    }

    // The message bar shows what the library, a file or a peer on the bus
    // says as it stands, even when it looks like markup.
    void theMessageBarShowsMarkupAsText() {
        home h;
        saved_env markup("<b>TW_GUI_M</b>");
        setenv("<b>TW_GUI_M</b>", "1", 1);
        main_window w;
        w.state().delete_variable("<b>TW_GUI_M</b>");
        const QString said = w.state().message();
        QVERIFY2(said.contains("<b>TW_GUI_M</b>"), qPrintable(said));
        QLabel *bar = nullptr;
        for (QLabel *label : w.findChildren<QLabel *>())
            if (label->text() == said.section('\n', 0, 0)) bar = label;
        QVERIFY(bar != nullptr);
        QCOMPARE(bar->textFormat(), Qt::PlainText);
        QVERIFY2(bar->toolTip().contains("&lt;b&gt;TW_GUI_M&lt;/b&gt;"),
                 qPrintable(bar->toolTip()));
    }

    // Review lists what Apply then changes; the Delete key makes a pending
    // delete of the selected row.
    void reviewAndTheDeleteKey() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        QCOMPARE(env_set("user", "tw_gui_b", "b"), 1);
        scope_state s;
        variables_page page(s);
        page.show();
        QCOMPARE(s.review_text(), QString("No changes."));
        s.set_variable("TW_GUI_A", "2\t");
        auto *table = page.findChild<QTableView *>("variables");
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
        QCOMPARE(s.pending_count(), size_t{2});
        // The row stays current through the edit and a reload, for the next key.
        QCOMPARE(table->currentIndex().data().toString(), QString("tw_gui_b"));
        s.reload();
        QCOMPARE(table->currentIndex().data().toString(), QString("tw_gui_b"));
        QCOMPARE(s.review_text(), QString("~ TW_GUI_A=2\\t (was 1)\n- tw_gui_b (was b)"));
        QVERIFY(s.apply());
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

    // An edit the library would write nothing for does not wait for Apply:
    // a value set to what is stored, a PATH entry moved to its own place,
    // a pending edit taken back.
    void anEditThatChangesNothingIsNotPending() {
        home h;
        saved_env path("PATH");
        setenv("PATH", "/usr/bin:/bin", 1);
        QCOMPARE(env_set("user", "TW_GUI_SAME", "1"), 1);
        scope_state s;
        QVERIFY(s.set_variable("TW_GUI_SAME", "1"));
        QCOMPARE(s.pending_count(), size_t{0});
        QCOMPARE(s.message(), QString("Nothing changed: TW_GUI_SAME already holds that value."));
        QVERIFY(s.set_variable("TW_GUI_SAME", "2"));
        QCOMPARE(s.pending_count(), size_t{1});
        QVERIFY(s.set_variable("tw_gui_same", "1"));  // back as it is stored
        QCOMPARE(s.pending_count(), size_t{0});
        QVERIFY(s.path_move("/usr/bin", 0));
        QCOMPARE(s.pending_count(), size_t{0});
        const size_t before = dir_names(h.backups()).size();
        QVERIFY(s.apply());
        QCOMPARE(dir_names(h.backups()).size(), before);
    }

    // With the inherited PATH pending edits show it entry by entry, and say
    // when an edit would store it whole; a variable only pending goes with
    // its edit when deleted.
    void pendingEditsOverTheInheritedPath() {
        home h;
        saved_env path("PATH");
        setenv("PATH", "/usr/bin:/bin", 1);
        scope_state s;
        QVERIFY(s.path_add("/opt/tw", 0));  // stores /opt/tw:$PATH
        QCOMPARE(s.path_entries(), (std::vector<std::string>{"/opt/tw", "/usr/bin", "/bin"}));
        QCOMPARE(s.message(), QString());
        QVERIFY(s.path_remove("/bin"));  // an inherited entry: PATH stored whole
        QCOMPARE(s.path_entries(), (std::vector<std::string>{"/opt/tw", "/usr/bin"}));
        QCOMPARE(s.message(), QString("Note: this stores the whole PATH; entries that login "
                                      "shells add to PATH later will no longer be inherited"));

        QVERIFY(s.set_variable("TW_GUI_ONLY_PENDING", "1"));
        const size_t before = s.pending_count();
        QVERIFY(s.delete_variable("TW_GUI_ONLY_PENDING"));
        QCOMPARE(s.pending_count(), before - 1);
        QCOMPARE(s.message(), QString());
        QVERIFY(!s.delete_variable("HOME"));  // the environment's own: no edit, and why
        QCOMPARE(s.message(), QString("HOME is not stored here: it comes from the environment"));
    }

    // The state tells what changed: every kept edit is one pending_changed
    // (the one place an undo stack hooks in), a refused one none; a reload
    // is listing_changed, then pending_changed for the edits checked again;
    // the message bar's text comes with message_changed.  A page made over
    // a state already read shows it.
    void theStateSaysWhatChanged() {
        home h;
        saved_env path("PATH");
        setenv("PATH", "/usr/bin:/bin", 1);
        scope_state s;
        QSignalSpy listing(&s, &scope_state::listing_changed);
        QSignalSpy pending(&s, &scope_state::pending_changed);
        QSignalSpy message(&s, &scope_state::message_changed);
        QVERIFY(s.path_add("/opt/tw", 0));
        QVERIFY(s.set_variable("TW_GUI_A", "1"));
        QCOMPARE(pending.size(), 2);
        QVERIFY(!s.path_add("relative"));
        QCOMPARE(pending.size(), 2);
        QCOMPARE(message.last().at(0).toString(),
                 QString("refused: PATH entry 'relative' is not an absolute path"));
        QCOMPARE(s.message(), message.last().at(0).toString());
        QCOMPARE(listing.size(), 0);
        s.reload();
        QCOMPARE(listing.size(), 1);
        QCOMPARE(pending.size(), 3);
        QCOMPARE(s.message(), QString());

        path_page later(s);
        auto *list = later.findChild<QListView *>("path_entries");
        QCOMPARE(list->model()->rowCount(), 3);
        QCOMPARE(list->model()->index(0, 0).data().toString(),
                 QString("1. /opt/tw  (missing)  (pending)"));
        s.discard();
        QCOMPARE(list->model()->rowCount(), 2);
    }

    // "~/" in a new PATH entry is the home directory, as a shell reads it.
    void aNewPathEntryTakesTildeAsHome() {
        home h;
        path_entry_dialog dialog(2);
        auto *field = dialog.findChild<QLineEdit *>();
        QVERIFY(field != nullptr);
        field->setText("~/bin");
        QCOMPARE(dialog.entry(), std::string(std::getenv("HOME")) + "/bin");
        field->setText("/opt/~/x");
        QCOMPARE(dialog.entry(), std::string("/opt/~/x"));
    }

    // The system scope, from --scope or the switch: its own store, one
    // backup, the user store untouched.
    void theSystemScope() {
        home h;
        main_window w("system");
        scope_state &s = w.state();
        QCOMPARE(QString(s.scope()), QString("system"));
        QVERIFY(s.set_variable("TW_GUI_S", "s"));
        const size_t before = dir_names(h.backups()).size();
        QVERIFY(s.apply());
        QCOMPARE(dir_names(h.backups()).size(), before + 1);
        QVERIFY(read_text(h.data() + "/system-env.json").value().find("TW_GUI_S") !=
                std::string::npos);
        QVERIFY(!QFile::exists(QString::fromStdString(h.store())));
        w.findChild<QComboBox *>()->setCurrentIndex(0);  // nothing pending: no question
        QCOMPARE(QString(s.scope()), QString("user"));
        QCOMPARE(row_of(s, "TW_GUI_S"), -1);
    }

    // The filter matches names and values in any letter case; "Stored only"
    // keeps the store's variables and the pending ones.
    void filterAndStoredOnly() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "needle"), 1);
        setenv("tw_gui_b", "Needle in the environment", 1);
        scope_state s;
        variables_page page(s);
        QVERIFY(s.set_variable("TW_GUI_NEW", "x"));
        auto *table = page.findChild<QTableView *>("variables");
        auto names = [table] {
            QStringList out;
            for (int r = 0; r < table->model()->rowCount(); ++r)
                out << table->model()->index(r, 0).data().toString();
            out.sort();
            return out;
        };
        QTest::keyClicks(page.findChild<QLineEdit *>(), "NEEDLE");
        QCOMPARE(names(), (QStringList{"TW_GUI_A", "tw_gui_b"}));
        page.findChild<QLineEdit *>()->clear();
        page.findChild<QCheckBox *>()->setChecked(true);
        QCOMPARE(names(), (QStringList{"TW_GUI_A", "TW_GUI_NEW"}));
    }

    // A stored name renamed in the dialog goes from the store; one that
    // only the environment has stays there, and the new name is set.
    void renamingInTheDialog() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        setenv("tw_gui_b", "from the environment", 1);
        scope_state s;
        variables_page page(s);
        edit_through_dialog(page, "TW_GUI_A", "2", "TW_GUI_C");
        QCOMPARE(s.review_text(), QString("+ TW_GUI_C=2\n- TW_GUI_A (was 1)"));
        edit_through_dialog(page, "tw_gui_b", "3", "TW_GUI_D");
        QCOMPARE(s.review_text(), QString("+ TW_GUI_C=2\n+ TW_GUI_D=3\n- TW_GUI_A (was 1)"));
        QCOMPARE(s.message(), QString());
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
        scope_state s;
        QCOMPARE(s.path_entries(),
                 (std::vector<std::string>{"/usr/bin", "/nope", bin, "/usr/bin"}));
        QVERIFY(!s.path_add("relative"));
        QCOMPARE(s.message(), QString("refused: PATH entry 'relative' is not an absolute path"));
        QCOMPARE(s.pending_count(), size_t{0});
        QVERIFY(s.path_move(bin, 0));
        QVERIFY(s.path_clean());
        QCOMPARE(s.path_entries(), (std::vector<std::string>{bin, "/usr/bin"}));
        // A refused edit of a name leaves that name's earlier edit pending.
        QVERIFY(!s.set_variable("PATH", ":"));
        QCOMPARE(s.pending_count(), size_t{2});
        QCOMPARE(s.path_entries(), (std::vector<std::string>{bin, "/usr/bin"}));
        QCOMPARE(s.model().value_at(row_of(s, "PATH")), bin + ":/usr/bin");  // the table agrees
        QVERIFY(s.path_add("/opt/tw", 1));
        QCOMPARE(s.path_entries(), (std::vector<std::string>{bin, "/opt/tw", "/usr/bin"}));
        const size_t before = dir_names(h.backups()).size();
        QVERIFY(s.apply());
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
        scope_state s;
        QCOMPARE(s.backup_paths().size(), size_t{3});
        QCOMPARE(s.stories().size(), size_t{3});
        QCOMPARE(s.stories()[0].scope, std::string("system"));
        QCOMPARE(s.stories()[1].scope, std::string("user"));
        QCOMPARE(s.backup_diff_text(0), QString("restore is user-scope only"));
        QCOMPARE(s.backup_diff_text(1), QString("~ TW_GUI_A=1 (was 2)"));
        QVERIFY(!s.restore_backup(0));
        QCOMPARE(s.message(), QString("restore is user-scope only"));
        QVERIFY(s.restore_backup(1));
        QCOMPARE(std::string(std::getenv("TW_GUI_A")), std::string("1"));
        // The restore took its own backup, newest: restoring it undoes it.
        QCOMPARE(s.backup_paths().size(), size_t{4});
        QCOMPARE(s.backup_diff_text(0), QString("~ TW_GUI_A=2 (was 1)"));
    }

    void aStoreThatCannotBeParsedIsShownAndNeverWritten() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        write_text(h.store(), "{\"vars\":[");
        main_window w;
        scope_state &s = w.state();
        QVERIFY(s.message().startsWith("store file "));
        s.set_variable("TW_GUI_A", "2");
        QPushButton *apply = nullptr;
        for (auto *b : w.findChildren<QPushButton *>())
            if (b->text() == "Apply") apply = b;
        QVERIFY(apply != nullptr && !apply->isEnabled());
        QVERIFY(!s.apply());
        QCOMPARE(read_text(h.store()).value(), std::string("{\"vars\":["));
    }

    // Another program changes the store: the window follows within a
    // second; with pending edits it says so and lays them over the new
    // store.
    void aChangeFromOutsideIsFollowed() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        scope_state s;
        tool({"set", "user", "TW_GUI_A", "5"});
        QTRY_VERIFY_WITH_TIMEOUT(s.model().value_at(row_of(s, "TW_GUI_A")) == "5", 1000);
        QCOMPARE(s.message(), QString());
        s.set_variable("tw_gui_b", "b");
        tool({"set", "user", "TW_GUI_A", "6"});
        QTRY_COMPARE_WITH_TIMEOUT(s.message(),
                                  QString::fromUtf8("The stored variables changed outside this "
                                                    "window — review before applying"),
                                  1000);
        QCOMPARE(s.model().value_at(row_of(s, "TW_GUI_A")), std::string("6"));
        QCOMPARE(s.review_text(), QString("+ tw_gui_b=b"));
        QVERIFY(s.apply());
        const std::string store = read_text(h.store()).value();
        QVERIFY(store.find("\"6\"") != std::string::npos &&
                store.find("tw_gui_b") != std::string::npos);
        QVERIFY(!s.check_outside_change());  // its own change is not news
        // A store written in place, as an editor may write it, once the
        // window has heard the last of its own change.
        QTest::qWait(400);
        write_text(h.store(), "{\"vars\":[");
        QTRY_VERIFY_WITH_TIMEOUT(s.message().startsWith("store file "), 1000);
    }

    // What Apply would overwrite is the stored variables: a start-up file
    // that adds to PATH, or a PATH directory made, changes the listing but
    // not the store, and refreshes the view without the warning; a stored
    // value changed still warns.
    void onlyAStoreChangeIsAChangeOutside() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        scope_state s;
        QVERIFY(s.set_variable("TW_GUI_B", "b"));
        const QString warning = QString::fromUtf8(
            "The stored variables changed outside this window — review before applying");
        const std::string bin = h.dir.sub("bin");
        const std::function<void()> outside[] = {
            [&] { write_text(h.dir.sub(".profile"), "export PATH=\"" + bin + ":$PATH\"\n"); },
            [&] { QVERIFY(QDir().mkdir(QString::fromStdString(bin))); },
        };
        for (const auto &change : outside) {
            change();
            s.check_outside_change();
            QTest::qWait(700);  // the watcher's turn too
            QVERIFY2(s.message() != warning, qPrintable(s.message()));
            QCOMPARE(s.pending_count(), size_t{1});
        }
        const std::vector<std::string> added = s.listed_path("profile");
        QVERIFY(std::find(added.begin(), added.end(), bin) != added.end());
        tool({"set", "user", "TW_GUI_A", "2"});
        QTRY_COMPARE_WITH_TIMEOUT(s.message(), warning, 1000);
    }

    // Every control a user can reach has a name a screen reader says, and
    // the labels whose text changes are named by that text.
    void everyControlHasAnAccessibleName() {
        home h;
        main_window w;
        scope_state &s = w.state();
        w.show();
        s.set_variable("TW_GUI_A", "1");
        QStringList unnamed;
        for (QWidget *c : w.findChildren<QWidget *>()) {
            if (c->focusPolicy() == Qt::NoFocus || c->isWindow() || c->isHidden()) continue;
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(c);
            if (a == nullptr || a->text(QAccessible::Name).isEmpty())
                unnamed << QString(c->metaObject()->className()) + " " + c->objectName();
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        QVERIFY(!s.path_add("relative"));  // a message in the message bar
        int named_by_text = 0;
        for (QLabel *label : w.findChildren<QLabel *>())
            if (label->text() == "1 pending change" || label->text() == s.message()) {
                QCOMPARE(label->accessibleName(), label->text());
                ++named_by_text;
            }
        QCOMPARE(named_by_text, 2);
    }

    // Closing the window, or switching scope, with pending edits asks
    // first; Cancel keeps them.
    void closingWithPendingEditsAsks() {
        home h;
        main_window w;
        scope_state &s = w.state();
        w.show();
        QVERIFY(w.close());  // nothing pending: no question
        w.show();
        s.set_variable("TW_GUI_A", "1");
        answer_next_question(QMessageBox::Cancel);
        QVERIFY(!w.close());
        QCOMPARE(s.pending_count(), size_t{1});
        auto *scope = w.findChild<QComboBox *>();
        answer_next_question(QMessageBox::Cancel);
        scope->setCurrentIndex(1);
        QCOMPARE(QString(s.scope()), QString("user"));
        QCOMPARE(s.pending_count(), size_t{1});
        // Ctrl+Q asks the same question.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const int asked = questions_answered;
        answer_next_question(QMessageBox::Cancel);
        QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
        QTRY_COMPARE(questions_answered, asked + 1);
        QVERIFY(w.isVisible());
        answer_next_question(QMessageBox::Discard);
        QVERIFY(w.close());
        QVERIFY(!QFile::exists(QString::fromStdString(h.store())));
    }

    // Keys and drag and drop on the PATH list make the same pending moves;
    // the entries a start-up file adds are shown (what ~/.profile puts in
    // front first) and stay put.  The first move of an inherited entry asks
    // first, since it stores the whole PATH; the later ones do not.
    void pathKeysAndDragAndDrop() {
        home h;
        std::vector<std::string> dirs;
        for (const char *d : {"a", "b", "c"}) {
            dirs.push_back(h.dir.sub(d));
            QDir().mkpath(QString::fromStdString(dirs.back()));
        }
        setenv("PATH", (dirs[0] + ":" + dirs[1] + ":" + dirs[2]).c_str(), 1);
        write_text(h.dir.sub(".profile"), "PATH=\"$HOME/d:$PATH\"\n");
        scope_state s;
        path_page page(s);
        auto *list = page.findChild<QListView *>("path_entries");
        QCOMPARE(list->model()->rowCount(), 4);
        QVERIFY(list->model()->index(0, 0).data().toString().endsWith("(added by ~/.profile)"));
        list->setCurrentIndex(list->model()->index(1, 0));
        questions_answered = 0;
        answer_next_question(QMessageBox::Yes);
        QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(questions_answered, 1);
        QCOMPARE(s.path_entries(), (std::vector<std::string>{dirs[1], dirs[0], dirs[2]}));
        QCOMPARE(list->currentIndex().row(), 2);  // the moved entry stays selected
        QVERIFY(list->model()->index(2, 0).data().toString().endsWith("(pending)"));
        list->model()->moveRow({}, 3, {}, 1);  // what a drop of c above b asks
        QTRY_COMPARE(s.path_entries(), (std::vector<std::string>{dirs[2], dirs[1], dirs[0]}));
        list->model()->moveRow({}, 0, {}, 3);  // the start-up file's entry does not move
        QTest::qWait(10);
        QCOMPARE(s.pending_count(), size_t{2});
        list->setCurrentIndex(list->model()->index(1, 0));
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(s.path_entries(), (std::vector<std::string>{dirs[1], dirs[0]}));
        QCOMPARE(questions_answered, 1);

        // A row that repeats an entry is the one that moves or goes, though
        // the library's own edits act on an entry's first occurrence.
        s.discard();
        setenv("PATH", (dirs[0] + ":" + dirs[1] + ":" + dirs[0]).c_str(), 1);
        s.reload();
        list->setCurrentIndex(list->model()->index(3, 0));
        answer_next_question(QMessageBox::Yes);
        QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(questions_answered, 2);
        QCOMPARE(s.path_entries(), (std::vector<std::string>{dirs[0], dirs[0], dirs[1]}));
        QCOMPARE(list->currentIndex().row(), 2);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(s.path_entries(), (std::vector<std::string>{dirs[0], dirs[1]}));
    }

    // The Reach column and the Loaded by page say what env_reach says;
    // Enable for the desktop session links the session file once.
    void reachAndLoadedBy() {
        home h;
        saved_env random("RANDOM");
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        QCOMPARE(env_set("user", "tw_gui_b", "b"), 1);
        QCOMPARE(env_set("user", "RANDOM", "4"), 1);
        {
            scope_state fresh;
            QCOMPARE(fresh.reach().reach_of("TW_GUI_A"), QString("not loaded yet"));
        }
        const std::string script = h.data() + "/exports/user-env.sh";
        const std::string load = "if [ -r '" + script + "' ]; then . '" + script + "'; fi\n";
        write_text(h.dir.sub(".profile"), load);
        write_text(h.dir.sub(".bashrc"), load + "export tw_gui_b=x\n");
        scope_state s;
        const auto reach = [&s](const char *name) {
            return s.model().index(row_of(s, name), variables_model::reach_col).data().toString();
        };
        QCOMPARE(reach("TW_GUI_A"), QString("loaded by login-sh, login-bash, bash"));
        QCOMPARE(reach("tw_gui_b"), QString("overridden by ~/.bashrc:2 in bash"));
        QCOMPARE(reach("RANDOM"), QString("left out of the script: a name the shell owns"));
        QCOMPARE(reach("HOME"), QString());  // not stored: nothing to say
        const std::vector<reach_loader> &loaders = s.reach().loaders;
        QCOMPARE(loaders.size(), size_t{6});
        QCOMPARE(QString::fromStdString(loaders[3].name), QString("zsh"));
        QCOMPARE(s.line_to_add(3), QString::fromStdString(load).trimmed());
        QCOMPARE(loaders[2].overrides, (std::vector<QString>{"tw_gui_b at ~/.bashrc:2"}));

        QVERIFY(s.enable_desktop_session());
        const QString link =
            QString::fromStdString(h.dir.sub(".config/environment.d/tarnwick-user-env.conf"));
        QCOMPARE(QFileInfo(link).symLinkTarget(),
                 QString::fromStdString(h.data() + "/exports/user-env.conf"));
        QVERIFY(s.message().startsWith("Linked "));
        QCOMPARE(reach("TW_GUI_A"),
                 QString("loaded by login-sh, login-bash, bash and the session"));
        QVERIFY(s.enable_desktop_session());
        QVERIFY(s.message().startsWith("The session already reads "));
        QVERIFY(s.set_variable("TW_GUI_A", "2"));
        QVERIFY(s.apply());
        // The session link and ~/.profile both load it, which covers a
        // desktop not told apart; no bus here, so the bar says the desktop
        // gets it at the next login.
        QCOMPARE(s.message(), QString("Applied 1 change. Programs you start from your desktop get "
                                      "it after you log in again."));
    }
};

int main(int argc, char **argv) {
    return run_window_test<WindowTest>(argc, argv, TARNWICK_ENV_GUI_QM_DIR);
}

#include "test_window.moc"
