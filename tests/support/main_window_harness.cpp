#include "support/main_window_harness.h"

#include "app/settings_store.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTreeWidget>

MainWindowHarness::MainWindowHarness()
{
    options.executableFolder = QStringLiteral(VARDEL_BIN_DIR);
    options.workArea = [] { return std::optional<QRect>(QRect(0, 0, 1280, 1024)); };
    options.endProcess = [this] { ++processEnds; };
    options.runModal = [this](QDialog& dialog) {
        if (dialogAnswers.isEmpty()) {
            QTest::qFail(qPrintable(QStringLiteral("unexpected dialog ") + dialog.objectName()), __FILE__, __LINE__);
            return int(QDialog::Rejected);
        }
        return dialogAnswers.takeFirst()(dialog);
    };
}

MainWindowHarness::~MainWindowHarness()
{
    if (window) {
        window->hide();
        window.reset();
    }
}

void MainWindowHarness::seedLanguage(const QString& code) { Save_Setting(QStringLiteral("UserDef"), QStringLiteral("Language"), code); }

std::unique_ptr<frmMain>& MainWindowHarness::start(const QString& commandLine)
{
    window = startVardel(commandLine, fake.platform, options);
    return window;
}

void MainWindowHarness::startOn(const QString& folder, const QString& sortCode)
{
    seedLanguage();
    Save_Setting(QStringLiteral("UserDef"), QStringLiteral("Path"), folder);
    Save_Setting(QStringLiteral("UserDef"), QStringLiteral("swOrd"), sortCode);
    QVERIFY(start());
}

void MainWindowHarness::close()
{
    if (window)
        window->close();
}

QStringList MainWindowHarness::rows() const
{
    QStringList names;
    for (int i = 0; i < window->ListInput->topLevelItemCount(); ++i)
        names.append(window->ListInput->topLevelItem(i)->text(0));
    return names;
}

QStringList MainWindowHarness::checkedRows() const
{
    QStringList names;
    for (int i = 0; i < window->ListInput->topLevelItemCount(); ++i)
        if (window->ListInput->topLevelItem(i)->checkState(0) == Qt::Checked)
            names.append(window->ListInput->topLevelItem(i)->text(0));
    return names;
}

void MainWindowHarness::clickRow(int index)
{
    QTreeWidget* list = window->ListInput;
    QTreeWidgetItem* item = list->topLevelItem(index);
    QVERIFY(item);
    const QRect r = list->visualItemRect(item);
    // Clicks right of the check box, on the name.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 60, r.center().y()));
}

void MainWindowHarness::makeFiles(const QString& folder, const QStringList& names, const QByteArray& content)
{
    QDir().mkpath(folder);
    for (const QString& name : names) {
        QFile f(QDir(folder).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
}
