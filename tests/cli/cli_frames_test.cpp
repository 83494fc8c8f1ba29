// vardel-cli frames and set, checked against an independent reader and writer of ID3
// tags (mutagen).
#include "support/cli_run.h"
#include "support/mp3_fixture.h"
#include "support/test_environment.h"

#include <QProcess>
#include <QTest>

using namespace mp3fixture;

namespace {

// Tags the file `argv[1]` as ID3v2.`argv[2]` with a frame of every kind.
const char* const kWriteTag =
    "import sys\n"
    "from mutagen.id3 import ID3, TIT2, TXXX, COMM, USLT, WXXX, WOAR, POPM, TBPM, PRIV\n"
    "path, version = sys.argv[1], int(sys.argv[2])\n"
    "t = ID3()\n"
    "t.add(TIT2(encoding=1, text=[\"T\\u00eftle\"]))\n"
    "t.add(TXXX(encoding=1, desc=\"MOOD\", text=[\"calm\"]))\n"
    "t.add(COMM(encoding=1, lang=\"ita\", desc=\"\", text=[\"Ciao\"]))\n"
    "t.add(USLT(encoding=1, lang=\"eng\", desc=\"\", text=\"one\\ntwo\"))\n"
    "t.add(WXXX(encoding=0, desc=\"shop\", url=\"http://shop.example/\"))\n"
    "t.add(WOAR(url=\"http://artist.example/\"))\n"
    "t.add(POPM(email=\"a@b\", rating=196, count=5))\n"
    "t.add(TBPM(encoding=0, text=[\"120\"]))\n"
    "t.add(PRIV(owner=\"owner\", data=b\"\\x7f\" * 100))\n"
    "t.save(path, v2_version=version)\n";

// Prints the tag of `argv[1]` as mutagen reads it: its version, then one line per
// frame, "KEY=VALUE" with line breaks as \n, sorted.
const char* const kReadTag =
    "import sys\n"
    "from mutagen.id3 import ID3\n"
    "t = ID3(sys.argv[1])\n"
    "print(\"version=2.%d\" % t.version[1])\n"
    "lines = []\n"
    "for key, f in t.items():\n"
    "    if f.FrameID == \"POPM\":\n"
    "        v = \"%d/%d\" % (f.rating, getattr(f, \"count\", 0))\n"
    "    elif f.FrameID in (\"PRIV\", \"APIC\"):\n"
    "        v = \"%d bytes\" % len(f.data)\n"
    "    elif hasattr(f, \"url\"):\n"
    "        v = f.url\n"
    "    elif f.FrameID == \"USLT\":\n"
    "        v = f.text\n"
    "    else:\n"
    "        v = \"/\".join(str(x) for x in f.text)\n"
    "    lines.append(key + \"=\" + v.replace(\"\\n\", \"\\\\n\"))\n"
    "print(\"\\n\".join(sorted(lines)))\n";

// Gives the script's output as lines without the empty ones. A failure gives one line with the
// error text and never an empty list, so comparing a script that prints nothing with QStringList()
// really checks that it ran, and a failed comparison shows the reason.
QStringList python(const char* script, const QStringList& arguments)
{
    QProcess p;
    // The system interpreter, which python3-mutagen installs into.
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + arguments);
    // The exit code alone is not enough: it means nothing when the interpreter crashed, hence the
    // check of the exit status too.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {QStringLiteral("python3 failed: ") + QString::fromUtf8(p.readAllStandardError())};
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QStringList mutagenTag(const QString& path) { return python(kReadTag, {path}); }

// Takes a copy, so the caller's list keeps its order. Meant for comparisons in which the order of
// the frames does not matter.
QStringList sorted(QStringList lines)
{
    lines.sort();
    return lines;
}

} // namespace

class CliFramesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // A new scratch folder for each test function and data row. The song starts without an
        // ID3v2 tag, so what a test finds in it was put there by the test itself.
        env_ = std::make_unique<TestEnvironment>();
        path_ = env_->scratch() + "/song.mp3";
        Tags none;
        none.id3v2 = false;
        QVERIFY(writeMp3(path_, none));
    }

    void framesPrintsWhatMutagenWrote_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("ID3v2.3") << 3;
        QTest::newRow("ID3v2.4") << 4;
    }
    void framesPrintsWhatMutagenWrote()
    {
        QFETCH(int, version);
        // kWriteTag prints nothing when it succeeds, so an empty list is the proof that the tag
        // was written.
        QCOMPARE(python(kWriteTag, {path_, QString::number(version)}), QStringList());
        const CliRun run = runCli({"frames", path_});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        const QString p = path_ + '\t';
        // The columns are path, frame, description with language, and value. A language stands
        // behind a colon even when the description is empty, as in ":ita". The rating byte 196 is
        // shown as 4, a line break as \n so that a frame stays on one line, and binary data as its
        // size: "owner", its NUL and 100 bytes make 106. The lists are sorted because the order in
        // the tag is up to mutagen.
        QCOMPARE(sorted(run.lines), sorted({p + "COMM\t:ita\tCiao", p + "POPM\ta@b\t4", p + "PRIV\t\t<106 bytes>",
                                            p + "TBPM\t\t120", p + QString::fromUtf16(u"TIT2\t\tT\u00eftle"),
                                            p + "TXXX\tMOOD\tcalm", p + "USLT\t:eng\tone\\ntwo",
                                            p + "WOAR\t\thttp://artist.example/", p + "WXXX\tshop\thttp://shop.example/"}));
    }

    // The plan names each frame that changes, old and new; nothing is written without
    // --apply, and with it mutagen reads what the plan said.
    void setPlansThenWrites_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("ID3v2.3") << 3;
        QTest::newRow("ID3v2.4") << 4;
    }
    void setPlansThenWrites()
    {
        QFETCH(int, version);
        QCOMPARE(python(kWriteTag, {path_, QString::number(version)}), QStringList());
        const QByteArray before = readFile(path_);
        // Ten changes are asked for, but two of them alter nothing: the title is already the one
        // in the tag, and there is no TXXX frame described as ABSENT to remove. Neither may appear
        // in the plan.
        const QStringList options{"--title", QString::fromUtf16(u"T\u00eftle"),  // as it is: no line
                                  "--artist", "Band",
                                  "--frame", "TXXX:MOOD=happy",
                                  "--frame", "COMM:note:ita=Nota",
                                  "--frame", "USLT::eng=one\ntwo\nthree",
                                  "--frame", "POPM=5",
                                  "--frame", "TBPM=",
                                  "--remove", "PRIV",
                                  "--remove", "TXXX:ABSENT",
                                  "--frame", "WXXX:shop=http://shop.example/new"};
        const QString p = path_ + '\t';
        // The remaining eight come in the order of the options, each with its old and its new
        // value. An empty new value means the frame goes, as for TBPM; PRIV shows no old value
        // either. A frame that does not exist yet, like TPE1, has an empty old one.
        const QStringList plan{p + "TPE1\t\tBand",
                               p + "TXXX:MOOD\tcalm\thappy",
                               p + "COMM:note:ita\t\tNota",
                               p + "USLT::eng\tone\\ntwo\tone\\ntwo\\nthree",
                               p + "POPM\t4\t5",
                               p + "TBPM\t120\t",
                               p + "PRIV\t\t",
                               p + "WXXX:shop\thttp://shop.example/\thttp://shop.example/new"};
        const CliRun dry = runCli(QStringList{"set"} + options + QStringList{path_});
        QCOMPARE(dry.err, QString());
        QCOMPARE(dry.status, 0);
        QCOMPARE(dry.lines, plan);
        // The dry run may not touch a single byte, not even to write the same tag anew.
        QCOMPARE(readFile(path_), before);

        const CliRun applied = runCli(QStringList{"set"} + options + QStringList{"--apply", path_});
        QCOMPARE(applied.err, QString());
        QCOMPARE(applied.status, 0);
        QCOMPARE(applied.lines, plan);
        // The tag keeps its version. POPM=5 named no address, so it changed the frame that was
        // there: the rating becomes 255, while the address a@b and the play count 5 stay. The
        // comment described as "note" stands beside the old one without a description and does not
        // replace it. WOAR was not named and is unchanged; TBPM and PRIV are gone.
        QCOMPARE(mutagenTag(path_),
                 (QStringList{QStringLiteral("version=2.%1").arg(version), "COMM::ita=Ciao", "COMM:note:ita=Nota",
                              "POPM:a@b=255/5", QString::fromUtf16(u"TIT2=T\u00eftle"), "TPE1=Band", "TXXX:MOOD=happy",
                              "USLT::eng=one\\ntwo\\nthree", "WOAR:http://artist.example/=http://artist.example/",
                              "WXXX:shop=http://shop.example/new"}));
        // Run again, the same options change nothing.
        const CliRun again = runCli(QStringList{"set"} + options + QStringList{"--apply", path_});
        QCOMPARE(again.status, 0);
        // The values are now equal to the ones asked for and the removed frames are absent, so no
        // line is left. This also shows that a removal with nothing to remove is no error.
        QCOMPARE(again.lines, QStringList());
    }

    // A file without a tag gets an ID3v2.3 one (which mutagen reads with the year as
    // ID3v2.4 names it).
    void setYearAndTrackOnAFileWithoutTag()
    {
        // --comment names neither language nor description and ends up as "eng" with an empty
        // description; the track keeps its total.
        const CliRun run = runCli({"set", "--year", "2004", "--track", "3/12", "--comment", "hi", "--apply", path_});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(mutagenTag(path_), (QStringList{"version=2.3", "COMM::eng=hi", "TDRC=2004", "TRCK=3/12"}));
    }

    // Each row gives the text that the error must quote, so that the user can find the wrong
    // argument. ZZZZ has the form of a frame name but is unknown, while "tit2" does not even have
    // the form.
    void usageErrorsNameWhatIsWrong_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("named");
        QTest::newRow("unknown frame") << QStringList{"--frame", "ZZZZ=1"} << "ZZZZ";
        QTest::newRow("malformed frame") << QStringList{"--frame", "tit2=1"} << "tit2";
        // APIC is a known frame, but it holds a picture and cannot be set from text.
        QTest::newRow("picture as text") << QStringList{"--frame", "APIC=x"} << "APIC";
        QTest::newRow("no value part") << QStringList{"--frame", "TBPM"} << "TBPM";
        // Only some frames, like COMM and TXXX, are told apart by a description; a plain text
        // frame such as TIT2 takes none.
        QTest::newRow("description on a text") << QStringList{"--remove", "TIT2:x"} << "TIT2:x";
        // ID3 languages are codes of three letters, so "english" cannot be stored.
        QTest::newRow("bad language") << QStringList{"--frame", "COMM:a:english=x"} << "COMM:a:english";
        QTest::newRow("rating out of range") << QStringList{"--frame", "POPM=7"} << "POPM";
        QTest::newRow("unknown option") << QStringList{"--mood", "x"} << "--mood";
        QTest::newRow("nothing to set") << QStringList{} << "nothing to set";
    }
    void usageErrorsNameWhatIsWrong()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, named);
        const QByteArray before = readFile(path_);
        // The file exists and --apply is given, so nothing but the arguments stands in the way of
        // a write. They must be refused before the file is touched and before any plan line is
        // printed.
        const CliRun run = runCli(QStringList{"set"} + arguments + QStringList{"--apply", path_});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(named), qPrintable(run.err));
        QCOMPARE(run.out, QString());
        QCOMPARE(readFile(path_), before);
    }

    void unreadableFilesAreReported()
    {
        const QString missing = env_->scratch() + "/missing.mp3";
        // The missing file comes first and a readable one follows; one failure in the list is
        // enough for status 1.
        const CliRun frames = runCli({"frames", missing, path_});
        QCOMPARE(frames.status, 1);
        QVERIFY2(frames.err.contains("missing.mp3"), qPrintable(frames.err));
        // The arguments are in order here, so the status is 1 and not the 2 of a usage error, and
        // the message names the file.
        const CliRun set = runCli({"set", "--title", "x", "--apply", missing});
        QCOMPARE(set.status, 1);
        QVERIFY2(set.err.contains("missing.mp3"), qPrintable(set.err));
    }

private:
    std::unique_ptr<TestEnvironment> env_;
    QString path_;
};

// Runs without a GUI application and so needs no display. The .moc file has to be included here
// because the class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(CliFramesTest)
#include "cli_frames_test.moc"
