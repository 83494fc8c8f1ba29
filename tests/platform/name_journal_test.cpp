// Renames a killed program left noted: what the next recovery makes of them.
#include "platform/name_journal.h"
#include "support/mp3_fixture.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace mp3fixture;

namespace {

QByteArray bytesOf(const QString& path) { return QFile::encodeName(path); }

NameMove moveOf(const QString& dir, const QString& from, const QString& to, const QString& parked = {})
{
    struct stat st {};
    ::lstat(bytesOf(dir + "/" + from).constData(), &st);
    return NameMove{bytesOf(dir + "/" + from), bytesOf(dir + "/" + to),
                    parked.isEmpty() ? QByteArray() : bytesOf(dir + "/" + parked), quint64(st.st_dev),
                    quint64(st.st_ino)};
}

// A note as a killed program leaves it: on disk, held by no one.
void leaveNote(const QString& folder, NameJournal::Kind kind, const QList<NameMove>& moves)
{
    NameJournal note;
    QVERIFY(note.begin(folder, kind, moves));
}

} // namespace

class NameJournalTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        env_ = std::make_unique<TestEnvironment>();
        QVERIFY(QDir().mkpath(notes()));
        QVERIFY(QDir().mkpath(dir()));
    }
    void circleKilledHalfWay_data();
    void circleKilledHalfWay();
    void emptyFileOfARenameThatNeverCame_data();
    void emptyFileOfARenameThatNeverCame();

private:
    QString notes() const { return env_->scratch() + "/notes"; }
    QString dir() const { return env_->scratch() + "/album"; }
    QStringList names() const { return QDir(dir()).entryList(QDir::Files | QDir::Hidden); }
    std::unique_ptr<TestEnvironment> env_;
};

void NameJournalTest::circleKilledHalfWay_data()
{
    QTest::addColumn<bool>("nameTakenMeanwhile");
    QTest::newRow("finished") << false;
    // Another program took the name the parked file was to leave for: it cannot go
    // forward nor back, and stays where it is, named, until a later try.
    QTest::newRow("names taken meanwhile") << true;
}

void NameJournalTest::circleKilledHalfWay()
{
    QFETCH(bool, nameTakenMeanwhile);
    // a → b → c → a: a stepped aside under a hidden name and c took its name; then the
    // program was killed.
    for (const char* n : {"a", "b", "c"})
        QVERIFY(writeFile(dir() + "/" + n + ".mp3", n));
    const QList<NameMove> moves{moveOf(dir(), "a.mp3", "b.mp3", ".vardel-Park01"), moveOf(dir(), "b.mp3", "c.mp3"),
                                moveOf(dir(), "c.mp3", "a.mp3")};
    leaveNote(notes(), NameJournal::Kind::Circle, moves);
    QVERIFY(QFile::rename(dir() + "/a.mp3", dir() + "/.vardel-Park01"));
    QVERIFY(QFile::rename(dir() + "/c.mp3", dir() + "/a.mp3"));
    if (nameTakenMeanwhile)
        QVERIFY(writeFile(dir() + "/c.mp3", "theirs"));

    const QStringList report = finishInterruptedRenames(notes());
    QCOMPARE(report.size(), 1);
    if (nameTakenMeanwhile) {
        QVERIFY2(report.first().contains(".vardel-Park01") && report.first().contains("tried again"),
                 qPrintable(report.first()));
        QCOMPARE(names(), (QStringList{".vardel-Park01", "a.mp3", "b.mp3", "c.mp3"}));
        QCOMPARE(readFile(dir() + "/c.mp3"), QByteArray("theirs"));
        QCOMPARE(QDir(notes()).entryList(QDir::Files).size(), 1);
        // Said once: the next try keeps it quietly.
        QCOMPARE(finishInterruptedRenames(notes()), QStringList());
        QCOMPARE(QDir(notes()).entryList(QDir::Files).size(), 1);
        QVERIFY(QFile::remove(dir() + "/c.mp3"));
        QVERIFY2(finishInterruptedRenames(notes()).join("").contains("given its new name"), "finished once free");
        QCOMPARE(names(), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
        QCOMPARE(QDir(notes()).entryList(QDir::Files), QStringList());
    } else {
        QVERIFY2(report.first().contains("given its new name"), qPrintable(report.first()));
        QCOMPARE(names(), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
        QCOMPARE(readFile(dir() + "/b.mp3"), QByteArray("a"));
        QCOMPARE(readFile(dir() + "/c.mp3"), QByteArray("b"));
        QCOMPARE(QDir(notes()).entryList(QDir::Files), QStringList());
    }
    QCOMPARE(readFile(dir() + "/a.mp3"), QByteArray("c"));
}

void NameJournalTest::emptyFileOfARenameThatNeverCame_data()
{
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("killed before the rename") << false << QStringList{"a.mp3"};
    // The rename went through, and the file renamed is empty itself: the user's.
    QTest::newRow("killed after the rename") << true << QStringList{"c.mp3"};
}

void NameJournalTest::emptyFileOfARenameThatNeverCame()
{
    QFETCH(bool, renamed);
    QFETCH(QStringList, left);
    QVERIFY(writeFile(dir() + "/a.mp3", renamed ? QByteArray() : QByteArray("audio")));
    leaveNote(notes(), NameJournal::Kind::Reservation, {moveOf(dir(), "a.mp3", "c.mp3")});
    QVERIFY(writeFile(dir() + "/c.mp3", {}));
    if (renamed)
        QVERIFY(::rename(bytesOf(dir() + "/a.mp3").constData(), bytesOf(dir() + "/c.mp3").constData()) == 0);

    QCOMPARE(finishInterruptedRenames(notes()), QStringList());
    QCOMPARE(names(), left);
    QCOMPARE(QDir(notes()).entryList(QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(NameJournalTest)
#include "name_journal_test.moc"
