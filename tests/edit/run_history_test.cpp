/*
 * Carries out runs on real files in a scratch folder, keeps each run's journal in a history on
 * disk, and checks what taking the runs back restores. The helpers change the files first and add
 * the journal afterwards, and they return an empty string on success or else the reason. The tests
 * then load the list, newest run first, and hand run ids to the undo in that same order. A second
 * history object over the same folder stands for a restart, as the two share nothing but the files
 * there.
 */
#include "edit/history_undo.h"
#include "edit/quiet_run.h"
#include "edit/run_apply.h"
#include "edit/run_history.h"
#include "edit/undo_journal.h"
#include "platform/qt/qt_file_operations.h"
#include "support/mp3_fixture.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>

#include <thread>

using namespace mp3fixture;

namespace {

// A tag run that gives each of `paths` the title `title`, kept in `history`.
QString tagRun(RunHistory& history, const QStringList& paths, const QString& title, qint64 limit = UndoJournal::kTagBytesLimit)
{
    RunPlan plan;
    for (const QString& path : paths) {
        const ReadValues read = readValuesOf(path);
        // The first unreadable file ends the helper here, before anything is written or added to
        // the history.
        if (!read.values)
            return "cannot read " + path;
        FieldValues edited = *read.values;
        edited[TagField::Title] = title;
        // Each file is given its own base name as the new one, so song.mp3 stays song.mp3 and the
        // run changes tags only.
        plan.files.append(planEditedFile(*fileRefOf(path), *read.values, edited, QFileInfo(path).completeBaseName()));
    }
    checkNewNames(plan);
    QtFileOperations files;
    QuietRunView quiet;
    RunServices services{quiet, files, quiet, {}};
    UndoJournal journal(limit);
    const RunOutcome out = applyPlan(plan, services, &journal);
    // A run with a problem is not added to the history, even if some of its files were already
    // written.
    if (!out.problems.isEmpty())
        return passedOverLines(out.problems).join('\n');
    return history.add(RunKind::TagRun, false, journal);
}

// A rename of `from` to `to`, kept in `history`.
QString renameRun(RunHistory& history, const QString& from, const QString& to, RunKind kind = RunKind::Rename)
{
    // The reference is taken before the rename, as nothing is left at the old path afterwards. If
    // there is no such file, the rename is not tried, and QFile::rename also refuses when the new
    // name is taken.
    const std::optional<FileRef> found = fileRefOf(from);
    if (!found || !QFile::rename(from, to))
        return "cannot rename " + from;
    UndoJournal journal;
    // The rename above went past applyPlan, so its step is entered into the journal by hand, and
    // only once it has succeeded.
    journal.recordRename(from, to, {}, *found);
    return history.add(kind, false, journal);
}

// The desktop's trash as a folder of the test: what goes there comes back from there.
class FolderTrash : public QtFileOperations {
public:
    explicit FolderTrash(const QString& folder) : folder_(folder) { QDir().mkpath(folder); }
    Outcome moveToTrash(const QString& path) override { return rename(path, inTrash(path)); }
    Outcome restoreFromTrash(const QString& path) override { return rename(inTrash(path), path); }

private:
    // The folder is flat and knows a file by its name alone: gone.mp3 from the music folder
    // becomes gone.mp3 in here, and restoring works out the same path again. Files sent here in
    // one test therefore need different names.
    QString inTrash(const QString& path) const { return QDir(folder_).filePath(QFileInfo(path).fileName()); }
    QString folder_;
};

// Takes the runs with these ids back, using plain file operations unless the test passes its own
// trash. A test that moved files to a FolderTrash has to pass that same one, or the undo would not
// look in its folder.
HistoryUndoOutcome undoRuns(RunHistory& history, const QList<qint64>& ids, FileOperations* trash = nullptr)
{
    QtFileOperations own;
    FileOperations& files = trash ? *trash : own;
    QuietRunView quiet;
    RunServices services{quiet, files, quiet, {}};
    return undoHistoryRuns(history, ids, services);
}

// Keeps the order of the list, which for a loaded history is newest first, the order in which runs
// over the same files must be undone.
QList<qint64> idsOf(const QList<HistoryRun>& runs)
{
    QList<qint64> ids;
    for (const HistoryRun& r : runs)
        ids.append(r.id);
    return ids;
}

} // namespace

