// The Variables page through the real library in a temporary HOME, with the
// offscreen platform: its actions by mouse (buttons, double-click, context
// menu) and by keyboard (rows selected, Tab and Down between the filter and
// the table), the dialog's refusals and letter-case note, a byte-exact edit
// checked on disk, the cells' tooltips and what the table lays over the
// listing.
#include <QApplication>
#include <QtTest>

#include <cstdlib>
#include <functional>
#include <string>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>

#include "gui_fixture.hpp"
#include "main_window.hpp"
#include "reach_report.hpp"
#include "scope_state.hpp"
#include "session_report.hpp"
#include "tarnwick_env.h"
#include "variable_dialog.hpp"
#include "variables_page.hpp"

class VariablesTest : public QObject {
    Q_OBJECT

    // A HOME of its own; TW_GUI_A stored, tw_gui_env set in the process's
    // environment only.
    struct home : gui_home {
        home() : gui_home({"TW_GUI_A", "TW_GUI_B", "tw_gui_env", "TW_GUI_BYTES"}) {
            setenv("PATH", "/usr/bin:/bin", 1);
            setenv("tw_gui_env", "from the environment", 1);
            QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        }
    };

    // A page over its own state, shown in an active window so that the
    // focus and the shortcuts behave as for a user.
    struct shown_page {
        scope_state state;
        variables_page page{state};
        QTableView *table = page.findChild<QTableView *>("variables");
        QLineEdit *filter = page.findChild<QLineEdit *>();
        shown_page() {
            page.resize(900, 400);
            page.show();
            page.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&page));
        }
        int row_of(const QString &name) const {
            for (int r = 0; r < table->model()->rowCount(); ++r)
                if (table->model()->index(r, 0).data().toString() == name) return r;
            return -1;
        }
        QPoint centre_of(const QString &name) const {
            const QModelIndex at = table->model()->index(row_of(name), 0);
            table->scrollTo(at);
            return table->visualRect(at).center();
        }
        void select(const QString &name) const {
            table->setCurrentIndex(table->model()->index(row_of(name), 0));
        }
        QPushButton *button(const QString &accessible) const {
            for (auto *b : page.findChildren<QPushButton *>())
                if (b->accessibleName() == accessible) return b;
            return nullptr;
        }
        int model_row(const std::string &name) {
            for (int r = 0; r < state.model().rowCount(); ++r)
                if (state.model().name_at(r) == name) return r;
            return -1;
        }
        QVariant cell(const std::string &name, int column, int role = Qt::DisplayRole) {
            return state.model().index(model_row(name), column).data(role);
        }
    };

    // Runs act on the next modal dialog once it is up (the caller then opens
    // it and waits in its event loop); gives up after a second.
    static void when_modal(std::function<void(variable_dialog *)> act, int tries = 100) {
        QTimer::singleShot(10, [act, tries] {
            if (auto *d = qobject_cast<variable_dialog *>(QApplication::activeModalWidget()))
                act(d);
            else if (tries > 0)
                when_modal(act, tries - 1);
        });
    }
    // The same for the next popup menu.
    static void when_menu(std::function<void(QMenu *)> act, int tries = 100) {
        QTimer::singleShot(10, [act, tries] {
            if (auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
                act(m);
            else if (tries > 0)
                when_menu(act, tries - 1);
        });
    }
    static QAction *action_named(QMenu *menu, const QString &text) {
        for (QAction *a : menu->actions())
            if (a->text() == text) return a;
        return nullptr;
    }

private slots:
    // New by its button, an edit by a double-click, a delete and a revert
    // through the context menu; each action enabled only when it can act.
    void theMouseAlone() {
        home h;
        shown_page p;
        variables_page &page = p.page;
        QVERIFY(p.button("New") && p.button("Edit") && p.button("Delete"));
        QVERIFY(page.new_action()->isEnabled());
        QVERIFY(!page.edit_action()->isEnabled() && !p.button("Edit")->isEnabled());
        QVERIFY(!page.delete_action()->isEnabled() && !p.button("Delete")->isEnabled());
        QCOMPARE(p.button("New")->toolTip(), p.button("New")->accessibleDescription());

        when_modal([](variable_dialog *d) {
            QTest::keyClicks(d->name_field(), "TW_GUI_B");
            QTest::keyClicks(d->value_line(), "new");
            QTest::mouseClick(d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
        });
        QTest::mouseClick(p.button("New"), Qt::LeftButton);
        QCOMPARE(p.state.review_text(), QString("+ TW_GUI_B=new"));

        when_modal([](variable_dialog *d) {
            QCOMPARE(d->windowTitle(), QString("Edit Variable"));
            d->value_line()->setText("2");
            QTest::keyClick(d->value_line(), Qt::Key_Return);
        });
        // As a user's double-click comes: a click, then the second press.
        QTest::mouseClick(p.table->viewport(), Qt::LeftButton, {}, p.centre_of("TW_GUI_A"));
        QTest::mouseDClick(p.table->viewport(), Qt::LeftButton, {}, p.centre_of("TW_GUI_A"));
        QCOMPARE(p.state.review_text(), QString("~ TW_GUI_A=2 (was 1)\n+ TW_GUI_B=new"));

        // The menu on a row not selected selects it; Revert takes back the
        // row's own edit, and is disabled on a row without one.
        QMenu *menu = page.context_menu(p.centre_of("tw_gui_env"));
        QCOMPARE(p.table->currentIndex().data().toString(), QString("tw_gui_env"));
        QStringList texts;
        for (QAction *a : menu->actions())
            if (!a->isSeparator()) texts << a->text();
        QCOMPARE(texts, (QStringList{"&Edit Variable...", "&Delete Variable", "Copy &Name",
                                     "Copy &Value", "&Revert This Pending Edit"}));
        QVERIFY(!action_named(menu, "&Revert This Pending Edit")->isEnabled());
        action_named(menu, "Copy &Value")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QString("from the environment"));
        delete menu;
        menu = page.context_menu(p.centre_of("TW_GUI_A"));
        QVERIFY(action_named(menu, "&Revert This Pending Edit")->isEnabled());
        action_named(menu, "&Revert This Pending Edit")->trigger();
        QCOMPARE(p.state.review_text(), QString("+ TW_GUI_B=new"));
        QVERIFY(!page.revert_action()->isEnabled());
        action_named(menu, "Copy &Name")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QString("TW_GUI_A"));
        delete menu;

        // The menu as a right-click opens it, its Delete chosen.
        const QPoint at = p.centre_of("TW_GUI_B");
        when_menu([](QMenu *m) {
            QAction *del = action_named(m, "&Delete Variable");
            m->close();
            del->trigger();
        });
        QContextMenuEvent right(QContextMenuEvent::Mouse, at, p.table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(p.table->viewport(), &right);
        QCOMPARE(p.state.review_text(), QString("No changes."));
        QCOMPARE(p.row_of("TW_GUI_B"), -1);
    }

    // Rows, not cells: Tab leaves the table, Down and Page Down in the
    // filter enter it on its first row; Shift+Down and Ctrl+click select
    // several rows, and Delete makes one pending edit each.
    void theKeyboardAndSeveralRows() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_B", "b"), 1);
        QCOMPARE(env_set("user", "TW_GUI_C", "c"), 1);
        shown_page p;
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown}) {
            p.filter->setFocus();
            p.table->clearSelection();
            p.table->setCurrentIndex({});
            QTest::keyClick(p.filter, key);
            QVERIFY(p.table->hasFocus());
            QCOMPARE(p.table->currentIndex().row(), 0);
            QVERIFY(p.table->selectionModel()->isRowSelected(0, {}));
        }
        QVERIFY(p.page.edit_action()->isEnabled());
        // The Menu key opens the current row's menu, wherever the pointer is.
        QTest::keyClick(p.table, Qt::Key_Down);
        const QString current = p.table->currentIndex().data().toString();
        when_menu([](QMenu *m) {
            QAction *copy = action_named(m, "Copy &Name");
            m->close();
            copy->trigger();
        });
        QContextMenuEvent menu_key(QContextMenuEvent::Keyboard, QPoint(1, 1),
                                   p.table->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(p.table, &menu_key);
        QCOMPARE(QApplication::clipboard()->text(), current);
        QCOMPARE(p.table->currentIndex().row(), 1);
        QTest::keyClick(p.table, Qt::Key_Tab);
        QVERIFY(!p.table->hasFocus());

        p.page.findChild<QCheckBox *>()->setChecked(true);  // Stored only
        p.filter->setText("TW_GUI_");
        QTest::keyClick(p.filter, Qt::Key_Down);
        QCOMPARE(p.table->model()->rowCount(), 3);
        QTest::keyClick(p.table, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(p.table->selectionModel()->selectedRows().size(), 2);
        QVERIFY(!p.page.edit_action()->isEnabled());  // Edit acts on one row
        QTest::mouseClick(p.table->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          p.centre_of(p.table->model()->index(2, 0).data().toString()));
        QCOMPARE(p.table->selectionModel()->selectedRows().size(), 3);
        QSignalSpy pending(&p.state, &scope_state::pending_changed);
        QTest::keyClick(p.table, Qt::Key_Delete);
        QCOMPARE(pending.size(), 1);  // one check of the three
        QCOMPARE(p.state.pending_count(), size_t{3});
        QCOMPARE(p.state.review_text(),
                 QString("- TW_GUI_A (was 1)\n- TW_GUI_B (was b)\n- TW_GUI_C (was c)"));
    }

    // A name only the environment holds cannot be deleted here: no edit,
    // and words a user understands; with other rows the others are deleted.
    void deletingWhatOnlyTheEnvironmentHolds() {
        home h;
        shown_page p;
        p.select("tw_gui_env");
        QTest::keyClick(p.table, Qt::Key_Delete);
        QCOMPARE(p.state.pending_count(), size_t{0});
        QCOMPARE(p.state.message(),
                 QString("tw_gui_env is not stored here: it comes from the environment"));
        // With a protected name and one only pending among them: the
        // library's word for the protected one, the pending one goes with
        // its edit, the stored one is deleted.
        QVERIFY(p.state.set_variable("TW_GUI_NEW", "n"));
        for (const char *name : {"TW_GUI_A", "PATH", "TW_GUI_NEW"})
            p.table->selectionModel()->select(
                p.table->model()->index(p.row_of(name), 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(p.table->selectionModel()->selectedRows().size(), 4);
        p.page.delete_action()->trigger();
        QCOMPARE(p.state.review_text(), QString("- TW_GUI_A (was 1)"));
        QCOMPARE(p.state.message(),
                 QString::fromUtf8("refused: 'PATH' is a protected name "
                                   "(PATH/SystemRoot/WINDIR/TEMP/TMP) — deleting bricks shells\n"
                                   "tw_gui_env is not stored here: it comes from the environment"));
    }

    // The row an edit through the page made is the current one and the only
    // one selected, so that Delete acts on it alone: after New, an edit and
    // a rename.
    void theEditedRowAloneIsSelected() {
        home h;
        shown_page p;
        const auto only_selected = [&p](const QString &name) {
            const QModelIndexList rows = p.table->selectionModel()->selectedRows();
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows[0].data().toString(), name);
            QCOMPARE(p.table->currentIndex().siblingAtColumn(0).data().toString(), name);
            QVERIFY(p.page.edit_action()->isEnabled());
        };
        p.table->setFocus();
        p.select("TW_GUI_A");
        when_modal([](variable_dialog *d) {
            QTest::keyClicks(d->name_field(), "TW_GUI_B");
            QTest::keyClicks(d->value_line(), "new");
            // Ctrl still held from Ctrl+N: the view would add the row to
            // the selection.
            QTest::mouseClick(d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                              Qt::LeftButton, Qt::ControlModifier);
        });
        p.page.new_action()->trigger();
        only_selected("TW_GUI_B");
        QTest::keyClick(p.table, Qt::Key_Delete);
        QCOMPARE(p.state.review_text(), QString("No changes."));

        p.select("tw_gui_env");
        p.table->selectionModel()->select(p.table->model()->index(p.row_of("TW_GUI_A"), 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        p.table->setCurrentIndex(p.table->model()->index(p.row_of("TW_GUI_A"), 0));
        when_modal([](variable_dialog *d) {
            d->value_line()->setText("2");
            QTest::keyClick(d->value_line(), Qt::Key_Return);
        });
        QTest::keyClick(p.table, Qt::Key_F2);
        only_selected("TW_GUI_A");

        p.select("tw_gui_env");
        p.table->selectionModel()->select(p.table->model()->index(p.row_of("TW_GUI_A"), 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        p.table->setCurrentIndex(p.table->model()->index(p.row_of("TW_GUI_A"), 0));
        when_modal([](variable_dialog *d) {
            d->name_field()->setText("TW_GUI_R");
            QTest::keyClick(d->value_line(), Qt::Key_Return);
        });
        QTest::keyClick(p.table, Qt::Key_F2);
        only_selected("TW_GUI_R");
    }

    // An edited row the filter would hide is shown, the filter cleared and
    // the message bar saying so, and it alone is selected: never the row
    // the filter left in view.  After New, a rename and a new value.
    void anEditTheFilterWouldHideClearsTheFilter() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_B", "zqx"), 1);
        const struct {
            const char *filter, *selected, *name;  // name empty: the value is changed
            const char *value, *shown, *after_delete;
        } cases[] = {
            {"TW_GUI_A", "TW_GUI_A", "", "", "PROJ", "No changes."},         // New
            {"TW_GUI_A", "TW_GUI_A", "TW_GUI_R", "1", "TW_GUI_R", nullptr},  // Edit renames it
            {"zqx", "TW_GUI_B", nullptr, "2", "TW_GUI_B", "- TW_GUI_B (was zqx)"},  // a new value
        };
        for (const auto &c : cases) {
            shown_page p;
            p.filter->setText(c.filter);
            QCOMPARE(p.table->model()->rowCount(), 1);
            p.table->setFocus();
            p.select(c.selected);
            when_modal([&c](variable_dialog *d) {
                if (c.name == nullptr) {
                    d->value_line()->setText(c.value);
                } else if (*c.name != '\0') {
                    d->name_field()->setText(c.name);
                } else {
                    QTest::keyClicks(d->name_field(), "PROJ");
                    QTest::keyClicks(d->value_line(), "p");
                }
                QTest::keyClick(d->value_line(), Qt::Key_Return);
            });
            if (c.name != nullptr && *c.name == '\0')
                p.page.new_action()->trigger();
            else
                p.page.edit_current();
            QVERIFY2(p.filter->text().isEmpty(), c.shown);
            QCOMPARE(p.state.message(), QString("Cleared the filter to show %1.").arg(c.shown));
            const QModelIndexList rows = p.table->selectionModel()->selectedRows();
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows[0].data().toString(), QString(c.shown));
            QCOMPARE(p.table->currentIndex().siblingAtColumn(0).data().toString(),
                     QString(c.shown));
            // Delete acts on the edited row, nothing of the one in view.
            if (c.after_delete == nullptr) continue;
            QTest::keyClick(p.table, Qt::Key_Delete);
            QCOMPARE(p.state.review_text(), QString(c.after_delete));
        }
        // A match still in view: the filter stays and says nothing.
        shown_page p;
        p.filter->setText("TW_GUI_");
        p.select("TW_GUI_A");
        when_modal([](variable_dialog *d) {
            QTest::keyClicks(d->name_field(), "TW_GUI_NEW");
            QTest::keyClicks(d->value_line(), "n");
            QTest::keyClick(d->value_line(), Qt::Key_Return);
        });
        p.page.new_variable();
        QCOMPARE(p.filter->text(), QString("TW_GUI_"));
        QCOMPARE(p.state.message(), QString());
        QCOMPARE(p.table->currentIndex().siblingAtColumn(0).data().toString(),
                 QString("TW_GUI_NEW"));
    }

    // Delete is offered only where it can act: not when every selected row
    // is one only the environment holds, which its tooltip says; a mixed
    // selection deletes the stored ones.
    void deleteIsOfferedOnlyForStoredRows() {
        home h;
        shown_page p;
        p.select("tw_gui_env");
        QVERIFY(!p.page.delete_action()->isEnabled());
        QVERIFY(!p.button("Delete")->isEnabled());
        const QString why("tw_gui_env comes from the environment: it is not stored here");
        QCOMPARE(p.page.delete_action()->toolTip(), why);
        QCOMPARE(p.button("Delete")->toolTip(), why);
        QMenu *menu = p.page.context_menu(p.centre_of("tw_gui_env"));
        QVERIFY(!action_named(menu, "&Delete Variable")->isEnabled());
        delete menu;
        p.page.delete_action()->trigger();
        QCOMPARE(p.state.pending_count(), size_t{0});

        // A pending set of it is an edit Delete takes back.
        QVERIFY(p.state.set_variable("tw_gui_env", "set here"));
        QVERIFY(p.page.delete_action()->isEnabled());
        p.state.discard();

        p.table->selectionModel()->select(p.table->model()->index(p.row_of("TW_GUI_A"), 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(p.page.delete_action()->isEnabled());
        QVERIFY(p.button("Delete")->isEnabled());
        QVERIFY(p.page.delete_action()->toolTip() != why);
        p.page.delete_action()->trigger();
        QCOMPARE(p.state.review_text(), QString("- TW_GUI_A (was 1)"));
    }

    // Discard, undo, redo and Apply read the rows anew; the current row
    // stays the one it was, by name, not the first.
    void theCurrentRowOutlivesDiscardUndoApply() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_B", "b"), 1);
        shown_page p;
        p.table->setFocus();
        p.select("TW_GUI_B");
        const auto current_is = [&p](const char *step) {
            QVERIFY2(p.table->currentIndex().isValid(), step);
            QVERIFY2(p.table->currentIndex().siblingAtColumn(0).data().toString() == "TW_GUI_B",
                     step);
            QVERIFY2(p.table->selectionModel()->isRowSelected(p.table->currentIndex().row(), {}),
                     step);
        };
        QVERIFY(p.state.set_variable("TW_GUI_NEW", "n"));
        p.select("TW_GUI_B");
        const std::vector<host_edit> edits = p.state.pending().list();
        p.state.discard();
        current_is("discard");
        p.state.restore_pending(edits);
        current_is("redo");
        p.state.restore_pending({});
        current_is("undo");
        p.state.restore_pending(edits);
        QVERIFY(p.state.apply());
        current_is("apply");

        // A current row the discard takes away leaves its place current,
        // not the first row.
        QVERIFY(p.state.set_variable("TW_GUI_ADDED", "n"));
        p.select("TW_GUI_ADDED");
        const int at = p.table->currentIndex().row();
        QVERIFY(at > 0);
        p.state.discard();
        QCOMPARE(p.row_of("TW_GUI_ADDED"), -1);
        QCOMPARE(p.table->currentIndex().row(), std::min(at, p.table->model()->rowCount() - 1));
        QVERIFY(p.table->selectionModel()->isRowSelected(p.table->currentIndex().row(), {}));
    }

    // The columns are fitted when the listing is first shown and when the
    // scope changes, not after an edit; a filter that matches nothing says
    // so in the table's place, the columns as they were.
    void theColumnsStayAsFittedAcrossEdits() {
        home h;
        shown_page p;
        p.page.resize(1800, 400);  // room for a long name in its column
        QApplication::processEvents();
        const QHeaderView *header = p.table->horizontalHeader();
        const auto widths = [header] {
            QList<int> w;
            for (int c = 0; c < variables_model::column_count; ++c) w << header->sectionSize(c);
            return w;
        };
        const QList<int> fitted = widths();
        QVERIFY(p.state.set_variable("TW_GUI_" + std::string(40, 'N'), "n"));
        QApplication::processEvents();
        QCOMPARE(widths(), fitted);
        p.state.discard();
        QApplication::processEvents();
        QCOMPARE(widths(), fitted);

        auto *none = p.page.findChild<QLabel *>("no_match");
        QVERIFY(none);
        QVERIFY(!none->isVisible());
        p.filter->setText("no such text anywhere");
        QApplication::processEvents();
        QVERIFY(none->isVisible());
        QCOMPARE(none->text(), QString("No variable matches the filter."));
        QCOMPARE(widths(), fitted);
        p.filter->clear();
        QVERIFY(!none->isVisible());

        // Another scope's listing is fitted anew, and so is this one's on
        // coming back to it.
        QCOMPARE(env_set("user", ("TW_GUI_" + std::string(50, 'L')).c_str(), "l"), 1);
        p.state.reload();
        QCOMPARE(widths(), fitted);
        p.state.set_scope("system");
        p.state.set_scope("user");
        QApplication::processEvents();
        QVERIFY(header->sectionSize(variables_model::name_col) > fitted[variables_model::name_col]);
    }

    // No column but the value's is narrower than its header's title, even
    // in a narrow view (a translated title is longer).
    void noColumnNarrowerThanItsTitle() {
        home h;
        shown_page p;
        for (int width : {900, 420}) {
            p.page.resize(width, 400);
            QApplication::processEvents();
            const QHeaderView *header = p.table->horizontalHeader();
            for (int c : {variables_model::name_col, variables_model::shown_as_col,
                          variables_model::source_col, variables_model::reach_col})
                QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c),
                         qPrintable(QString("column %1 at %2").arg(c).arg(width)));
        }
    }

    // Whatever the library refuses when the edit is pended keeps the dialog
    // open, with its message under the fields and the text typed kept.
    void aRefusedEditKeepsTheDialogOpen() {
        home h;
        const struct {
            const char *name;
            std::string value;
            const char *message;  // the library's, as the state's message bar shows it
        } cases[] = {
            {"A=B", "x", "illegal character '=' in variable name"},
            {"TW_GUI_B", std::string(140000, 'v'),
             "value of 'TW_GUI_B' is too long: 140009 bytes with its name, at most 131071"},
            {"PATH", "", "refused: PATH would have no entries — an empty PATH bricks shells"},
        };
        for (const auto &c : cases) {
            shown_page p;
            bool stayed = false;
            QString shown_message;
            when_modal([&](variable_dialog *d) {
                d->name_field()->setText(c.name);
                d->value_line()->setText(QString::fromStdString(c.value));
                QTest::keyClick(d->value_line(), Qt::Key_Return);
                stayed = d->isVisible();
                shown_message = d->message_label()->text();
                QCOMPARE(d->name_field()->text(), QString(c.name));
                QCOMPARE(d->value(), c.value);
                d->reject();
            });
            p.page.new_variable();
            QVERIFY2(stayed, c.name);
            QCOMPARE(shown_message, QString::fromUtf8(c.message));
            QCOMPARE(p.state.pending_count(), size_t{0});
        }
    }

    // Another letter case of a stored name edits it: the note says so, and
    // the pending row, Review and the store keep the stored spelling; OK
    // with nothing changed makes no edit; a value that is not UTF-8 comes
    // back byte for byte with what was typed after it.
    void theDialogOverTheStore() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_BYTES", "caf\xe9 \xff\xfe end"), 1);
        shown_page p;
        bool noted = false;
        when_modal([&noted](variable_dialog *d) {
            QTest::keyClicks(d->name_field(), "tw_gui_a");
            noted = d->name_note()->isVisible() && d->name_note()->text().contains("TW_GUI_A");
            QTest::keyClicks(d->value_line(), "2");
            QTest::keyClick(d->value_line(), Qt::Key_Return);
        });
        p.page.new_action()->trigger();
        QVERIFY(noted);
        QVERIFY(p.model_row("tw_gui_a") < 0);
        QCOMPARE(p.cell("TW_GUI_A", variables_model::value_col).toString(), QString("2"));
        QCOMPARE(p.state.review_text(), QString("~ TW_GUI_A=2 (was 1)"));

        QSignalSpy pending(&p.state, &scope_state::pending_changed);
        QSignalSpy messages(&p.state, &scope_state::message_changed);
        p.select("TW_GUI_BYTES");
        when_modal([](variable_dialog *d) { QTest::keyClick(d->value_line(), Qt::Key_Return); });
        QTest::keyClick(p.table, Qt::Key_Return);
        QCOMPARE(pending.size(), 0);
        QCOMPARE(messages.size(), 0);

        when_modal([](variable_dialog *d) {
            QVERIFY(d->shown_escaped());
            QTest::keyClick(d->value_line(), Qt::Key_End);
            QTest::keyClicks(d->value_line(), "X");
            QTest::keyClick(d->value_line(), Qt::Key_Return);
        });
        QTest::keyClick(p.table, Qt::Key_F2);
        QCOMPARE(pending.size(), 1);
        QVERIFY(p.state.apply());
        const std::string store = read_text(h.store()).value();
        QVERIFY(store.find("\"name\": \"TW_GUI_A\"") != std::string::npos);
        QVERIFY(store.find("tw_gui_a") == std::string::npos);
        QVERIFY(store.find("\"value\": \"caf\xe9 \xff\xfe endX\"") != std::string::npos);
    }

    // What the dialog said under the name stays in the message bar once OK
    // has made the edit, so the user sees which variable changed and what
    // shells will not see.
    void theMessageBarKeepsTheDialogsNotes() {
        home h;
        const struct {
            const char *typed, *kept, *message;
        } cases[] = {
            {"tw_gui_a", "TW_GUI_A",
             "tw_gui_a already exists as TW_GUI_A: names compare without regard to letter case, "
             "so this changes TW_GUI_A"},
            {"1TW_GUI", "1TW_GUI",
             "Warning: 1TW_GUI is not exported to shells or the desktop session: not a shell "
             "name"},
            {"TW_GUI_B", "TW_GUI_B", ""},
        };
        for (const auto &c : cases) {
            shown_page p;
            when_modal([&](variable_dialog *d) {
                QTest::keyClicks(d->name_field(), c.typed);
                QTest::keyClicks(d->value_line(), "x");
                QTest::keyClick(d->value_line(), Qt::Key_Return);
            });
            p.page.new_variable();
            QCOMPARE(p.cell(c.kept, variables_model::value_col).toString(), QString("x"));
            QCOMPARE(p.state.message(), QString(c.message));
        }
        // An edit of a name shells cannot hold warns again.
        QCOMPARE(env_set("user", "TW-GUI", "1"), 1);
        shown_page p;
        p.select("TW-GUI");
        when_modal([](variable_dialog *d) {
            QTest::keyClicks(d->value_line(), "2");
            QTest::keyClick(d->value_line(), Qt::Key_Return);
        });
        p.page.edit_current();
        QCOMPARE(p.cell("TW-GUI", variables_model::value_col).toString(), QString("12"));
        QCOMPARE(p.state.message(),
                 QString("Warning: TW-GUI is not exported to shells or the desktop session: not "
                         "a shell name"));
    }

    // At 800x600 every column is in view: the value takes what the others
    // leave, and no horizontal scrollbar hides the reach.
    void everyColumnInViewAt800x600() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_B", std::string(300, 'v').c_str()), 1);
        main_window w;
        w.resize(800, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *table = w.findChild<QTableView *>("variables");
        QVERIFY(table);
        QApplication::processEvents();
        QVERIFY(!table->horizontalScrollBar()->isVisible());
        const QHeaderView *header = table->horizontalHeader();
        QVERIFY(header->sectionViewportPosition(variables_model::reach_col) +
                    header->sectionSize(variables_model::reach_col) <=
                table->viewport()->width());
        QVERIFY(header->sectionSize(variables_model::value_col) >= 80);
        // A column fits its content: the names' column is narrower than its
        // old fixed width when the names are short, wider for a long one.
        QVERIFY(header->sectionSize(variables_model::name_col) < table->viewport()->width() / 3);
        // A width the user set stays when the window is resized.
        table->horizontalHeader()->resizeSection(variables_model::source_col, 77);
        w.resize(900, 600);
        QApplication::processEvents();
        QCOMPARE(header->sectionSize(variables_model::source_col), 77);
    }

    // What the pointer shows over the cells: where a row comes from, its
    // reach, its pending mark; a long value cut to a few lines.
    void cellTooltipsExplain() {
        home h;
        shown_page p;
        QVERIFY(p.state.set_variable("TW_GUI_B", "new"));
        QVERIFY(p.state.set_variable("TW_GUI_LONG", std::string(1000, 'v')));
        const int source = variables_model::source_col, reach = variables_model::reach_col;
        const struct {
            const char *name;
            int column;
            QString tip;
        } cases[] = {
            {"tw_gui_env", source, "environ: set in this process's environment, not stored"},
            {"TW_GUI_A", source,
             "overlay: stored here; the export script and the session file set it"},
            {"TW_GUI_B", source, "pending: added — stored when the changes are applied"},
            {"TW_GUI_B", variables_model::name_col,
             "TW_GUI_B\npending: added — stored when the changes are applied"},
            {"TW_GUI_A", reach,
             "Which shells and the desktop session get the stored value: not loaded yet"},
            {"tw_gui_env", reach, "Not stored: no shell or session gets it from here"},
            {"TW_GUI_B", reach,
             "Which shells and sessions get it is known once the changes are applied"},
        };
        for (const auto &c : cases)
            QCOMPARE(p.cell(c.name, c.column, Qt::ToolTipRole).toString(), c.tip);
        const QStringList lines = p.cell("TW_GUI_LONG", variables_model::value_col, Qt::ToolTipRole)
                                      .toString()
                                      .split('\n');
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], QString(80, 'v'));
        QCOMPARE(lines[4], QString::fromUtf8("… 320 of 1000 characters shown"));
        // A value that looks like markup is shown as it stands.
        QVERIFY(p.state.set_variable("TW_GUI_B", "<b>bold</b>"));
        QCOMPARE(p.cell("TW_GUI_B", variables_model::value_col, Qt::ToolTipRole).toString(),
                 QString("<qt>&lt;b&gt;bold&lt;/b&gt;</qt>"));
        // Only a PATH's $PATH is expanded for shells; any other reference is
        // resolved for reading alone, and the tooltip must not say a shell
        // sees it so.
        QVERIFY(p.state.set_variable("TW_GUI_REF", "$HOME/tools"));
        QVERIFY(p.state.apply());
        const QString ref =
            p.cell("TW_GUI_REF", variables_model::shown_as_col, Qt::ToolTipRole).toString();
        QVERIFY2(ref.contains("shells and the session get the value as it is stored") &&
                     ref.contains(QString::fromUtf8(getenv("HOME")) + "/tools") &&
                     !ref.contains("As a shell"),
                 qPrintable(ref));
    }

    // A loader the desktop in use does not read is named, but not as one
    // that reaches it: ~/.xsessionrc on a Wayland session, environment.d
    // under LightDM.  What is not known (-1, or no desktop in the report)
    // counts as read; the tooltip says which file this desktop skips.
    void theReachCountsOnlyWhatThisDesktopReads() {
        const auto report = [](const char *reads, bool xsession, bool session) {
            std::string doc =
                "{\"export_file\":\"/x/user-env.sh\",\"session_file\":\"/x/user-env.conf\","
                "\"private\":1,";
            if (reads != nullptr)
                doc += std::string("\"desktop\":{\"session_type\":\"wayland\",\"reads\":") + reads +
                       "},";
            doc += std::string("\"loaders\":[{\"loader\":\"login-sh\",\"loads\":0},") +
                   "{\"loader\":\"xsession\",\"loads\":" + (xsession ? "1" : "0") +
                   ",\"file\":\"/x/.xsessionrc\",\"line\":1}," +
                   "{\"loader\":\"session\",\"loads\":" + (session ? "1" : "0") +
                   ",\"file\":\"/x/env.d/t.conf\"}],"
                   "\"vars\":[{\"name\":\"MYTOOLS\",\"stored\":1}],\"left_out\":[]}";
            return doc;
        };
        const char *gdm_wayland = R"({"session_file":1,"profile":1,"xsessionrc":0})";
        const char *gdm_x11 = R"({"session_file":1,"profile":1,"xsessionrc":1})";
        const char *lightdm = R"({"session_file":0,"profile":0,"xsessionrc":1})";
        const char *unknown = R"({"session_file":-1,"profile":-1,"xsessionrc":-1})";
        const struct {
            const char *reads;
            bool xsession, session;
            const char *reach, *note;
        } cases[] = {
            {gdm_wayland, true, false, "loaded by X sessions (not this desktop)",
             "This desktop does not read /x/.xsessionrc."},
            {gdm_wayland, true, true, "loaded by X sessions (not this desktop) and the session",
             "This desktop does not read /x/.xsessionrc."},
            {gdm_x11, true, false, "loaded by X sessions", ""},
            {lightdm, false, true, "loaded by the session (not this desktop)",
             "This desktop does not read /x/env.d/t.conf."},
            {lightdm, true, true, "loaded by X sessions and the session (not this desktop)",
             "This desktop does not read /x/env.d/t.conf."},
            {unknown, true, true, "loaded by X sessions and the session", ""},
            {nullptr, true, false, "loaded by X sessions", ""},
        };
        for (const auto &c : cases) {
            reach_report r;
            QVERIFY(r.parse(report(c.reads, c.xsession, c.session)));
            QCOMPARE(r.reach_of("MYTOOLS"), QString(c.reach));
            QCOMPARE(r.desktop_note_of("MYTOOLS"), QString(c.note));
        }
        // The cell's tooltip has the note under the reach.
        home h;
        shown_page p;
        reach_report r;
        std::string doc = report(gdm_wayland, true, false);
        doc.replace(doc.find("MYTOOLS"), 7, "TW_GUI_A");
        QVERIFY(r.parse(doc));
        p.state.model().set_reach(&r);
        QCOMPARE(
            p.cell("TW_GUI_A", variables_model::reach_col, Qt::ToolTipRole).toString(),
            QString("Which shells and the desktop session get the stored value: loaded by X "
                    "sessions (not this desktop)\nThis desktop does not read /x/.xsessionrc."));
    }

    // A name the running session holds otherwise is marked at the start of
    // its Reach cell, short enough to stay in view beside a long reach, and
    // set apart (bold); the tooltip and the accessible description have the
    // whole sentence.
    void theRunningSessionMarkComesFirst() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_B", "b"), 1);
        QCOMPARE(env_set("user", "TW_GUI_C", "c"), 1);
        QCOMPARE(env_set("user", "TW_GUI_D", "d"), 1);
        shown_page p;
        session_diff diff;
        QVERIFY(diff.parse(R"({"systemd":"present","changes":[)"
                           R"({"name":"TW_GUI_A","change":"changed"},)"
                           R"({"name":"TW_GUI_B","change":"added"},)"
                           R"({"name":"TW_GUI_C","change":"removed"}]})"));
        p.state.model().set_session(&diff);
        const QString reach = p.state.reach().reach_of("TW_GUI_A");
        QVERIFY(!reach.isEmpty());
        const struct {
            const char *name, *mark, *tip;
        } cases[] = {
            {"TW_GUI_A", "running session: old value", "still has the old value"},
            {"TW_GUI_B", "running session: not set yet", "does not have it yet"},
            {"TW_GUI_C", "running session: still set", "unsets it in the systemd user manager"},
        };
        for (const auto &c : cases) {
            const int reach_col = variables_model::reach_col;
            QCOMPARE(p.cell(c.name, reach_col).toString(), QString(c.mark) + "; " + reach);
            QVERIFY2(p.cell(c.name, reach_col, Qt::ToolTipRole).toString().contains(c.tip), c.name);
            QVERIFY2(
                p.cell(c.name, reach_col, Qt::AccessibleDescriptionRole).toString().contains(c.tip),
                c.name);
            QVERIFY2(p.cell(c.name, reach_col, Qt::FontRole).value<QFont>().bold(), c.name);
            QVERIFY2(!p.cell(c.name, variables_model::name_col, Qt::FontRole).isValid(), c.name);
        }
        QCOMPARE(p.cell("TW_GUI_D", variables_model::reach_col).toString(), reach);
        QVERIFY(!p.cell("TW_GUI_D", variables_model::reach_col, Qt::FontRole).isValid());
        // In a narrow column the mark is what shows.
        p.page.resize(700, 400);
        QApplication::processEvents();
        const QModelIndex at =
            p.table->model()->index(p.row_of("TW_GUI_A"), variables_model::reach_col);
        const QString shown = p.table->fontMetrics().elidedText(
            at.data().toString(), Qt::ElideRight, p.table->columnWidth(variables_model::reach_col));
        QVERIFY2(shown.startsWith("running session"), qPrintable(shown));
        p.state.model().set_session(nullptr);
    }

    // What the table lays over the listing: the PATH row shows the PATH
    // page's pending edits; only a pending delete is struck through;
    // "Stored only" keeps a variable of the environment with a pending set.
    void theTableLaysThePendingEditsOver() {
        home h;
        shown_page p;
        QVERIFY(p.state.path_add("/opt/tw", 0));
        QCOMPARE(p.cell("PATH", variables_model::value_col).toString(),
                 QString("/opt/tw:/usr/bin:/bin"));

        QVERIFY(p.state.set_variable("TW_GUI_A", "2"));
        QVERIFY(p.state.set_variable("TW_GUI_B", "new"));
        QVERIFY(p.state.set_variable("tw_gui_env", "set here"));
        QCOMPARE(env_set("user", "TW_GUI_C", "c"), 1);
        p.state.reload();
        QVERIFY(p.state.delete_variable("TW_GUI_C"));
        for (const auto &[name, struck] : {std::pair{"TW_GUI_A", false},
                                           {"TW_GUI_B", false},
                                           {"tw_gui_env", false},
                                           {"TW_GUI_C", true}}) {
            const auto font = p.cell(name, variables_model::name_col, Qt::FontRole).value<QFont>();
            QVERIFY2(font.italic(), name);
            QVERIFY2(font.strikeOut() == struck, name);
        }

        p.page.findChild<QCheckBox *>()->setChecked(true);
        QVERIFY(p.row_of("tw_gui_env") >= 0);
        QVERIFY(p.row_of("HOME") < 0);
    }
};

QTEST_MAIN(VariablesTest)
#include "test_variables.moc"
