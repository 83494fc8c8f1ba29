/*
 * Checks that a base name is turned into one that Windows and Linux both accept, and that the
 * user's choice of replacement character is saved and read back. The rows pass through
 * portableBaseName with an underscore, while the setting is tried in a test environment of its
 * own.
 */
#include "edit/portable_name.h"
#include "support/test_environment.h"

#include <QTest>

class PortableNameTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void names_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("characters Windows refuses") << "What? \"Live\" <1999> a|b c:d e*f g\\h" << "What_ _Live_ _1999_ a_b c_d e_f g_h";
        QTest::newRow("control characters") << QStringLiteral("tab\there\nnew") << "tab_here_new";
        // Dots and blanks at the end are cut off, not replaced, even when they alternate.
        QTest::newRow("trailing dots and blanks") << "Song... . " << "Song";
        QTest::newRow("reserved name") << "CON" << "CON_";
        QTest::newRow("reserved in any case") << "nul" << "nul_";
        // The mark goes before the first dot, since com1.live_ would still begin with the reserved
        // com1.
        QTest::newRow("reserved with an extension") << "com1.live" << "com1_.live";
        QTest::newRow("reserved lookalike") << "Console" << "Console";
        QTest::newRow("LPT0 is no device") << "LPT0" << "LPT0";
        QTest::newRow("a slash, which Linux refuses too") << "AC/DC" << "AC_DC";
        QTest::newRow("unicode kept") << "Café – Été" << "Café – Été";
        // The result can be empty, so a caller has to expect that.
        QTest::newRow("nothing left") << "..." << "";
    }
    void names()
    {
        QFETCH(QString, base);
        QFETCH(QString, expected);
        QCOMPARE(portableBaseName(base, u'_'), expected);
    }

    void setting()
    {
        TestEnvironment env;
        QVERIFY(!loadPortableNames().on);
        QCOMPARE(loadPortableNames().replacement, QChar(u'_'));
        savePortableNames({true, u'-'});
        QVERIFY(loadPortableNames().on);
        QCOMPARE(loadPortableNames().replacement, QChar(u'-'));
        // A replacement that Windows refuses itself falls back.
        savePortableNames({true, u'?'});
        QCOMPARE(loadPortableNames().replacement, QChar(u'_'));
    }
};

QTEST_GUILESS_MAIN(PortableNameTest)
#include "portable_name_test.moc"
