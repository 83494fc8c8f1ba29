#pragma once

#include "edit/name_parameters.h"

#include <QGroupBox>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;

// The file-name frame of the tag dialog (FraName): the two name options, "Create Tag
// from filename", the six parameter rows with their order, the separator and the
// advanced pattern. It keeps the rows' ticks and slots; what the choices mean for the
// name and the fields is the dialog's to work out.
class NameRulesBox : public QGroupBox {
    Q_OBJECT
public:
    explicit NameRulesBox(QWidget* parent);

    // The ticks and slots of the rows (values empty).
    NameRows rows() const;
    // Ticks and slots as stored; the rows move to their slots.
    void setRows(const NameRows& rows);

    // Row selection (1 genre … 6 title): the row is marked and the order bar stands at its
    // slot. Nothing happens before the rows are ready.
    void selectRow(int parameter);
    int selectedRow() const { return selected_; }
    // The row that starts selected: the topmost ticked row, or the genre row.
    int firstSelectedRow() const;
    void setRowsReady(bool ready) { rowsReady_ = ready; }
    // The rows, their ticks and labels, enabled or not (the order bar follows).
    void enableRows(bool enabled);
    void markSelectedRow();

    QRadioButton *OptStdName, *OptParName;
    QCheckBox *chkCreate, *chkAdv;
    std::array<QWidget*, NameParameterCount> Picture0{};
    std::array<QCheckBox*, NameParameterCount> chkPar{};
    std::array<QLabel*, NameParameterCount> labPar{};
    QScrollBar* VScroll1;
    QLabel *LabMove, *LabSep;
    QLineEdit *txtSep, *txtAdv;

Q_SIGNALS:
    // The user chose a row (click on its label or box, or the focus reached its box).
    void rowChosen(int parameter);
    // The selected row moved to another slot.
    void rowsMoved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveRow(int slot);
    void placeRows();

    std::array<int, NameParameterCount> slot_{1, 2, 3, 4, 5, 6};
    std::array<int, NameParameterCount> slotTop_{};
    int selected_ = 1;
    bool rowsReady_ = false;
    bool orderMovesEnabled_ = false;
};