// Each test starts with an environment and a history folder of its own, so its first run has id 1.
// The checks on ids and on the run-1.tags file rely on that.
class RunHistoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs come back newest first, the oldest beyond 20 gone with their old tags'
    // files, and a second history object over the same folder (a restart) reads the same.
    void keepsTheLastTwentyNewestFirst()
    {
        TestEnvironment env;
        const QString music = env.scratch();
        RunHistory history(env.cacheFolder() + "/history");
        QVERIFY(writeMp3(music + "/song.mp3", Tags{"Song"}));
        // The first run writes a tag, so it has a file of old tags to drop later.
        QCOMPARE(tagRun(history, {music + "/song.mp3"}, "First"), QString());
        QVERIFY(QFile::exists(env.cacheFolder() + "/history/run-1.tags"));
        // Names and old tags of the user's files are for the user's eyes only.
        QCOMPARE(QFile::permissions(env.cacheFolder() + "/history") & 0x0077, QFileDevice::Permissions());
        QString name = music + "/song.mp3";
        // The one file moves on with each run, from song to song0, then song1 and at last song21.
        // With the tag run before them, these 22 renames make 23 runs.
        for (int i = 0; i < 22; ++i) {
            const QString next = music + QString("/song%1.mp3").arg(i);
            QCOMPARE(renameRun(history, name, next), QString());
            name = next;
        }
        const RunHistory::Loaded loaded = RunHistory(env.cacheFolder() + "/history").load();
        QCOMPARE(loaded.error, QString());
        QCOMPARE(loaded.runs.size(), RunHistory::kMaxRuns);
        QCOMPARE(loaded.runs.first().id, 23);
        // Of runs 1 to 23 the newest 20 stay, which are 4 to 23. Ids are not numbered afresh when
        // old runs drop out.
        QCOMPARE(loaded.runs.last().id, 4);
        for (qsizetype i = 1; i < loaded.runs.size(); ++i)
            QVERIFY(loaded.runs[i - 1].id > loaded.runs[i].id);
        QCOMPARE(loaded.runs.first().kind, RunKind::Rename);
        QCOMPARE(loaded.runs.first().fileCount, 1);
        // Run 23 is the pass with i at 21, which renamed song20 to song21.
        QCOMPARE(loaded.runs.first().steps.first().fromPath, music + "/song20.mp3");
        QVERIFY(!QFile::exists(env.cacheFolder() + "/history/run-1.tags"));
    }

    // Runs of different kinds over the same files, taken back one Undo after another by a
    // new history object each time (as after a restart): every byte and name comes back.
    void takesBackRunsOneAfterAnotherAcrossRestarts_data()
    {
        QTest::addColumn<bool>("allAtOnce");
        QTest::newRow("one Undo per run, history read again") << false;
        QTest::newRow("three runs in one take-back") << true;
    }
    void takesBackRunsOneAfterAnotherAcrossRestarts()
    {
        QFETCH(bool, allAtOnce);
        TestEnvironment env;
        const QString music = env.scratch();
        const QString folder = env.cacheFolder() + "/history";
        // Audio of 20 and 27 frames makes the two files differ in more than their titles, so a
        // mix-up between them would show.
        QVERIFY(writeMp3(music + "/a.mp3", Tags{"A"}, Audio{Audio::Kind::Cbr, 20}));
        QVERIFY(writeMp3(music + "/b.mp3", Tags{"B"}, Audio{Audio::Kind::Cbr, 27}));
        const QByteArray a = readFile(music + "/a.mp3"), b = readFile(music + "/b.mp3");
        {
            RunHistory history(folder);
            // The three runs build on each other: the second moves a.mp3 to c.mp3 and the third
            // writes to c.mp3. The third has to be undone while the file still bears that name, so
            // the order of undoing matters.
            QCOMPARE(tagRun(history, {music + "/a.mp3", music + "/b.mp3"}, "One"), QString());
            QCOMPARE(renameRun(history, music + "/a.mp3", music + "/c.mp3"), QString());
            QCOMPARE(tagRun(history, {music + "/c.mp3"}, QString(2000, u'x')), QString());
        }
        if (allAtOnce) {
            RunHistory history(folder);
            const QList<HistoryRun> runs = history.load().runs;
            // The last run in the list is the oldest, so the range from the newest to it covers
            // all three.
            const HistoryUndoOutcome out = undoRuns(history, idsOf(runsFromNewestTo(runs, runs.last().id)));
            QVERIFY2(out.undo.failures.isEmpty(), qPrintable(out.undo.failures.join('\n')));
            QCOMPARE(out.runsTakenBack, 3);
        } else {
            for (int i = 0; i < 3; ++i) {
                RunHistory history(folder);
                const std::optional<HistoryRun> run = newestPossibleRun(history.load().runs);
                QVERIFY(run);
                // The ids come as 3, 2, 1: a run that was taken back leaves the list, and the one
                // before it becomes the newest.
                QCOMPARE(run->id, 3 - i);
                const HistoryUndoOutcome out = undoRuns(history, {run->id});
                QVERIFY2(out.undo.failures.isEmpty(), qPrintable(out.undo.failures.join('\n')));
            }
        }
        QCOMPARE(readFile(music + "/a.mp3"), a);
        QCOMPARE(readFile(music + "/b.mp3"), b);
        QVERIFY(!QFile::exists(music + "/c.mp3"));
        QVERIFY(RunHistory(folder).load().runs.isEmpty());
    }

    // A file someone else changed after the run keeps that change; the run's other files
    // are taken back and the changed one is listed.
    void takesBackOnlyFilesStillAsTheRunLeftThem_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("bytes appended") << "append";
        QTest::newRow("replaced by another file") << "replace";
        QTest::newRow("removed") << "remove";
    }
    void takesBackOnlyFilesStillAsTheRunLeftThem()
    {
        QFETCH(QString, change);
        TestEnvironment env;
        const QString music = env.scratch();
        RunHistory history(env.cacheFolder() + "/history");
        QHash<QString, QByteArray> before;
        QStringList paths;
        for (const QString n : {"a", "b", "c"}) {
            QVERIFY(writeMp3(music + "/" + n + ".mp3", Tags{n}));
            paths.append(music + "/" + n + ".mp3");
            before.insert(n, readFile(paths.last()));
        }
        QCOMPARE(tagRun(history, paths, "Run"), QString());
        const QString changed = music + "/b.mp3";
        QByteArray someoneElses;
        if (change == "append") {
            QFile f(changed);
            QVERIFY(f.open(QIODevice::Append));
            f.write("xyz");
        } else if (change == "replace") {
            // Removing the file first makes the new one a different file at the same path, not a
            // rewrite of the old one.
            QVERIFY(QFile::remove(changed));
            QVERIFY(writeMp3(changed, Tags{"Someone"}));
        } else {
            QVERIFY(QFile::remove(changed));
        }
        // After a removal there is nothing to read, and the bytes stay empty and unused.
        if (change != "remove")
            someoneElses = readFile(changed);
        const QList<HistoryRun> runs = history.load().runs;
        QCOMPARE(runs.size(), 1);
        const RunChances chances = runChances(runs.first());
        QCOMPARE(chances.files, 3);
        // The chances are worked out from the files as they are now: three belong to the run, but
        // b.mp3 is no longer as the run left it.
        QCOMPARE(chances.possible, 2);

        const HistoryUndoOutcome out = undoRuns(history, {runs.first().id});
        QCOMPARE(out.undo.failures.size(), 1);
        QVERIFY2(out.undo.failures.first().contains("b.mp3"), qPrintable(out.undo.failures.first()));
        QCOMPARE(readFile(music + "/a.mp3"), before.value("a"));
        QCOMPARE(readFile(music + "/c.mp3"), before.value("c"));
        QCOMPARE(QFile::exists(changed), change != "remove");
        if (change != "remove")
            QCOMPARE(readFile(changed), someoneElses);
        // The run leaves the history although one of its files failed, so it is not offered again
        // for that file.
        QVERIFY(history.load().runs.isEmpty());
    }

    // A run whose old tags pass the limit keeps only its names, and says so at Undo.
    void runPastTheLimitKeepsOnlyItsNames()
    {
        TestEnvironment env;
        const QString music = env.scratch();
        RunHistory history(env.cacheFolder() + "/history");
        QVERIFY(writeMp3(music + "/a.mp3", Tags{"A"}));
        QVERIFY(writeMp3(music + "/b.mp3", Tags{"B"}));
        // The last argument lowers the limit to 64 bytes, less than the old tags of the two files
        // take, so no huge files are needed to pass it.
        QCOMPARE(tagRun(history, {music + "/a.mp3", music + "/b.mp3"}, "New", 64), QString());
        QCOMPARE(renameRun(history, music + "/a.mp3", music + "/z.mp3"), QString());
        const QList<HistoryRun> runs = history.load().runs;
        QVERIFY(!runs[0].namesOnly);
        QVERIFY(runs[1].namesOnly);
        // The tag run renamed nothing, so without its old tags there is nothing to take back.
        QCOMPARE(runChances(runs[1]).possible, 0);
        const HistoryUndoOutcome out = undoRuns(history, idsOf(runs));
        QVERIFY(QFile::exists(music + "/a.mp3"));
        // The rename back to a.mp3 worked, so both failures belong to the tag run, and the title
        // checked below is still the new one.
        QCOMPARE(out.undo.failures.size(), 2);
        QVERIFY(out.undo.failures.first().contains("256 MB"));
        QVERIFY(readValuesOf(music + "/a.mp3").values);
        QCOMPARE((*readValuesOf(music + "/a.mp3").values)[TagField::Title], QString("New"));
    }

    // A copy is taken back to the trash while it is as made; a file sent to the trash
    // comes back.
    void takesBackCopiesAndFilesSentToTheTrash()
    {
        TestEnvironment env;
        const QString music = env.scratch();
        RunHistory history(env.cacheFolder() + "/history");
        FolderTrash files(env.scratch() + "/trash");
        QVERIFY(writeMp3(music + "/a.mp3", Tags{"A"}));
        QVERIFY(writeMp3(music + "/gone.mp3", Tags{"Gone"}));
        const QByteArray gone = readFile(music + "/gone.mp3");
        QVERIFY(files.copy(music + "/a.mp3", music + "/copy.mp3", false).ok);
        UndoJournal copy;
        // The journal is given only the path, so the copy has to be made before it is recorded.
        copy.recordCopy(music + "/copy.mp3");
        QCOMPARE(history.add(RunKind::Copy, false, copy), QString());
        // Taken while the file is still in its place, since the journal needs the reference after
        // the file has gone.
        const std::optional<FileRef> before = fileRefOf(music + "/gone.mp3");
        QVERIFY(files.moveToTrash(music + "/gone.mp3").ok);
        UndoJournal trash;
        trash.recordTrash(*before);
        QCOMPARE(history.add(RunKind::Delete, false, trash), QString());

        const QList<HistoryRun> runs = history.load().runs;
        QCOMPARE(runs[0].kind, RunKind::Delete);
        QCOMPARE(runChances(runs[0]).possible, 1);
        // The deletion is the newer run and is undone first, then the copy. Both go through the
        // same trash folder, one file coming out and the other going in.
        const HistoryUndoOutcome out = undoRuns(history, idsOf(runs), &files);
        QVERIFY2(out.undo.failures.isEmpty(), qPrintable(out.undo.failures.join('\n')));
        QCOMPARE(readFile(music + "/gone.mp3"), gone);
        QVERIFY(!QFile::exists(music + "/copy.mp3"));
        // Undoing a copy moves it to the trash and does not delete it outright, and the file it
        // was copied from stays.
        QVERIFY(QFile::exists(env.scratch() + "/trash/copy.mp3"));
        QVERIFY(QFile::exists(music + "/a.mp3"));
    }

    // A list that is damaged or not ours is refused with its reason, never read, and
    // left as it was; no run is added on top of it.
    void refusesADamagedOrForeignList_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("random bytes") << "random";
        QTest::newRow("cut short") << "cut";
        QTest::newRow("one byte changed") << "flip";
        QTest::newRow("empty") << "empty";
        QTest::newRow("another program's file") << "foreign";
    }
    void refusesADamagedOrForeignList()
    {
        QFETCH(QString, damage);
        TestEnvironment env;
        const QString music = env.scratch();
        const QString folder = env.cacheFolder() + "/history";
        RunHistory history(folder);
        QVERIFY(writeMp3(music + "/a.mp3", Tags{"A"}));
        QCOMPARE(tagRun(history, {music + "/a.mp3"}, "New"), QString());
        QByteArray list = readFile(folder + "/runs");
        // Makes sure the list has real content, so that halving it or changing its middle byte is
        // true damage.
        QVERIFY(list.size() > 60);
        if (damage == "random") {
            // A fixed pattern that starts 7, 138, 13, so the test meets the same bytes each time
            // it runs.
            for (qsizetype i = 0; i < list.size(); ++i)
                list[i] = char((i * 131 + 7) & 0xff);
        } else if (damage == "cut") {
            list.chop(list.size() / 2);
        } else if (damage == "flip") {
            // Flipping a single bit always changes the byte and keeps the length, so the size of
            // the list cannot give this damage away.
            list[list.size() / 2] = char(list[list.size() / 2] ^ 0x20);
        } else if (damage == "empty") {
            list.clear();
        } else {
            list = "[General]\nfoo=bar\n";
        }
        QVERIFY(writeFile(folder + "/runs", list));
        const RunHistory::Loaded loaded = history.load();
        QVERIFY(loaded.runs.isEmpty());
        QVERIFY2(loaded.error.contains(folder + "/runs"), qPrintable(loaded.error));
        // The file itself is renamed before the history is asked, so the error that comes back
        // here is the refusal to add the run.
        QVERIFY(!renameRun(history, music + "/a.mp3", music + "/b.mp3").isEmpty());
        QCOMPARE(readFile(folder + "/runs"), list);
        // An unreadable list is reported apart from the failures of single files, as no run could
        // be looked up.
        QVERIFY(!undoRuns(history, {1}).historyError.isEmpty());
    }

    // Two writers at once (two processes, here two threads with a lock each) lose no run.
    void twoWritersAtOnceLoseNoRun()
    {
        TestEnvironment env;
        const QString music = env.scratch();
        const QString folder = env.cacheFolder() + "/history";
        // Each writer opens its own history and fills its own list of errors, so the threads share
        // only the folder on disk. The errors are compared after both have ended, because a failed
        // QCOMPARE in here would leave just this function and not the test.
        const auto writer = [&](const QString& prefix, QStringList* errors) {
            RunHistory history(folder);
            for (int i = 0; i < 8; ++i) {
                const QString path = music + "/" + prefix + QString::number(i) + ".mp3";
                writeMp3(path, Tags{prefix});
                const QString error = renameRun(history, path, path + ".renamed");
                if (!error.isEmpty())
                    errors->append(error);
            }
        };
        QStringList errorsA, errorsB;
        std::thread a(writer, QString("a"), &errorsA), b(writer, QString("b"), &errorsB);
        a.join();
        b.join();
        QCOMPARE(errorsA + errorsB, QStringList());
        const QList<HistoryRun> runs = RunHistory(folder).load().runs;
        // Twice 8 runs make 16, which stays below the 20 that are kept, so a missing run was lost
        // and not dropped for its age.
        QCOMPARE(runs.size(), 16);
        QSet<qint64> ids;
        for (const HistoryRun& r : runs)
            ids.insert(r.id);
        // Ids must differ as well: two writers that both read the same newest id would otherwise
        // give their runs the same next one.
        QCOMPARE(ids.size(), 16);
    }
};

QTEST_GUILESS_MAIN(RunHistoryTest)
#include "run_history_test.moc"
