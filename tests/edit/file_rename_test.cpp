/*
 * Runs renameToBaseName and Rename_File on real files in a scratch folder, and checks how tag
 * error texts are put into the user's language. A rename test makes its files, passes a file
 * operations object and often a callback that answers the question about an existing target, and
 * then looks at the step's result and at what is left on disk. The callbacks also record that they
 * were called, so a test can tell a refusal from an answer. Where a target is really replaced, a
 * folder in the scratch area takes the place of the desktop's trash.
 */
#include "common/program_state.h"
#include "edit/edit_messages.h"
#include "edit/file_rename.h"
#include "platform/qt/qt_file_operations.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Opening write-only empties a file that is already there. The destructor closes the file on
// return, so the bytes are there for whoever reads the path next.
bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
// A file that cannot be opened gives "<missing>" instead of empty bytes, so a failed comparison
// tells a lost file from an emptied one.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
// The desktop's trash as a folder of the test.
class FolderTrash : public QtFileOperations {
public:
    explicit FolderTrash(const QString& folder) : folder_(folder) { QDir().mkpath(folder); }
    // Only the last part of the path is kept: scratch/b.mp3 ends up as trash/b.mp3, where the test
    // can read it back. The inherited rename does the move and its outcome is passed on.
    Outcome moveToTrash(const QString& path) override
    {
        return rename(path, QDir(folder_).filePath(QFileInfo(path).fileName()));
    }

private:
    QString folder_;
};
} // namespace

class FileRenameTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and again before each data row, so no row sees the files of
    // another. The new environment is built before the assignment destroys the old one.
    void init() { env_ = std::make_unique<TestEnvironment>(); }
    void namesThatNeverRename_data();
    void namesThatNeverRename();
    void renames();
    void anExistingTargetIsAskedFor();
    void aMissingSourceIsReportedWithItsReason();
    void tagReasonsInWords();
    void aHardLinkOfTheSameFileIsNoNewName();
    void onlyAFileIsEverReplaced_data();
    void onlyAFileIsEverReplaced();

private:
    std::unique_ptr<TestEnvironment> env_;
    // Needs env_, which init sets. QTest calls a _data function before init, so the rows hold bare
    // names and never a path made here.
    QString path(const QString& name) const { return QDir(env_->scratch()).filePath(name); }
};

void FileRenameTest::namesThatNeverRename_data()
{
    QTest::addColumn<QString>("base");
    // The enum travels as an int, which QTest can store and print without a registered type.
    QTest::addColumn<int>("problem");
    QTest::newRow("slash") << "../../escape" << int(FileNameProblem::Slash);
    QTest::newRow("slash inside") << "AC/DC - Song" << int(FileNameProblem::Slash);
    // The zero character is added as a QChar, because a plain string literal would end at it.
    QTest::newRow("nul") << QString("a") + QChar(0) + "b" << int(FileNameProblem::Nul);
    QTest::newRow("empty") << "" << int(FileNameProblem::Empty);
    QTest::newRow("blanks") << "   " << int(FileNameProblem::Empty);
    QTest::newRow("dot") << "." << int(FileNameProblem::DotName);
    QTest::newRow("dot dot") << ".." << int(FileNameProblem::DotName);
    // 252 bytes and the 4 of ".mp3" make 256, one more than a name may have.
    QTest::newRow("252 bytes and .mp3") << QString(252, u'x') << int(FileNameProblem::TooLong);
    // Each of these characters takes 2 bytes in UTF-8: 126 of them are 252 bytes, and with ".mp3"
    // 256, though the name has only 130 characters.
    QTest::newRow("multi-byte over 255") << QString(126, QChar(0x00e9)) << int(FileNameProblem::TooLong);
}

