/*
 * Builds the file-name frame and keeps the order of its six parameter rows. slot_ holds a slot
 * from 1 to 6 for each parameter, and placeRows turns these into positions on screen. A click or
 * focus on a row only emits rowChosen; the row becomes the selected one when selectRow is called.
 * After that, the order bar moves the selected row through moveRow, which emits rowsMoved.
 */
#include "edit/ui/name_rules_box.h"

#include "edit/ui/placed_widget.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

namespace {

constexpr int RowTop = 92;
constexpr int RowHeight = 24;

} // namespace

NameRulesBox::NameRulesBox(QWidget* parent) : QGroupBox(QStringLiteral(" File name "), parent)
{
    setObjectName(QStringLiteral("FraName"));
    OptStdName = placed(new QRadioButton(QStringLiteral("Unchanged filename")), "OptStdName", this, {10, 20, 290, 20});
    OptParName = placed(new QRadioButton(QStringLiteral("Create filenames from:")), "OptParName", this, {10, 42, 290, 20});
    chkCreate = placed(new QCheckBox(QStringLiteral("Create Tag from filename")), "chkCreate", this, {10, 64, 290, 20});
    chkCreate->setEnabled(false);
    // The order is that of the parameter numbers, 1 for genre to 6 for title. Arrays use the
    // number less one.
    const char* labels[NameParameterCount] = {" Genre  $G", " Year   $Y", " Artist $A", " Album  $B", " Track# $K", " Title  $T"};
    for (int i = 0; i < NameParameterCount; ++i) {
        const size_t s = size_t(i);
        const QByteArray row = "Picture0(" + QByteArray::number(i + 1) + ")";
        Picture0[s] = placed(new QWidget, row.constData(), this, {10, RowTop + i * RowHeight, 210, 22});
        const QByteArray check = "chkPar(" + QByteArray::number(i + 1) + ")";
        chkPar[s] = placed(new QCheckBox, check.constData(), Picture0[s], {2, 2, 18, 18});
        // The selection is shown through the background role, which Qt paints here only with auto
        // fill on.
        chkPar[s]->setAutoFillBackground(true);
        const QByteArray label = "labPar(" + QByteArray::number(i + 1) + ")";
        labPar[s] = placed(new QLabel(QString::fromLatin1(labels[i])), label.constData(), Picture0[s], {24, 2, 180, 18});
        // A label has no clicked signal, so eventFilter watches for the mouse press.
        labPar[s]->installEventFilter(this);
        chkPar[s]->installEventFilter(this);
        slotTop_[s] = RowTop + i * RowHeight;
        // clicked, unlike toggled, stays silent when setRows sets the ticks from code.
        connect(chkPar[s], &QCheckBox::clicked, this, [this, i] { Q_EMIT rowChosen(i + 1); });
    }
    // The bar spans the six rows: 6 * 24 - 2 = 142 pixels, from 92 to 234, where the last row (top
    // 212, height 22) ends.
    VScroll1 = placed(new QScrollBar(Qt::Vertical), "VScroll1", this, {226, RowTop, 18, 6 * RowHeight - 2});
    VScroll1->setRange(1, NameParameterCount);
    VScroll1->setPageStep(1);
    VScroll1->setValue(1);
    VScroll1->setEnabled(false);
    LabMove = placed(new QLabel(QStringLiteral("change order")), "LabMove", this, {248, RowTop, 60, 40});
    LabMove->setWordWrap(true);
    LabSep = placed(new QLabel(QStringLiteral("separated by")), "LabSep", this, {10, 242, 110, 20});
    txtSep = placed(new QLineEdit, "txtSep", this, {124, 240, 60, 22});
    chkAdv = placed(new QCheckBox(QStringLiteral("Advanced (Prefix, Suffix, substituting $A, $T ...)")), "chkAdv", this,
                    {10, 268, 296, 20});
    chkAdv->setEnabled(false);
    txtAdv = placed(new QLineEdit, "txtAdv", this, {10, 292, 290, 22});
    txtAdv->setEnabled(false);
    txtAdv->setMaxLength(32767);
    connect(VScroll1, &QScrollBar::valueChanged, this, &NameRulesBox::moveRow);
}

