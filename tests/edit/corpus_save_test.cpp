/*
 * Runs the tag dialog on a scratch copy of each MP3 file in the corpus folder, presses Save and
 * compares the bytes before and after. The answers to the dialogs are queued first, because the
 * menu call opens the dialogs itself.
 */
#include "edit/ui/run_list.h"
#include "edit/ui/tag_run.h"
#include "support/main_window_harness.h"
#include "support/mp3_fixture.h"
#include "tags/read_tag.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace mp3fixture;

// Every real-world file of the corpus: the tag dialog opened and saved without an edit
// leaves the file exactly as it was.
class CorpusSaveTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The variable excuses only a missing folder: if the corpus is there the tests run, and if
        // it is missing without the variable they fail.
        if (!QDir(QStringLiteral(VARDEL_CORPUS_DIR)).exists() && qEnvironmentVariableIsSet("VARDEL_SKIP_CORPUS"))
            QSKIP("VARDEL_SKIP_CORPUS is set and the corpus is missing");
        QVERIFY2(QDir(QStringLiteral(VARDEL_CORPUS_DIR)).exists(), VARDEL_CORPUS_DIR);
    }

    void saveWithoutAnEditChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        const QStringList names = QDir(QStringLiteral(VARDEL_CORPUS_DIR)).entryList({"*.mp3"}, QDir::Files, QDir::Name);
        for (const QString& n : names)
            QTest::newRow(qPrintable(n)) << n;
    }
    void saveWithoutAnEditChangesNothing()
    {
        QFETCH(QString, name);
        MainWindowHarness h;
        const QString folder = h.env.scratch() + "/music";
        QVERIFY(QDir().mkpath(folder));
        const QString copy = folder + "/" + name;
        QVERIFY(QFile::copy(QStringLiteral(VARDEL_CORPUS_DIR) + "/" + name, copy));
        // The copy takes over the permissions of its source, and a read-only one could not be
        // saved.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray before = readFile(copy);
        h.startOn(folder);
        TagInfo info;
        // A tag that cannot be read is told first; the dialog then opens empty.
        if (!readTagValues(copy, info))
            h.fake.dialogs->answer(DialogService::Button::Ok, "Error reading Tag");
        h.dialogAnswers.append([](QDialog& d) {
            d.findChild<QPushButton*>("cmdSave")->click();
            return d.result();
        });
        PathRunList file({copy}, *h.window->runList);
        h.window->tagRun->mnuTag_Click(file);
        // An answer left over means the dialog never opened, in which case the file would be
        // unchanged for the wrong reason.
        QVERIFY(h.dialogAnswers.isEmpty());
        QVERIFY(h.fake.dialogs->allAnswered());
        QCOMPARE(readFile(copy), before);
    }
};

QTEST_MAIN(CorpusSaveTest)
#include "corpus_save_test.moc"
