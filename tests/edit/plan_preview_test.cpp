// The preview of a run's changes: long names are shown whole where the window has room.
#include "edit/edit_plan.h"
#include "edit/ui/plan_preview.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

// Shows a real window and measures its grid, so it needs QTEST_MAIN, which makes a QApplication
// when Qt Widgets is in use.
class PlanPreviewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theNamesTakeTheRoomNotAnEmptyNote()
    {
        RunPlan plan;
        PlannedFile f;
        f.file.path = QStringLiteral("/music/") + QString(60, u'a') + QStringLiteral(".mp3");
        f.newPath = QStringLiteral("/music/") + QString(60, u'b') + QStringLiteral(".mp3");
        plan.files = {f};
        frmPlanPreview preview(plan);
        // At 1500 pixels the window has room for both 60-letter names. In a narrower one the width
        // checks below could fail for plain lack of space.
        preview.resize(1500, 400);
        preview.show();
        QApplication::processEvents();
        auto* grid = preview.findChild<QTableView*>(QStringLiteral("GridPlan"));
        QVERIFY(grid);
        const QHeaderView* header = grid->horizontalHeader();
        const QFontMetrics metrics(grid->font());
        for (const int column : {int(PlanTableModel::FileColumn), int(PlanTableModel::NameColumn)}) {
            const QString shown = grid->model()->index(0, column).data().toString();
            QVERIFY(!shown.isEmpty());
            // Strictly wider than the bare text, because a cell also needs some margin before it
            // shows a name without cutting it.
            QVERIFY2(header->sectionSize(column) > metrics.horizontalAdvance(shown),
                     qPrintable(QStringLiteral("column %1 is %2 wide").arg(column).arg(header->sectionSize(column))));
        }
        const QString note = grid->model()->index(0, PlanTableModel::NoteColumn).data().toString();
        const QString caption = grid->model()->headerData(PlanTableModel::NoteColumn, Qt::Horizontal).toString();
        // The column may be as wide as its note or its caption, whichever is wider, plus 60
        // pixels. An empty note measures 0, so the caption then sets the bound.
        QVERIFY(header->sectionSize(PlanTableModel::NoteColumn)
                <= std::max(metrics.horizontalAdvance(note), header->fontMetrics().horizontalAdvance(caption)) + 60);
    }
};

QTEST_MAIN(PlanPreviewTest)
#include "plan_preview_test.moc"
