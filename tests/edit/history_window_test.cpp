/*
 * Builds a history of three runs on real files and takes two of them back through the History
 * window. Each run is carried out on disk and also recorded in a journal, since undoing it works
 * on the files themselves. The runs are added from oldest to newest, and the window opens only
 * after that. At the end the files, the stored history and the main list must all agree.
 */
#include "edit/quiet_run.h"
#include "edit/run_apply.h"
#include "edit/run_history.h"
#include "edit/ui/history_window.h"
#include "support/main_window_harness.h"
#include "support/mp3_fixture.h"
#include "tags/read_tag.h"

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace mp3fixture;
using Button = DialogService::Button;

// The History window lists the runs newest first and takes back the chosen run and every
// newer one, after a question that names them.
class HistoryWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void takesBackTheChosenRunAndEveryNewerOne()
    {
        MainWindowHarness h;
        const QString folder = h.env.scratch() + "/music";
        QVERIFY(QDir().mkpath(folder));
        for (const char* n : {"a", "b", "c"})
            QVERIFY(writeMp3(folder + "/" + n + ".mp3", Tags{n}));
        // Read before the tag run, so these are the bytes that the take-back has to restore.
        const QByteArray a = readFile(folder + "/a.mp3"), b = readFile(folder + "/b.mp3");
        RunHistory history;
        // The oldest run, which stays: c.mp3 renamed to d.mp3.
        QVERIFY(QFile::rename(folder + "/c.mp3", folder + "/d.mp3"));
        UndoJournal oldest;
        oldest.recordRename(folder + "/c.mp3", folder + "/d.mp3");
        // An empty text means that the run was stored. The second argument tells whether the run
        // came from the command line.
        QCOMPARE(history.add(RunKind::Rename, false, oldest), QString());
        // A tag run over a and b, then a command-line rename of a.
        {
            RunPlan plan;
            for (const char* n : {"a", "b"}) {
                const QString path = folder + "/" + n + ".mp3";
                const ReadValues read = readValuesOf(path);
                QVERIFY(read.values);
                // Edits a copy, because the plan needs the values before and after the change.
                FieldValues edited = *read.values;
                edited[TagField::Title] = "New title";
                // The name passed is the present one, so a.mp3 is still there for the rename that
                // follows.
                plan.files.append(planEditedFile(*fileRefOf(path), *read.values, edited, n));
            }
            checkNewNames(plan);
            QuietRunView quiet;
            UndoJournal journal;
            RunServices services{quiet, *h.fake.platform.files, quiet, {}};
            // Applying the plan fills the journal, which is why it is added to the history only
            // afterwards.
            QVERIFY(applyPlan(plan, services, &journal).problems.isEmpty());
            QCOMPARE(history.add(RunKind::TagRun, false, journal), QString());
        }
        // Taken after the tag run and before the rename: it describes the file as the tag run left
        // it, and the old path is gone once the rename is done.
        const std::optional<FileRef> found = fileRefOf(folder + "/a.mp3");
        QVERIFY(QFile::rename(folder + "/a.mp3", folder + "/z.mp3"));
        UndoJournal cli;
        cli.recordRename(folder + "/a.mp3", folder + "/z.mp3", {}, *found);
        QCOMPARE(history.add(RunKind::Rename, true, cli), QString());

        h.startOn(folder);
        QVERIFY(h.window->cmdUndo->isEnabled());
        QStringList shown;
        QString question;
        h.dialogAnswers.append([&](QDialog& d) {
            auto* list = d.findChild<QTreeWidget*>("lstRuns");
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                shown.append(list->topLevelItem(i)->text(1) + "|" + list->topLevelItem(i)->text(2) + "|"
                             + list->topLevelItem(i)->text(3));
            // Newest first, row 0 is the command-line rename, row 1 the tag run and row 2 the
            // first rename. Choosing row 1 takes rows 0 and 1 back.
            list->setCurrentItem(list->topLevelItem(1));
            h.fake.dialogs->answer(Button::Yes, "Take back these runs, newest first?");
            d.findChild<QPushButton*>("cmdTakeBack")->click();
            question = h.fake.dialogs->asked.constLast().message.text;
            // What is left after the take-back.
            shown.append(QString::number(list->topLevelItemCount()));
            d.accept();
            return d.result();
        });
        // Ctrl+H reaches the same command (the key table test covers the key).
        h.window->cmdHistory->click();
        // The last entry is the number of rows left after the take-back.
        QCOMPARE(shown, (QStringList{"Rename (command line)|1|Yes", "Tag run|2|Yes", "Rename|1|Yes", "1"}));
        // "Rename, 1" would be the oldest run. The command-line rename does not match it, because
        // its name goes on with a bracket before the comma.
        QVERIFY2(question.contains("Rename (command line), 1 file(s)") && question.contains("Tag run, 2 file(s)")
                     && !question.contains("Rename, 1"),
                 qPrintable(question));
        // This works only from newest to oldest: the tag run knows the file as a.mp3, and until
        // the rename is undone it is called z.mp3.
        QCOMPARE(readFile(folder + "/a.mp3"), a);
        QCOMPARE(readFile(folder + "/b.mp3"), b);
        QVERIFY(QFile::exists(folder + "/d.mp3"));
        // A new object loads the history from where it is stored, so the check does not lean on
        // what the window still holds.
        const QList<HistoryRun> left = RunHistory().load().runs;
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first().kind, RunKind::Rename);
        QVERIFY(!left.first().commandLine);
        QCOMPARE(h.rows(), (QStringList{"a.mp3", "b.mp3", "d.mp3"}));
        QVERIFY(h.fake.dialogs->allAnswered());
        QVERIFY(h.dialogAnswers.isEmpty());
    }
};

QTEST_MAIN(HistoryWindowTest)
#include "history_window_test.moc"
