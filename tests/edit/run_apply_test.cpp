#include "edit/quiet_run.h"
#include "edit/run_apply.h"
#include "edit/undo_journal.h"
#include "platform/qt/qt_file_operations.h"
#include "support/mp3_fixture.h"
#include "support/test_environment.h"
#include "tags/read_tag.h"
#include "tags/write_policy.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTest>

using namespace mp3fixture;

namespace {

// Stops before the file at `at` (0-based).
class StoppingView : public QuietRunView {
public:
    explicit StoppingView(int at) : at_(at) {}
    bool stopRequested() override { return asked_++ == at_; }

private:
    int at_;
    int asked_ = 0;
};

QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

// Each file of `names` gets audio of its own length, so that contents tell files apart.
QHash<QString, QByteArray> writeDistinct(const QString& folder, const QStringList& names)
{
    QHash<QString, QByteArray> bytes;
    int frames = 20;
    for (const QString& n : names) {
        writeMp3(folder + "/" + n, Tags{n}, Audio{Audio::Kind::Cbr, frames});
        frames += 7;
        bytes.insert(n, readFile(folder + "/" + n));
    }
    return bytes;
}

RunPlan renames(const QString& folder, const QList<QPair<QString, QString>>& moves)
{
    RunPlan plan;
    for (const auto& [from, to] : moves)
        plan.files.append(planEditedFile(*fileRefOf(folder + "/" + from), {}, {}, to));
    checkNewNames(plan);
    return plan;
}

} // namespace

class RunApplyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Names that chain, swap and go round: every file reaches its name, nothing is lost,
    // and Undo takes every step back.
    void namesThatChainSwapAndCircle_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("targets");  // base names, in the run's order
        QTest::newRow("chain") << QStringList{"a.mp3", "b.mp3"} << QStringList{"x", "a"};
        QTest::newRow("chain, other order") << QStringList{"b.mp3", "a.mp3"} << QStringList{"a", "x"};
        QTest::newRow("swap") << QStringList{"a.mp3", "b.mp3"} << QStringList{"b", "a"};
        QTest::newRow("circle of three") << QStringList{"a.mp3", "b.mp3", "c.mp3"} << QStringList{"b", "c", "a"};
        // The file on its way waits under a short name of its own, whatever the length
        // of its name: a swap of names near the limit of 255 bytes works as any other.
        QTest::newRow("swap of names near 255 bytes")
            << QStringList{QString(247, u'a') + ".mp3", QString(247, u'b') + ".mp3"}
            << QStringList{QString(247, u'b'), QString(247, u'a')};
        QTest::newRow("long chain") << QStringList{"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3"}
                                    << QStringList{"2", "3", "4", "5", "6"};
    }
    void namesThatChainSwapAndCircle()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, targets);
        TestEnvironment env;
        const QString folder = env.scratch();
        const QHash<QString, QByteArray> bytes = writeDistinct(folder, names);
        QList<QPair<QString, QString>> moves;
        for (qsizetype i = 0; i < names.size(); ++i)
            moves.append({names[i], targets[i]});
        const RunPlan plan = renames(folder, moves);
        QtFileOperations files;
        QuietRunView quiet;
        RunServices services{quiet, files, quiet, {}};
        UndoJournal journal;
        const RunOutcome out = applyPlan(plan, services, &journal);
        QVERIFY2(out.problems.isEmpty(), qPrintable(passedOverLines(out.problems).join('\n')));
        for (qsizetype i = 0; i < names.size(); ++i)
            QCOMPARE(readFile(folder + "/" + targets[i] + ".mp3"), bytes.value(names[i]));
        QCOMPARE(filesIn(folder).size(), names.size());

        const UndoOutcome undone = undoJournal(journal, services);
        QVERIFY2(undone.failures.isEmpty(), qPrintable(undone.failures.join('\n')));
        QCOMPARE(filesIn(folder).size(), names.size());
        for (const QString& n : names)
            QCOMPARE(readFile(folder + "/" + n), bytes.value(n));
    }

    // Tags that change in files whose names chain and go round in one run, written together:
    // each file ends under its new name with its own new title, and Undo puts every byte
    // back under every old name.
    void tagsOfFilesWhoseNamesGoRound_data()
    {
        QTest::addColumn<bool>("grow");
        QTest::newRow("tags fit") << false;
        QTest::newRow("tags grow") << true;
    }
    void tagsOfFilesWhoseNamesGoRound()
    {
        QFETCH(bool, grow);
        // The same length fits the old tag's space; 3,000 more characters do not.
        const auto newTitle = [grow](const QString& n) {
            return grow ? "Title " + n + QString(3000, u'g') : "TITLE " + n;
        };
        TestEnvironment env;
        const QString folder = env.scratch();
        const QStringList names{"a", "b", "c", "d"};
        const QStringList targets{"b", "c", "a", "e"};  // a, b and c go round; d moves on
        QHash<QString, QByteArray> before;
        for (const QString& n : names) {
            QVERIFY(writeMp3(folder + "/" + n + ".mp3", Tags{"Title " + n}, Audio{Audio::Kind::Cbr, 20 + int(before.size())}));
            before.insert(n, readFile(folder + "/" + n + ".mp3"));
        }
        RunPlan plan;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString path = folder + "/" + names[i] + ".mp3";
            const ReadValues read = readValuesOf(path);
            QVERIFY(read.values);
            FieldValues edited = *read.values;
            edited[TagField::Title] = newTitle(names[i]);
            plan.files.append(planEditedFile(*fileRefOf(path), *read.values, edited, targets[i]));
        }
        checkNewNames(plan);
        QtFileOperations files;
        QuietRunView quiet;
        RunServices services{quiet, files, quiet, {}};
        UndoJournal journal;
        const RunOutcome out = applyPlan(plan, services, &journal);
        QVERIFY2(out.problems.isEmpty(), qPrintable(passedOverLines(out.problems).join('\n')));
        QCOMPARE(filesIn(folder), (QStringList{"a.mp3", "b.mp3", "c.mp3", "e.mp3"}));
        for (qsizetype i = 0; i < names.size(); ++i) {
            TagInfo written;
            QVERIFY(readTagValues(folder + "/" + targets[i] + ".mp3", written));
            QCOMPARE(written.title, newTitle(names[i]));
        }

        const UndoOutcome undone = undoJournal(journal, services);
        QVERIFY2(undone.failures.isEmpty(), qPrintable(undone.failures.join('\n')));
        QCOMPARE(filesIn(folder), (QStringList{"a.mp3", "b.mp3", "c.mp3", "d.mp3"}));
        for (const QString& n : names)
            QCOMPARE(readFile(folder + "/" + n + ".mp3"), before.value(n));
    }

    // A run halted before the file that holds a name another file waits for: the waiting
    // file keeps its own name, and nothing is left under a passing name.
    void aStopLeavesNoFileHalfWay()
    {
        TestEnvironment env;
        const QString folder = env.scratch();
        const QHash<QString, QByteArray> bytes = writeDistinct(folder, {"a.mp3", "b.mp3", "c.mp3"});
        const RunPlan plan = renames(folder, {{"a.mp3", "b"}, {"c.mp3", "d"}, {"b.mp3", "x"}});
        QtFileOperations files;
        StoppingView stop(2);
        RunServices services{stop, files, stop, {}};
        UndoJournal journal;
        const RunOutcome out = applyPlan(plan, services, &journal);
        QVERIFY(out.stopped);
        QCOMPARE(filesIn(folder), (QStringList{"a.mp3", "b.mp3", "d.mp3"}));
        QCOMPARE(readFile(folder + "/a.mp3"), bytes.value("a.mp3"));
        QCOMPARE(readFile(folder + "/d.mp3"), bytes.value("c.mp3"));
        QCOMPARE(out.problems.size(), 1);
        QVERIFY(out.problems[0].reason.contains("stopped"));
    }

    // A tag that cannot be written means no rename; the file stays as it was.
    void aFailedTagWriteMeansNoRename()
    {
        TestEnvironment env;
        const QString path = env.scratch() + "/a.mp3";
        QVERIFY(writeFile(path, id3v2Tag({{"TIT2", textFrameBody("A")}}) + "no audio"));
        const QByteArray before = readFile(path);
        FieldValues read, edited;
        read[TagField::Title] = QStringLiteral("A");
        edited[TagField::Title] = QStringLiteral("B");
        RunPlan plan;
        plan.files.append(planEditedFile(*fileRefOf(path), read, edited, QStringLiteral("B")));
        checkNewNames(plan);
        QtFileOperations files;
        QuietRunView quiet;
        RunServices services{quiet, files, quiet, {}};
        UndoJournal journal;
        const RunOutcome out = applyPlan(plan, services, &journal);
        QCOMPARE(out.problems.size(), 1);
        QCOMPARE(out.problems[0].step, RunProblem::Step::Tag);
        QCOMPARE(filesIn(env.scratch()), QStringList{"a.mp3"});
        QCOMPARE(readFile(path), before);
        QVERIFY(journal.isEmpty());
    }

    // A file replaced by another program between the plan and the run is left alone.
    void aFileReplacedSinceThePlanIsLeftAlone()
    {
        TestEnvironment env;
        const QString path = env.scratch() + "/a.mp3";
        QVERIFY(writeMp3(path, Tags{"A"}));
        const RunPlan plan = renames(env.scratch(), {{"a.mp3", "b"}});
        QVERIFY(QFile::remove(path));
        QVERIFY(writeMp3(path, Tags{"Another file"}));
        QtFileOperations files;
        QuietRunView quiet;
        RunServices services{quiet, files, quiet, {}};
        const RunOutcome out = applyPlan(plan, services, nullptr);
        QCOMPARE(out.problems.size(), 1);
        QCOMPARE(filesIn(env.scratch()), QStringList{"a.mp3"});
    }

    // Undo puts back the very bytes of the tag a write replaced, whatever the tag was and
    // whichever way the write went (in place, or through a new file when it grew).
    void undoRestoresTheOldTagByteForByte_data()
    {
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<QByteArray>("suffix");
        QTest::addColumn<QString>("title");
        const QString longTitle(3000, u't');
        const QByteArray v24 = id3v2Tag({{"TIT2", QByteArray("\x03" "Caf\xc3\xa9", 6)}, {"TALB", QByteArray("\x03X\0Y", 4)}}, 4, 64);
        const QByteArray v23 = id3v2Tag({{"TIT2", textFrameBody("Old")}, {"TCON", textFrameBody("Indie")}}, 3, 256);
        QTest::newRow("v2.3, fits") << v23 << QByteArray() << "New";
        QTest::newRow("v2.3, grows") << v23 << QByteArray() << longTitle;
        QTest::newRow("v2.4, fits") << v24 << id3v1Tag(Tags{"Old"}) << "New";
        QTest::newRow("v2.4, grows") << v24 << QByteArray() << longTitle;
        QTest::newRow("ID3v1 only") << QByteArray() << id3v1Tag(Tags{"Old", "Band"}) << "New";
        QTest::newRow("no tag at all") << QByteArray() << QByteArray() << "New";
    }
    void undoRestoresTheOldTagByteForByte()
    {
        QFETCH(QByteArray, prefix);
        QFETCH(QByteArray, suffix);
        QFETCH(QString, title);
        TestEnvironment env;
        const QString path = env.scratch() + "/a.mp3";
        QVERIFY(writeRaw(path, prefix, {}, suffix));
        const QByteArray before = readFile(path);
        const ReadValues read = readValuesOf(path);
        QVERIFY(read.values);
        FieldValues edited = *read.values;
        edited[TagField::Title] = title;
        RunPlan plan;
        plan.files.append(planEditedFile(*fileRefOf(path), *read.values, edited, QStringLiteral("a")));
        QtFileOperations files;
        QuietRunView quiet;
        RunServices services{quiet, files, quiet, {}};
        UndoJournal journal;
        const RunOutcome out = applyPlan(plan, services, &journal);
        QVERIFY2(out.problems.isEmpty(), qPrintable(passedOverLines(out.problems).join('\n')));
        TagInfo written;
        QVERIFY(readTagValues(path, written));
        QCOMPARE(written.title, title);
        QCOMPARE(journal.steps().size(), 1);

        const UndoOutcome undone = undoJournal(journal, services);
        QVERIFY2(undone.failures.isEmpty(), qPrintable(undone.failures.join('\n')));
        QCOMPARE(readFile(path), before);
    }

    // With "keep the file's modification time" set, a run and its Undo both leave the
    // file's date as it was, whether the tag fits or grows.
    void keepingTheDateThroughRunAndUndo_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("fits") << "New";
        QTest::newRow("grows") << QString(3000, u'g');
    }
    void keepingTheDateThroughRunAndUndo()
    {
        QFETCH(QString, title);
        TestEnvironment env;
        WritePolicy policy;
        policy.keepModificationTime = true;
        saveWritePolicy(policy);
        const QString path = env.scratch() + "/a.mp3";
        QVERIFY(writeMp3(path, Tags{"Old"}));
        const timespec then{1'000'000'000, 123'456'789};
        const timespec times[2] = {then, then};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        const QByteArray before = readFile(path);
        const auto mtimeNs = [&path] {
            struct stat st {};
            ::stat(QFile::encodeName(path).constData(), &st);
            return qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
        };
        const qint64 original = mtimeNs();

        const ReadValues read = readValuesOf(path);
        FieldValues edited = *read.values;
        edited[TagField::Title] = title;
        RunPlan plan;
        plan.files.append(planEditedFile(*fileRefOf(path), *read.values, edited, QStringLiteral("a")));
        QtFileOperations files;
        QuietRunView quiet;
        RunServices services{quiet, files, quiet, {}};
        UndoJournal journal;
        const RunOutcome out = applyPlan(plan, services, &journal);
        QVERIFY2(out.problems.isEmpty(), qPrintable(passedOverLines(out.problems).join('\n')));
        QVERIFY(readFile(path) != before);
        QCOMPARE(mtimeNs(), original);

        const UndoOutcome undone = undoJournal(journal, services);
        QVERIFY2(undone.failures.isEmpty(), qPrintable(undone.failures.join('\n')));
        QCOMPARE(readFile(path), before);
        QCOMPARE(mtimeNs(), original);
    }

    // Another tool rewrites the file in place, same size, and sets its modification time
    // back: the change time still tells. Before the run the file is left alone; after
    // it, Undo does not write the old tag over that change.
    void aSameSizeRewriteThatKeepsTheDateIsNoticed_data()
    {
        QTest::addColumn<bool>("beforeTheRun");
        QTest::newRow("between plan and run") << true;
        QTest::newRow("between run and Undo") << false;
    }
    void aSameSizeRewriteThatKeepsTheDateIsNoticed()
    {
        QFETCH(bool, beforeTheRun);
        TestEnvironment env;
        const QString path = env.scratch() + "/a.mp3";
        QVERIFY(writeMp3(path, Tags{"Old"}));
        const auto rewriteKeepingTheDate = [&path] {
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
            QByteArray bytes = readFile(path);
            bytes[bytes.size() - 1] = char(bytes.at(bytes.size() - 1) ^ 0x55);
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QCOMPARE(f.write(bytes), bytes.size());
            f.close();
            const timespec times[2] = {st.st_atim, st.st_mtim};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        };
        const ReadValues read = readValuesOf(path);
        FieldValues edited = *read.values;
        edited[TagField::Title] = QStringLiteral("New");
        RunPlan plan;
        plan.files.append(planEditedFile(*fileRefOf(path), *read.values, edited, QStringLiteral("a")));
        // The change time moves on in steps of the clock's tick.
        QTest::qWait(20);
        if (beforeTheRun)
            rewriteKeepingTheDate();
        QtFileOperations files;
        QuietRunView quiet;
        RunServices services{quiet, files, quiet, {}};
        UndoJournal journal;
        const RunOutcome out = applyPlan(plan, services, &journal);
        if (beforeTheRun) {
            QCOMPARE(out.problems.size(), 1);
            QVERIFY(journal.isEmpty());
            return;
        }
        QVERIFY2(out.problems.isEmpty(), qPrintable(passedOverLines(out.problems).join('\n')));
        QTest::qWait(20);
        rewriteKeepingTheDate();
        const QByteArray theirs = readFile(path);
        const UndoOutcome undone = undoJournal(journal, services);
        QCOMPARE(undone.failures.size(), 1);
        QCOMPARE(readFile(path), theirs);
    }

    // Halt stops Undo between files: what was undone stays undone, and the steps it did
    // not reach stay for the next Undo, which finishes the work. Tags that fit and tags
    // that grew, renamed files among them.
    void aHaltedUndoKeepsTheRest()
    {
        TestEnvironment env;
        const QStringList names{"a.mp3", "b.mp3", "c.mp3", "d.mp3"};
        const QHash<QString, QByteArray> before = writeDistinct(env.scratch(), names);
        RunPlan plan;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString path = env.scratch() + "/" + names[i];
            const ReadValues read = readValuesOf(path);
            FieldValues edited = *read.values;
            edited[TagField::Title] = i % 2 ? QString(3000, u'g') : QStringLiteral("fits");
            plan.files.append(planEditedFile(*fileRefOf(path), *read.values, edited,
                                             i == 1 ? QStringLiteral("renamed") : baseNameOf(names[i])));
        }
        checkNewNames(plan);
        QtFileOperations files;
        QuietRunView quiet;
        RunServices services{quiet, files, quiet, {}};
        UndoJournal journal;
        const RunOutcome out = applyPlan(plan, services, &journal);
        QVERIFY2(out.problems.isEmpty(), qPrintable(passedOverLines(out.problems).join('\n')));
        QCOMPARE(journal.steps().size(), 5);

        // Stopped before the third step from the end: d and c are back, the rest waits.
        StoppingView halting(2);
        RunServices halted{halting, files, quiet, {}};
        const UndoOutcome first = undoJournal(journal, halted);
        QVERIFY(first.stopped);
        QCOMPARE(first.stepsLeft, 3);
        QVERIFY2(first.failures.isEmpty(), qPrintable(first.failures.join('\n')));
        QCOMPARE(readFile(env.scratch() + "/d.mp3"), before["d.mp3"]);
        QCOMPARE(readFile(env.scratch() + "/c.mp3"), before["c.mp3"]);
        QVERIFY(readFile(env.scratch() + "/a.mp3") != before["a.mp3"]);
        QCOMPARE(filesIn(env.scratch()), (QStringList{"a.mp3", "c.mp3", "d.mp3", "renamed.mp3"}));

        journal.keepFirst(first.stepsLeft);
        const UndoOutcome rest = undoJournal(journal, services);
        QVERIFY(!rest.stopped);
        QCOMPARE(rest.stepsLeft, 0);
        QVERIFY2(rest.failures.isEmpty(), qPrintable(rest.failures.join('\n')));
        for (const QString& n : names)
            QCOMPARE(readFile(env.scratch() + "/" + n), before[n]);
    }
};

QTEST_GUILESS_MAIN(RunApplyTest)
#include "run_apply_test.moc"
