#include "edit/edit_plan.h"
#include "edit/hidden_names.h"
#include "support/mp3_fixture.h"
#include "support/test_environment.h"

#include <QDir>
#include <QTest>

#include <unistd.h>

using namespace mp3fixture;

namespace {

// A plan that renames each of `from` (in the folder) to the matching name of `to`.
RunPlan renamePlan(const QString& folder, const QStringList& from, const QStringList& to)
{
    RunPlan plan;
    for (qsizetype i = 0; i < from.size(); ++i) {
        const std::optional<FileRef> ref = fileRefOf(folder + "/" + from[i]);
        if (!ref)
            return {};
        plan.files.append(planEditedFile(*ref, {}, {}, to[i]));
    }
    return plan;
}

} // namespace

class EditPlanTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What the checks make of the new names of a run, file by file: "" where the rename
    // goes ahead, "ask" where it replaces a file outside the run after a question, "-" where
    // the name stays as it is, else a word of the reason it keeps its name.
    void newNamesAreChecked_data()
    {
        QTest::addColumn<QStringList>("onDisk");
        QTest::addColumn<QStringList>("from");
        QTest::addColumn<QStringList>("to");       // new base names
        QTest::addColumn<QStringList>("outcome");
        QTest::newRow("free names") << QStringList{"a.mp3", "b.mp3"} << QStringList{"a.mp3", "b.mp3"}
                                    << QStringList{"x", "y"} << QStringList{"", ""};
        QTest::newRow("two files, one name") << QStringList{"a.mp3", "b.mp3"} << QStringList{"a.mp3", "b.mp3"}
                                             << QStringList{"x", "x"} << QStringList{"", "same name"};
        QTest::newRow("a file outside the run") << QStringList{"a.mp3", "x.mp3"} << QStringList{"a.mp3"}
                                                << QStringList{"x"} << QStringList{"ask"};
        QTest::newRow("a chain") << QStringList{"a.mp3", "b.mp3"} << QStringList{"a.mp3", "b.mp3"}
                                 << QStringList{"x", "a"} << QStringList{"", ""};
        QTest::newRow("a swap") << QStringList{"a.mp3", "b.mp3"} << QStringList{"a.mp3", "b.mp3"}
                                << QStringList{"b", "a"} << QStringList{"", ""};
        QTest::newRow("a file of the run that stays") << QStringList{"a.mp3", "b.mp3"} << QStringList{"a.mp3", "b.mp3"}
                                                      << QStringList{"b", "b"} << QStringList{"keeps it", "-"};
        QTest::newRow("a slash") << QStringList{"a.mp3"} << QStringList{"a.mp3"} << QStringList{"AC/DC"}
                                 << QStringList{"\"/\""};
        QTest::newRow("a line break") << QStringList{"a.mp3"} << QStringList{"a.mp3"} << QStringList{"ok\nforged"}
                                      << QStringList{"control"};
        QTest::newRow("an escape sequence") << QStringList{"a.mp3"} << QStringList{"a.mp3"}
                                            << QStringList{QStringLiteral("x\x1b[2J")} << QStringList{"control"};
        QTest::newRow("dot dot") << QStringList{"a.mp3"} << QStringList{"a.mp3"} << QStringList{"../a"}
                                 << QStringList{"\"/\""};
        // b.mp3 cannot have c (0.mp3 takes it), so it keeps b, which a.mp3 wanted.
        QTest::newRow("a name freed by a file that then keeps it")
            << QStringList{"0.mp3", "a.mp3", "b.mp3"} << QStringList{"0.mp3", "a.mp3", "b.mp3"}
            << QStringList{"c", "b", "c"} << QStringList{"", "keeps it", "same name"};
        // A name held by a folder (written "name/") or anything but a file is never
        // offered for replacing.
        QTest::newRow("a folder outside the run") << QStringList{"a.mp3", "x.mp3/"} << QStringList{"a.mp3"}
                                                  << QStringList{"x"} << QStringList{"folder"};
        QTest::newRow("letter case only") << QStringList{"song.mp3"} << QStringList{"song.mp3"} << QStringList{"Song"}
                                          << QStringList{""};
    }
    void newNamesAreChecked()
    {
        QFETCH(QStringList, onDisk);
        QFETCH(QStringList, from);
        QFETCH(QStringList, to);
        QFETCH(QStringList, outcome);
        TestEnvironment env;
        for (const QString& n : onDisk)
            QVERIFY(n.endsWith(u'/') ? QDir().mkpath(env.scratch() + "/" + n) : writeMp3(env.scratch() + "/" + n));
        RunPlan plan = renamePlan(env.scratch(), from, to);
        QCOMPARE(plan.files.size(), from.size());
        checkNewNames(plan);
        for (qsizetype i = 0; i < from.size(); ++i) {
            const PlannedFile& f = plan.files[i];
            if (outcome[i].isEmpty()) {
                QVERIFY2(f.problem.isEmpty(), qPrintable(f.problem));
                QVERIFY(f.renames());
                QVERIFY(!f.replacesOther);
                QCOMPARE(QFileInfo(f.newPath).dir().path(), env.scratch());
            } else if (outcome[i] == QLatin1String("-")) {
                QVERIFY(f.problem.isEmpty());
                QVERIFY(!f.renames());
            } else if (outcome[i] == QLatin1String("ask")) {
                QVERIFY(f.renames());
                QVERIFY(f.replacesOther);
            } else {
                QVERIFY2(f.problem.contains(outcome[i]), qPrintable(f.problem));
                QVERIFY(!f.renames());
                QCOMPARE(f.newPath, f.file.path);
            }
        }
    }

    // A part of a longer run (one dialog of a tag run): a name that a later file of the
    // run still holds is refused, never offered for replacing.
    void aPartOfARunKeepsOffTheNamesOfTheOthers()
    {
        TestEnvironment env;
        QVERIFY(writeMp3(env.scratch() + "/a.mp3"));
        QVERIFY(writeMp3(env.scratch() + "/b.mp3"));
        RunPlan plan = renamePlan(env.scratch(), {"a.mp3"}, {"b"});
        checkNewNamesWithin(plan, {*fileRefOf(env.scratch() + "/b.mp3")});
        QCOMPARE(plan.files.size(), 1);
        QVERIFY2(plan.files[0].problem.contains("keeps it"), qPrintable(plan.files[0].problem));
        QVERIFY(!plan.files[0].replacesOther);
        QVERIFY(!plan.files[0].renames());
    }

    void aHardLinkIsNoNewName()
    {
        TestEnvironment env;
        const QString a = env.scratch() + "/a.mp3";
        QVERIFY(writeMp3(a));
        QCOMPARE(::link(QFile::encodeName(a).constData(), QFile::encodeName(env.scratch() + "/b.mp3").constData()), 0);
        RunPlan plan = renamePlan(env.scratch(), {"a.mp3"}, {"b"});
        checkNewNames(plan);
        QVERIFY2(plan.files[0].problem.contains("hard link"), qPrintable(plan.files[0].problem));
        QVERIFY(!plan.files[0].renames());
    }

    // Names that begin with a dot are found; kept out, those files keep their names, and
    // a file that was to take a name one of them would have freed keeps its own too.
    void hiddenNamesKeptOut()
    {
        TestEnvironment env;
        for (const char* n : {"a.mp3", "b.mp3", "c.mp3"})
            QVERIFY(writeMp3(env.scratch() + "/" + n));
        RunPlan plan = renamePlan(env.scratch(), {"a.mp3", "b.mp3", "c.mp3"}, {".hidden", "a", "c.d"});
        checkNewNames(plan);
        QCOMPARE(filesGivenHiddenNames(plan), QList<int>{0});
        keepHiddenNamesOut(plan);
        QVERIFY(filesGivenHiddenNames(plan).isEmpty());
        QVERIFY(!plan.files[0].renames());
        QVERIFY2(plan.files[0].problem.isEmpty(), qPrintable(plan.files[0].problem));
        QVERIFY2(plan.files[1].problem.contains("keeps it"), qPrintable(plan.files[1].problem));
        QVERIFY(!plan.files[1].renames());
        QVERIFY(plan.files[2].renames());
    }

    // Numbered names and track numbers come from the position, the album's total kept;
    // a track whose leading number already is the position stays.
    void numbering()
    {
        TestEnvironment env;
        QVERIFY(writeRaw(env.scratch() + "/Trk07) Song.mp3",
                         id3v2Tag({{"TRCK", textFrameBody("1/12")}, {"TIT2", textFrameBody("Song")}})));
        QVERIFY(writeMp3(env.scratch() + "/ab"));
        NumberingRequest request;
        request.tracks = true;
        request.names = true;
        request.choice.numberPrefix = QStringLiteral("Trk");
        const QString first = env.scratch() + "/Trk07) Song.mp3";
        const PlannedFile p1 = planNumberedFile(*fileRefOf(first), 1, 2, request, readValuesOf(first));
        QVERIFY(p1.changes.isEmpty());
        QCOMPARE(p1.newPath, env.scratch() + "/Trk01) Song.mp3");
        const PlannedFile p2 = planNumberedFile(*fileRefOf(first), 2, 2, request, readValuesOf(first));
        QCOMPARE(p2.changes.size(), 1);
        QCOMPARE(p2.changes[0].before, QStringLiteral("1/12"));
        QCOMPARE(p2.changes[0].after, QStringLiteral("2/12"));
        // A name without ".mp3" is numbered whole.
        const QString bare = env.scratch() + "/ab";
        request.tracks = false;
        QCOMPARE(planNumberedFile(*fileRefOf(bare), 1, 1, request, {}).newPath, env.scratch() + "/Trk1) ab");
    }
};

QTEST_GUILESS_MAIN(EditPlanTest)
#include "edit_plan_test.moc"
