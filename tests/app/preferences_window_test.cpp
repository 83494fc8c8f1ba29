/*
 * Works the preferences window through its widgets and checks what reaches the settings. One test
 * presses OK, reads the choices back with the load functions, then opens a second window and
 * cancels it. The other types replacement characters and watches whether OK can be pressed. Each
 * test function makes its own environment first, so that it starts from the defaults.
 */
#include "app/ui/preferences_window.h"
#include "edit/portable_name.h"
#include "edit/run_settings.h"
#include "support/test_environment.h"
#include "tags/write_policy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class PreferencesWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The window shows the stored choices (the defaults on a fresh account) and stores
    // what OK is pressed on; Cancel stores nothing.
    void showsAndStoresTheChoices()
    {
        TestEnvironment env;
        {
            frmPreferences window;
            // The enum value serves as the list index, so the entries must stand in the enum's
            // order: AsFile 0, then 1 and 2.
            QCOMPARE(window.cboId3v2->currentIndex(), int(WritePolicy::Id3v2::AsFile));
            QCOMPARE(window.cboId3v1->currentIndex(), int(WritePolicy::Id3v1::AsFile));
            QVERIFY(!window.chkKeepDate->isChecked());
            QVERIFY(window.chkPreview->isChecked());
            QVERIFY(!window.chkPortable->isChecked());
            // The replacement can be typed only once portable names are switched on.
            QVERIFY(!window.txtPortableChar->isEnabled());

            // Every choice is moved off its default, so a value that was not stored shows up
            // below.
            window.cboId3v2->setCurrentIndex(int(WritePolicy::Id3v2::Always24));
            window.cboId3v1->setCurrentIndex(int(WritePolicy::Id3v1::Never));
            window.chkKeepDate->setChecked(true);
            window.chkPreview->setChecked(false);
            window.chkPortable->setChecked(true);
            window.txtPortableChar->setText(QStringLiteral("-"));
            window.buttons->button(QDialogButtonBox::Ok)->click();
        }
        // The first window is gone by now, so these values can only come from what it stored.
        const WritePolicy policy = loadWritePolicy();
        QCOMPARE(policy.id3v2, WritePolicy::Id3v2::Always24);
        QCOMPARE(policy.id3v1, WritePolicy::Id3v1::Never);
        QVERIFY(policy.keepModificationTime);
        QVERIFY(!previewBeforeApplying());
        QVERIFY(loadPortableNames().on);
        QCOMPARE(loadPortableNames().replacement, QChar(u'-'));

        frmPreferences again;
        QCOMPARE(again.cboId3v2->currentIndex(), int(WritePolicy::Id3v2::Always24));
        QVERIFY(again.chkPortable->isChecked());
        // The stored value is false, so ticking the box makes a difference that a storing Cancel
        // would reveal.
        again.chkPreview->setChecked(true);
        again.buttons->button(QDialogButtonBox::Cancel)->click();
        QVERIFY(!previewBeforeApplying());
    }

    // A replacement that a name cannot hold on those systems is not taken.
    void unusableReplacementIsRefused_data()
    {
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("underscore") << "_" << true;
        QTest::newRow("colon") << ":" << false;
        QTest::newRow("slash") << "/" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("empty") << "" << false;
    }
    void unusableReplacementIsRefused()
    {
        QFETCH(QString, replacement);
        QFETCH(bool, accepted);
        TestEnvironment env;
        frmPreferences window;
        window.chkPortable->setChecked(true);
        window.txtPortableChar->setText(replacement);
        QCOMPARE(window.buttons->button(QDialogButtonBox::Ok)->isEnabled(), accepted);
        // With portable names off the replacement is not used, so even ":" or an empty box must
        // not block OK.
        window.chkPortable->setChecked(false);
        QVERIFY(window.buttons->button(QDialogButtonBox::Ok)->isEnabled());
    }
};

QTEST_MAIN(PreferencesWindowTest)
#include "preferences_window_test.moc"