NameRows NameRulesBox::rows() const
{
    NameRows r;
    for (size_t i = 0; i < size_t(NameParameterCount); ++i)
        r.ticked[i] = chkPar[i]->isChecked();
    r.slot = slot_;
    return r;
}

void NameRulesBox::setRows(const NameRows& rows)
{
    // The slots must be 1 to 6, each used once, because placeRows uses them as indices. The order
    // bar is not moved here; selectRow does that.
    slot_ = rows.slot;
    for (size_t i = 0; i < size_t(NameParameterCount); ++i)
        chkPar[i]->setChecked(rows.ticked[i]);
    placeRows();
}

void NameRulesBox::placeRows()
{
    // A parameter on slot 3 goes to slotTop_[2], which is 92 + 2 * 24 = 140.
    for (size_t i = 0; i < size_t(NameParameterCount); ++i)
        Picture0[i]->move(10, slotTop_[size_t(slot_[i] - 1)]);
}

int NameRulesBox::firstSelectedRow() const
{
    int chosen = 1;
    for (int i = 2; i <= NameParameterCount; ++i)
        if (chkPar[size_t(i - 1)]->isChecked() && slot_[size_t(i - 1)] < slot_[size_t(chosen - 1)])
            chosen = i;
    return chosen;
}

void NameRulesBox::selectRow(int parameter)
{
    if (!rowsReady_)
        return;
    selected_ = parameter;
    // Setting the bar's value below emits valueChanged. With moves switched off, moveRow ignores
    // it; otherwise selecting a row could reorder the rows.
    orderMovesEnabled_ = false;
    for (size_t i = 0; i < size_t(NameParameterCount); ++i) {
        chkPar[i]->setBackgroundRole(QPalette::Button);
        labPar[i]->setFrameStyle(QFrame::NoFrame);
        labPar[i]->move(24, 2);
    }
    VScroll1->setValue(slot_[size_t(parameter - 1)]);
    chkAdv->setChecked(false);
    orderMovesEnabled_ = true;
    markSelectedRow();
}

void NameRulesBox::markSelectedRow()
{
    const size_t s = size_t(selected_ - 1);
    // A disabled row gets no mark, and the order bar is left as it is.
    if (!chkPar[s]->isEnabled())
        return;
    VScroll1->setEnabled(true);
    labPar[s]->setFrameStyle(QFrame::Box | QFrame::Plain);
    labPar[s]->move(23, 2);
    chkPar[s]->setBackgroundRole(QPalette::Light);
}

void NameRulesBox::enableRows(bool enabled)
{
    VScroll1->setEnabled(enabled);
    for (size_t i = 0; i < size_t(NameParameterCount); ++i) {
        chkPar[i]->setEnabled(enabled);
        labPar[i]->setEnabled(enabled);
        if (!enabled)
            chkPar[i]->setBackgroundRole(QPalette::Button);
    }
    // The highlight was taken off when the rows were disabled, so it is given back to the selected
    // row.
    if (enabled)
        chkPar[size_t(selected_ - 1)]->setBackgroundRole(QPalette::Light);
}

void NameRulesBox::moveRow(int slot)
{
    if (!orderMovesEnabled_)
        return;
    // The row on the new slot takes the selected row's old one.
    const size_t selected = size_t(selected_ - 1);
    // The two rows swap, and the rows between them stay. From {1,2,3,4,5,6} with row 3 selected, a
    // change straight to slot 1 gives {3,2,1,4,5,6}, so each slot is still used once.
    const int oldSlot = slot_[selected];
    for (int& s : slot_)
        if (s == slot)
            s = oldSlot;
    slot_[selected] = slot;
    placeRows();
    Q_EMIT rowsMoved();
}

bool NameRulesBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // The filter sees the press before the label handles it, even on a disabled label, hence
        // the test for enabled.
        for (int i = 0; i < NameParameterCount; ++i)
            if (watched == labPar[size_t(i)] && labPar[size_t(i)]->isEnabled())
                Q_EMIT rowChosen(i + 1);
    } else if (event->type() == QEvent::FocusIn) {
        // Focus covers the keyboard. A mouse click can bring both this and the clicked signal, so
        // rowChosen may come twice for one row.
        for (int i = 0; i < NameParameterCount; ++i)
            if (watched == chkPar[size_t(i)])
                Q_EMIT rowChosen(i + 1);
    }
    return QGroupBox::eventFilter(watched, event);
}
