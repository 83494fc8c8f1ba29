/*
 * Checks how a message text is found by section and number, first on bytes held in memory, then
 * through the program state and a file on disk. Each table row is parsed and asked for a single
 * message. The last test writes a real file and switches the section, to show that Get_Message
 * follows both.
 */
#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "support/test_environment.h"

#include <QFile>
#include <QTest>

class MessageCatalogueTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lookup_data();
    void lookup();
    void getMessageFollowsLanguageAndFile();
};

void MessageCatalogueTest::lookup_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<QString>("expected");

    const QByteArray it = "[msgIT]\n50=Dimensione\n";
    QTest::newRow("no file") << QByteArray() << "msgIT" << 50 << "Size" << "Size";
    QTest::newRow("no section") << it << "msgEN" << 50 << "Size" << "Size";
    // The section exists but holds only 50, so 51 gets the caller's text.
    QTest::newRow("no key falls back per number") << it << "msgIT" << 51 << "Date" << "Date";
    QTest::newRow("found") << it << "msgIT" << 50 << "Size" << "Dimensione";
    QTest::newRow("section and key ignore case")
        << QByteArray("[MSGit]\n50=Dimensione\n") << "msgIT" << 50 << "Size" << "Dimensione";
    QTest::newRow("blanks and tabs trimmed")
        << QByteArray("[msgEN]\n 50 =  \tSize  \n") << "msgEN" << 50 << "x" << "Size";
    // Blanks are trimmed outside the quotes only, so the text keeps its two leading and one
    // trailing blank.
    QTest::newRow("double quotes removed")
        << QByteArray("[msgEN]\n50=\"  Size \"\n") << "msgEN" << 50 << "x" << "  Size ";
    QTest::newRow("single quotes removed")
        << QByteArray("[msgEN]\n50='Size'\n") << "msgEN" << 50 << "x" << "Size";
    QTest::newRow("unmatched quote kept")
        << QByteArray("[msgEN]\n50=\"Size'\n") << "msgEN" << 50 << "x" << "\"Size'";
    QTest::newRow("comment line ignored")
        << QByteArray("[msgEN]\n;50=Commented\n50=Real\n") << "msgEN" << 50 << "x" << "Real";
    QTest::newRow("first entry wins")
        << QByteArray("[msgEN]\n50=First\n50=Second\n") << "msgEN" << 50 << "x" << "First";
    // Asking for the second entry shows that the lines are split and that no carriage return stays
    // on the value.
    QTest::newRow("CR LF lines")
        << QByteArray("[msgEN]\r\n50=Size\r\n51=Date\r\n") << "msgEN" << 51 << "x" << "Date";
    QTest::newRow("other section's key not seen")
        << QByteArray("[msgEN]\n50=Size\n[msgIT]\n") << "msgIT" << 50 << "Taglia" << "Taglia";
    QTest::newRow("default loses trailing blanks only")
        << QByteArray() << "msgEN" << 1020 << " already exists ...  " << " already exists ...";
    // A stored text of 320 characters comes back as 299; the next row holds the default to the
    // same limit.
    QTest::newRow("value cut to 299")
        << (QByteArray("[msgEN]\n50=") + QByteArray(320, 'x') + "\n") << "msgEN" << 50 << "x"
        << QString(299, u'x');
    QTest::newRow("default cut to 299") << QByteArray() << "msgEN" << 50 << QString(320, u'y')
                                        << QString(299, u'y');
    QTest::newRow("utf-8 text") << QByteArray("[msgIT]\n999=Caricamento …\n") << "msgIT" << 999
                                << "Loading list ..." << QStringLiteral("Caricamento …");
}

void MessageCatalogueTest::lookup()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(int, number);
    QFETCH(QString, defaultText);
    QFETCH(QString, expected);
    QCOMPARE(lookupMessage(MessageCatalogue::parse(file), section, number, defaultText), expected);
}

void MessageCatalogueTest::getMessageFollowsLanguageAndFile()
{
    TestEnvironment env;
    ProgramState& st = programState();
    st.MessageFile = env.scratch() + "/PRMSG";
    st.MessageSection = messageSectionFor("IT");
    QCOMPARE(st.MessageSection, QString("msgIT"));
    QCOMPARE(Get_Message(50, "Size"), QString("Size")); // no file yet

    QFile f(st.MessageFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[msgIT]\n50=Dimensione\n[msgEN]\n50=Size!\n");
    // Closing flushes the buffered text to disk; without it the next lookup could still find an
    // empty file.
    f.close();
    // The same call gave the default a moment ago, so a missing file must not be remembered.
    QCOMPARE(Get_Message(50, "Size"), QString("Dimensione"));
    st.MessageSection = messageSectionFor("EN");
    QCOMPARE(Get_Message(50, "Size"), QString("Size!"));
    // Two characters of the language go into the section name: ENGLISH is cut to EN, and E is
    // padded with a blank.
    QCOMPARE(messageSectionFor("ENGLISH"), QString("msgEN"));
    QCOMPARE(messageSectionFor("E"), QString("msgE "));
}

QTEST_GUILESS_MAIN(MessageCatalogueTest)
#include "message_catalogue_test.moc"
