#pragma once

#include "edit/edit_plan.h"

#include <QAbstractTableModel>
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

// A run's plan as a table: each file, its new name, each field it changes (old → new)
// and whatever keeps a step from being done.
class PlanTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { FileColumn, NameColumn, ChangesColumn, NoteColumn, ColumnCount };
    explicit PlanTableModel(const RunPlan& plan, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The texts of a row, as shown: what the table and its tests read.
    static QString changesText(const PlannedFile& file, const QString& between);
    static QString noteText(const PlannedFile& file);

private:
    const RunPlan& plan_;
};

// frmPlanPreview: the plan of a Save All or a numbering, shown before anything is
// written. Apply runs exactly that plan; Cancel writes nothing.
class frmPlanPreview : public QDialog {
    Q_OBJECT
public:
    frmPlanPreview(const RunPlan& plan, QWidget* parent = nullptr);

    QLabel* LabPlan;
    QTableView* GridPlan;
    QCheckBox* chkPreview;
    QPushButton *cmdApply, *CmdCancel;

    void accept() override;

private:
    PlanTableModel model_;
};