void FileRenameTest::namesThatNeverRename()
{
    QFETCH(QString, base);
    QFETCH(int, problem);
    const QString file = path("old.mp3");
    QVERIFY(write(file, "audio"));
    // Hidden entries are listed too, so a leftover temporary file with a leading dot would also
    // show up in the comparison at the end.
    const QStringList before = QDir(env_->scratch()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QtFileOperations files;
    bool asked = false;
    // The callback notes the call and says yes in one expression. A bad name must be refused
    // before any question, so it may not run.
    const RenameStep step = renameToBaseName(file, base, files, [&](const QString&) { return asked = true; });
    QCOMPARE(int(step.result), int(RenameStep::Result::Refused));
    QCOMPARE(int(baseNameProblem(file, base)), problem);
    QVERIFY(!asked);
    QVERIFY(step.message.contains(fileNameProblemText(FileNameProblem(problem))));
    QCOMPARE(read(file), QByteArray("audio"));
    QCOMPARE(QDir(env_->scratch()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    // 251 bytes and ".mp3" is the longest name that still renames.
    QVERIFY(renameToBaseName(file, QString(251, u'y'), files, {}).done());
}

void FileRenameTest::renames()
{
    QtFileOperations files;
    const QString file = path("song.MP3");
    QVERIFY(write(file, "one"));
    QString target;
    QVERIFY(renameToBaseName(file, "Band - Song", files, {}, &target).done());
    // Only the base name is replaced; the extension keeps its capitals.
    QCOMPARE(target, path("Band - Song.MP3"));
    QCOMPARE(read(target), QByteArray("one"));
    QVERIFY(!File_Exists(file));
    // A change of letter case alone asks nothing.
    QVERIFY(renameToBaseName(target, "band - song", files, {}, &target).done());
    // The folder listing gives the spelling on disk. Asking whether the file exists would not do,
    // as a file system that ignores case would say yes to the old spelling as well.
    QCOMPARE(QDir(env_->scratch()).entryList(QDir::Files), QStringList{"band - song.MP3"});
}

void FileRenameTest::anExistingTargetIsAskedFor()
{
    QtFileOperations files;
    const QString a = path("a.mp3");
    const QString b = path("b.mp3");
    QVERIFY(write(a, "A"));
    QVERIFY(write(b, "B"));
    QStringList asked;
    const RenameStep no = renameToBaseName(a, "b", files, [&](const QString& t) {
        asked << t;
        return false;
    });
    QCOMPARE(int(no.result), int(RenameStep::Result::Declined));
    // One entry with the full target path: the question is put once, and for the file that would
    // be replaced.
    QCOMPARE(asked, QStringList{b});
    QCOMPARE(read(a), QByteArray("A"));
    QCOMPARE(read(b), QByteArray("B"));
    // With no one to ask, the rename is refused with a reason.
    const RenameStep unasked = renameToBaseName(a, "b", files, {});
    QCOMPARE(int(unasked.result), int(RenameStep::Result::Failed));
    QVERIFY(unasked.message.contains("File exists"));
    QCOMPARE(read(b), QByteArray("B"));

    // Yes: the file that had the name goes to the trash, never silently away.
    FolderTrash trash(path("trash"));
    // The same rename as before, now with a yes. The old b.mp3 has to leave the name before a.mp3
    // can take it, and the checks below find both contents, each in its place.
    QVERIFY(renameToBaseName(a, "b", trash, [](const QString&) { return true; }).done());
    QCOMPARE(read(b), QByteArray("A"));
    QVERIFY(!File_Exists(a));
    QCOMPARE(read(path("trash/b.mp3")), QByteArray("B"));
}

void FileRenameTest::onlyAFileIsEverReplaced_data()
{
    // The kind picks what the test creates under the target name, and the reason is a piece of the
    // message expected. A link is judged by what it leads to: a folder counts as a folder, nothing
    // at all as something other than a file.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << "folder" << "A folder has this name";
    QTest::newRow("link to a folder") << "link to folder" << "A folder has this name";
    QTest::newRow("link to nothing") << "dangling link" << "other than a file";
    QTest::newRow("pipe") << "pipe" << "other than a file";
}

// A yes to "Replace?" replaces a file; a folder (the whole of it would go to the trash)
// or anything else at the name is refused with the reason, and nobody is asked.
void FileRenameTest::onlyAFileIsEverReplaced()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString a = path("a.mp3");
    const QString b = path("b.mp3");
    QVERIFY(write(a, "A"));
    const QByteArray bName = QFile::encodeName(b);
    // The link targets are relative and resolve from the folder that holds the link, so "real" is
    // the folder made next to b.mp3 and "nowhere" does not exist.
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(b + "/inside"));
    else if (kind == QLatin1String("link to folder"))
        QVERIFY(QDir().mkpath(path("real")) && ::symlink("real", bName.constData()) == 0);
    else if (kind == QLatin1String("dangling link"))
        QVERIFY(::symlink("nowhere", bName.constData()) == 0);
    else
        QVERIFY(::mkfifo(bName.constData(), 0600) == 0);
    FolderTrash trash(path("trash"));
    int asked = 0;
    // Counts the calls and would answer yes, so a wrong question would show both in the count and
    // in a moved file.
    const RenameStep step = Rename_File(a, b, trash, [&asked](const QString&) { return ++asked > 0; });
    QCOMPARE(int(step.result), int(RenameStep::Result::Refused));
    QVERIFY2(step.message.contains(reason), qPrintable(step.message));
    QCOMPARE(asked, 0);
    QCOMPARE(read(a), QByteArray("A"));
    // A dangling link does not exist for QFileInfo, which follows links, so the link itself is
    // asked for first. The target is not read, since opening a pipe without a writer would block.
    QVERIFY(QFileInfo(b).isSymLink() || QFileInfo(b).exists());
    QVERIFY(QDir(path("trash")).isEmpty());
}

void FileRenameTest::aMissingSourceIsReportedWithItsReason()
{
    QtFileOperations files;
    const RenameStep step = Rename_File(path("gone.mp3"), path("new.mp3"), files, {});
    QCOMPARE(int(step.result), int(RenameStep::Result::Failed));
    QVERIFY(step.message.contains("gone.mp3"));
    QVERIFY(step.message.contains("No such file"));
    QVERIFY(!File_Exists(path("new.mp3")));
    // The scratch folder is there, yet the answer is no: File_Exists counts files and not folders.
    QVERIFY(!File_Exists(env_->scratch()));
}

void FileRenameTest::tagReasonsInWords()
{
    // The state is shared, and tagErrorInWords gets nothing but the text, so the message file and
    // section have to be set before the first call.
    ProgramState& st = programState();
    st.MessageFile = QStringLiteral(VARDEL_SOURCE_DIR "/resources/PRMSG");
    st.MessageSection = QStringLiteral("msgIT");
    QCOMPARE(tagErrorInWords("The file is read-only."), QStringLiteral("Il file è di sola lettura."));
    QCOMPARE(tagErrorInWords("Frame APIC is damaged."), QStringLiteral("Il frame APIC è danneggiato."));
    // Only the part before the colon is translated; the system's reason behind it stays as it
    // came.
    QCOMPARE(tagErrorInWords("Cannot create a file in the folder: Permission denied"),
             QStringLiteral("Impossibile creare un file nella cartella: Permission denied"));
    // The system's own text passes as it is.
    QCOMPARE(tagErrorInWords("No space left on device"), QStringLiteral("No space left on device"));
    // Changing the section is enough to switch the language for the next call.
    st.MessageSection = QStringLiteral("msgEN");
    QCOMPARE(tagErrorInWords("Frame APIC is damaged."), QStringLiteral("Frame APIC is damaged."));
}

// Two hard links of one file: a rename from one name to the other does nothing, so it is
// told as a failure and both names stay.
void FileRenameTest::aHardLinkOfTheSameFileIsNoNewName()
{
    QVERIFY(write(path("a.mp3"), "audio"));
    QCOMPARE(::link(QFile::encodeName(path("a.mp3")).constData(), QFile::encodeName(path("b.mp3")).constData()), 0);
    QtFileOperations files;
    bool asked = false;
    const RenameStep step = Rename_File(path("a.mp3"), path("b.mp3"), files, [&](const QString&) { return asked = true; });
    QVERIFY(!step.done());
    QVERIFY(!asked);
    QVERIFY2(step.reason.contains("hard link"), qPrintable(step.reason));
    // The inner parentheses keep the macro from splitting the list at its comma.
    QCOMPARE(QDir(env_->scratch()).entryList(QDir::Files, QDir::Name), (QStringList{"a.mp3", "b.mp3"}));
}

QTEST_GUILESS_MAIN(FileRenameTest)
#include "file_rename_test.moc"
