/*
 * Starts the main window on a fake platform and drives it through its list view and model as a
 * user would. The constructor prepares the start options, the seed calls write settings, and start
 * then builds the window from both, so settings have to be written first. The row helpers read and
 * click the live window and need a successful start before them.
 */
#include "support/main_window_harness.h"

#include "common/settings_store.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include "browse/ui/file_list_rows.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTreeView>

MainWindowHarness::MainWindowHarness()
{
    options.executableFolder = QStringLiteral(VARDEL_BIN_DIR);
    options.workArea = [] { return std::optional<QRect>(QRect(0, 0, 1280, 1024)); };
    // Only counts the request, so the test process itself lives on.
    options.endProcess = [this] { ++processEnds; };
    options.runModal = [this](QDialog& dialog) {
        if (dialogAnswers.isEmpty()) {
            // qFail records the failure but does not leave the function, so the dialog still needs
            // an answer.
            QTest::qFail(qPrintable(QStringLiteral("unexpected dialog ") + dialog.objectName()), __FILE__, __LINE__);
            return int(QDialog::Rejected);
        }
        return dialogAnswers.takeFirst()(dialog);
    };
}

MainWindowHarness::~MainWindowHarness()
{
    // Members go in reverse order, which would destroy dialogAnswers before the window while
    // runModal can still read it. Ending the window here avoids that.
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
    // Fails the test when no window came back.
    QVERIFY(start());
}

void MainWindowHarness::close()
{
    if (window)
        window->close();
}

QStringList MainWindowHarness::rows() const { return window->rows->names(); }

QStringList MainWindowHarness::checkedRows() const
{
    QStringList names;
    const QStringList all = window->rows->names();
    // Same order as the names, so one index serves both lists.
    const QList<bool> marks = window->rows->checkMarks();
    for (qsizetype i = 0; i < all.size(); ++i)
        if (marks.at(i))
            names.append(all.at(i));
    return names;
}

void MainWindowHarness::clickRow(int index)
{
    QTreeView* list = window->ListInput;
    const QModelIndex item = list->model()->index(index, 0);
    // The overload by name passes -1 for a name that is not listed. A failed QVERIFY leaves only
    // this helper; the calling test goes on.
    QVERIFY(item.isValid());
    // In viewport coordinates, which is why the click goes to the viewport and not to the view.
    const QRect r = list->visualRect(item);
    // Clicks right of the check box, on the name.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 60, r.center().y()));
}

void MainWindowHarness::checkRow(int index, bool checked)
{
    QAbstractItemModel* model = window->ListInput->model();
    const QModelIndex item = model->index(index, 0);
    QVERIFY(item.isValid());
    // setData does not consult the flags as the view does, so a row the user could not check has
    // to be caught here.
    QVERIFY(model->flags(item) & Qt::ItemIsUserCheckable);
    QVERIFY(model->setData(item, checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
}

QString MainWindowHarness::cellText(int index, int column) const
{
    const QAbstractItemModel* model = window->ListInput->model();
    return model->data(model->index(index, column), Qt::DisplayRole).toString();
}

QString MainWindowHarness::focusedRowText() const
{
    // The current index may lie in another column, while the name is in column 0.
    return window->ListInput->currentIndex().siblingAtColumn(0).data(Qt::DisplayRole).toString();
}

bool MainWindowHarness::focusedRowHighlighted() const
{
    const QModelIndex current = window->ListInput->currentIndex();
    // Qt keeps the current row and the selection apart, so a focused row need not be selected.
    return current.isValid() && window->ListInput->selectionModel()->isSelected(current);
}

void MainWindowHarness::makeFiles(const QString& folder, const QStringList& names, const QByteArray& content)
{
    QDir().mkpath(folder);
    for (const QString& name : names) {
        // Closed at the end of each pass, so the content is on disk before the next file. An
        // existing file is overwritten.
        QFile f(QDir(folder).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
}
