/*
 * Checks that the button texts Qt supplies change with the program's language: first by calling
 * followQtLanguage directly, then through a program start and the F12 key. The first test ends in
 * English again, because installed translations hold for the whole process and not for one widget.
 */
#include "app/ui/qt_language.h"
#include "support/main_window_harness.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

// Qt's own texts follow the program's language.
class QtLanguageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buttonsFollowTheLanguage();
    void languageChosenAtStartAndWithF12();

private:
    static QString cancelButtonText()
    {
        // The box is built anew on each call, so its labels are looked up in the language in force
        // at that moment.
        QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::No);
        QString texts = buttons.button(QDialogButtonBox::Cancel)->text() + "|" + buttons.button(QDialogButtonBox::No)->text();
        return texts.remove('&');
    }
};

void QtLanguageTest::buttonsFollowTheLanguage()
{
    QCOMPARE(cancelButtonText(), QString("Cancel|No"));
    QVERIFY(followQtLanguage("IT"));
    QCOMPARE(cancelButtonText(), QString("Annulla|No"));
    // Choosing Italian again does not stack a second set of texts.
    QVERIFY(followQtLanguage("IT"));
    QCOMPARE(cancelButtonText(), QString("Annulla|No"));
    QVERIFY(followQtLanguage("EN"));
    QCOMPARE(cancelButtonText(), QString("Cancel|No"));
}

void QtLanguageTest::languageChosenAtStartAndWithF12()
{
    MainWindowHarness h;
    const QString music = h.env.scratch() + "/music";
    MainWindowHarness::makeFiles(music, {"a.mp3"});
    h.seedLanguage("IT");
    h.options.executableFolder = QStringLiteral(VARDEL_BIN_DIR);
    QVERIFY(h.start(music + "/a.mp3"));
    // Looking the text up in Qt's own context shows the effect of the start without opening a
    // dialog.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Annulla"));

    // F12 opens the language choice; English is chosen.
    h.dialogAnswers.append([](QDialog&) { return int(QDialog::Rejected); });
    QTest::keyClick(h.window.get(), Qt::Key_F12);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancel"));
}

QTEST_MAIN(QtLanguageTest)
#include "qt_language_test.moc"
