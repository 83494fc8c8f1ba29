// With Italian chosen, the texts the program composes itself are Italian too: the help
// window's message for a missing page, the About box's library credit, the reasons in the
// lines of files a scan or an export could not take, and the Italian help page names the
// window's own words.
#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "app/ui/help_viewer.h"
#include "browse/folder_scan.h"
#include "export/csv_export_run.h"
#include "export/csv_output_file.h"
#include "shell/about_texts.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextBrowser>
#include <QWidget>

#include <memory>

#include <sys/stat.h>

// Each test gets a new environment with the language set to Italian, then compares the composed
// text with the Italian wording.
class ItalianTextsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void helpPageMissing();
    void libraryCredit();
    void pipeNamedLikeMusicInScanAndExport();
    void italianHelpUsesTheWindowsWords_data();
    void italianHelpUsesTheWindowsWords();

private:
    std::unique_ptr<TestEnvironment> env_;
};

// Qt Test runs this before every test function and every data row, so a path or setting changed by
// one test is set up anew for the next.
void ItalianTextsTest::init()
{
    env_ = std::make_unique<TestEnvironment>();
    programState().LanguageCode = QStringLiteral("IT");
    programState().MessageFile = QStringLiteral(VARDEL_SOURCE_DIR "/resources/PRMSG");
    // The section comes from the same language code as above; the two must name one language, or
    // the texts would be looked up in another one's section.
    programState().MessageSection = messageSectionFor(QStringLiteral("IT"));
}

// Runs after a failed test too, so the environment is gone before init() makes the next.
void ItalianTextsTest::cleanup() { env_.reset(); }

void ItalianTextsTest::helpPageMissing()
{
    // Nothing creates this page in the scratch folder, so showContents() has to fall back to its
    // message.
    programState().HelpFile = env_->scratch() + "/Vardel_IT.html";
    QWidget owner;
    HelpViewer help(&owner);
    help.showContents();
    auto* browser = owner.findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"));
    QVERIFY(browser);
    QCOMPARE(browser->toPlainText(), "File della guida non trovato:\n" + programState().HelpFile);
}

void ItalianTextsTest::libraryCredit()
{
    const QString credit = tagLibraryCredit();
    // What stands between the two fixed ends is left open, so another TagLib release does not
    // break the test. The check for "%" catches a placeholder that was never filled in.
    QVERIFY2(credit.startsWith("Tag ID3 letti con TagLib "), qPrintable(credit));
    QVERIFY2(credit.endsWith(" (taglib.org)") && !credit.contains("%"), qPrintable(credit));
}

void ItalianTextsTest::pipeNamedLikeMusicInScanAndExport()
{
    const QString folder = env_->scratch() + "/music";
    QVERIFY(QDir().mkpath(folder));
    // A pipe matches *.mp3 by name but is no regular file. Opening one to read normally blocks
    // until a writer comes, so code that went by the name alone could hang here.
    QVERIFY(::mkfifo(QFile::encodeName(folder + "/pipe.mp3").constData(), 0644) == 0);
    const QString expected = folder + "/pipe.mp3: Non è un file normale.";

    QStringList scanned;
    ScanHooks hooks;
    hooks.unreadable = [&](const QString& path, const QString& reason) { scanned << path + ": " + reason; };
    colFiles scan;
    scan.LoadFiles(folder, QStringLiteral("*.mp3"), true, hooks);
    // Comparing the whole list also proves that the pipe is reported once and not twice.
    QCOMPARE(scanned, QStringList{expected});

    CsvOutputFile out;
    // The output lies beside the music folder, not in it, so the pipe is the folder's one entry.
    QVERIFY(out.open(env_->scratch() + "/out.csv", false));
    ExportRequest request;
    request.currentFolder = folder;
    request.captions = ExportCaptions::english();
    const ExportResult result = runCsvExport(out, request);
    QCOMPARE(result.unreadable, QStringList{expected});

    // The export's own file, when it cannot be one.
    CsvOutputFile pipe;
    // The same pipe is now the target: open() must refuse it and give the bare reason, without the
    // path in front.
    QVERIFY(!pipe.open(folder + "/pipe.mp3", false));
    QCOMPARE(pipe.error(), QString("Non è un file normale."));
}

void ItalianTextsTest::italianHelpUsesTheWindowsWords_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<int>("number");
    QTest::newRow("For All Files") << "For All Files" << 20605;
    QTest::newRow("Remove Tag") << "Remove Tag" << 20606;
}

void ItalianTextsTest::italianHelpUsesTheWindowsWords()
{
    QFETCH(QString, english);
    QFETCH(int, number);
    QFile page(QStringLiteral(VARDEL_SOURCE_DIR "/resources/Vardel_IT.html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    const QString italian = Get_Message(number, english);
    // Were the lookup to return the English text, the next two checks would contradict each other;
    // this one makes a missing translation the reported failure.
    QVERIFY(italian != english);
    QVERIFY2(!html.contains("<i>" + english + "</i>"), qPrintable(english));
    QVERIFY2(html.contains("<i>" + italian + "</i>"), qPrintable(italian));
}

QTEST_MAIN(ItalianTextsTest)
#include "italian_texts_test.moc"
