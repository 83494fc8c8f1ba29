/*
 * Turns a run's plan into a table the user can read before agreeing to it. The model keeps no
 * texts of its own: the view asks it for each cell, and it works the answer out from the plan's
 * row of the same index. The dialog owns the model, while both only refer to the caller's plan,
 * which must outlive them and keep its files while they are shown. The plan itself is never
 * changed here; the dialog's result tells the caller whether to apply it.
 */
#include "edit/ui/plan_preview.h"

#include "edit/frame_texts.h"
#include "edit/picture_edits.h"

#include "common/message_catalogue.h"
#include "common/ui/interface_texts.h"
#include "browse/path_split.h"
#include "platform/native_path.h"

#include <QBrush>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// An empty value is shown as a dash, so a title set where none was reads "– → Song" after the
// field's name instead of leaving a gap.
QString shownValue(const QString& v) { return v.isEmpty() ? QStringLiteral("\u2013") : shownPath(v); }

} // namespace

PlanTableModel::PlanTableModel(const RunPlan& plan, QObject* parent) : QAbstractTableModel(parent), plan_(plan) {}

// Cells have no children in a table, so a valid parent gets 0 rows and 0 columns.
int PlanTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(plan_.files.size()); }
int PlanTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

// Lists fields first, then pictures, frames and the removal of whole tags, joined with `between`.
// A file the run leaves alone gives an empty text even if changes are recorded for it.
QString PlanTableModel::changesText(const PlannedFile& f, const QString& between)
{
    if (f.leftAlone)
        return {};
    QStringList parts;
    for (const FieldChange& c : f.changes)
        parts << fieldName(c.field) + QStringLiteral(": ") + shownValue(c.before) + QStringLiteral(" \u2192 ")
                + shownValue(c.after);
    for (const PictureEdit& e : f.pictures)
        parts << pictureEditText(e);
    for (const FrameChange& c : f.frames)
        parts << frameChangeText(c);
    if (f.removesTags)
        parts << wholeTagRemovedText();
    return parts.join(between);
}

// One note per file, the weightiest first: a problem hides the question about replacing, and
// either hides the remark that nothing changes.
QString PlanTableModel::noteText(const PlannedFile& f)
{
    if (!f.problem.isEmpty())
        return f.problem;
    if (f.replacesOther)
        return Get_Message(20829, QStringLiteral("A file of this name exists: you will be asked before it is replaced."));
    if (!f.changesAnything())
        return Get_Message(20828, QStringLiteral("Nothing changes."));
    return {};
}

QVariant PlanTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= plan_.files.size())
        return {};
    const PlannedFile& f = plan_.files.at(index.row());
    // The tooltip gives what a narrow cell cannot: the full path instead of the bare name, and one
    // change per line instead of a row parted by semicolons.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        const bool tip = role == Qt::ToolTipRole;
        switch (index.column()) {
        case FileColumn: return tip ? shownPath(f.file.path) : shownPath(Split_Name(f.file.path));
        case NameColumn: return f.renames() ? shownPath(Split_Name(f.newPath)) : QString();
        case ChangesColumn: return changesText(f, tip ? QStringLiteral("\n") : QStringLiteral("; "));
        case NoteColumn: return noteText(f);
        }
    } else if (role == Qt::ForegroundRole) {
        // The column is not looked at, so the whole row takes the colour. Red is tested first: a
        // file with a problem is red even when nothing in it changes, and grey is left for files
        // that simply stay as they are.
        if (!f.problem.isEmpty() || f.replacesOther)
            return QBrush(QColor(0xa0, 0x10, 0x10));
        if (!f.changesAnything())
            return QBrush(Qt::gray);
    }
    return {};
}

QVariant PlanTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and other roles, such as alignment, keep Qt's own answers.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case FileColumn: return Get_Message(20821, QStringLiteral("File"));
    case NameColumn: return Get_Message(20822, QStringLiteral("New name"));
    case ChangesColumn: return Get_Message(20823, QStringLiteral("Changes"));
    case NoteColumn: return Get_Message(20824, QStringLiteral("Note"));
    }
    return {};
}

frmPlanPreview::frmPlanPreview(const RunPlan& plan, QWidget* parent) : QDialog(parent), model_(plan)
{
    setObjectName(QStringLiteral("frmPlanPreview"));
    setModal(true);
    resize(860, 460);

    LabPlan = new QLabel(this);
    LabPlan->setObjectName(QStringLiteral("LabPlan"));
    LabPlan->setWordWrap(true);
    // The first arg fills %1 and the second %2, so 3 changing files among 12 read "3 of 12 files
    // change."
    LabPlan->setText(Get_Message(20827, QStringLiteral("%1 of %2 files change."))
                         .arg(plan.changingCount())
                         .arg(plan.files.size())
                     + u' ' + Get_Message(926, QStringLiteral("(one-time 'Undo' operation provided)")));

    GridPlan = new QTableView(this);
    GridPlan->setObjectName(QStringLiteral("GridPlan"));
    GridPlan->setModel(&model_);
    GridPlan->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridPlan->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridPlan->setWordWrap(false);
    GridPlan->verticalHeader()->hide();
    // The names share the room; a note, mostly empty, takes only what it needs.
    QHeaderView* header = GridPlan->horizontalHeader();
    // The last column is the note, which would otherwise take the spare width from the two name
    // columns.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(PlanTableModel::FileColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(PlanTableModel::NameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(PlanTableModel::NoteColumn, QHeaderView::ResizeToContents);
    // This column has no resize mode set, so it starts at this width and the user can drag it.
    GridPlan->setColumnWidth(PlanTableModel::ChangesColumn, 260);

    chkPreview = new QCheckBox(this);
    chkPreview->setObjectName(QStringLiteral("chkPreview"));
    chkPreview->setChecked(true);
    cmdApply = new QPushButton(this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdApply->setDefault(true);
    CmdCancel = new QPushButton(this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    // With nothing to change, only Cancel or closing the window is left.
    cmdApply->setEnabled(plan.changingCount() > 0);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkPreview);
    buttons->addStretch();
    buttons->addWidget(cmdApply);
    buttons->addWidget(CmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabPlan);
    layout->addWidget(GridPlan, 1);
    layout->addLayout(buttons);

    connect(cmdApply, &QPushButton::clicked, this, &frmPlanPreview::accept);
    connect(CmdCancel, &QPushButton::clicked, this, &frmPlanPreview::reject);
    // The check box and both buttons get no text above, so this comes after they exist and have
    // their object names.
    Apply_Texts(*this);
}

// The choice to skip later previews is stored only on Apply; cancelling with the box cleared
// changes no setting. A checked box stores nothing either.
void frmPlanPreview::accept()
{
    if (!chkPreview->isChecked())
        setPreviewBeforeApplying(false);
    QDialog::accept();
}
