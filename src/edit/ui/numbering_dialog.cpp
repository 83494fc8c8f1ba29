/*
 * Asks how to number tracks and file names, and turns the answer into a NumberingRequest. The
 * constructor builds the widgets, restores the last answers from the settings and runs the click
 * handlers by hand to bring the widgets into line. Those handlers decide between them which boxes
 * can be used and whether OK is enabled, so their order matters. Cmdok_Click fills request_,
 * stores the answers and accepts; cancelling does neither.
 */
#include "edit/ui/numbering_dialog.h"

#include "common/program_state.h"
#include "common/settings_store.h"
#include "common/ui/dialog_title.h"
#include "common/ui/interface_texts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString Section = QStringLiteral("UserDef");

template <class T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
} // namespace

frmName::frmName(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmName"));
    // CustomizeWindowHint turns off the default title-bar hints, so only the title is asked for,
    // without a close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setModal(true);

    chkTrkNum = named(new QCheckBox(this), "chkTrkNum");
    chkFilNam = named(new QCheckBox(this), "chkFilNam");
    Frame1 = named(new QGroupBox(this), "Frame1");
    OptNum = named(new QRadioButton(Frame1), "OptNum");
    LabN = named(new QLabel(Frame1), "LabN");
    OptNoNum = named(new QRadioButton(Frame1), "OptNoNum");
    OptStr = named(new QRadioButton(Frame1), "OptStr");
    LabS = named(new QLabel(Frame1), "LabS");
    txtStr = named(new QLineEdit(Frame1), "txtStr");
    chkRemove = named(new QCheckBox(Frame1), "chkRemove");
    txtStrRemove = named(new QLineEdit(Frame1), "txtStrRemove");
    Cmdok = named(new QPushButton(QStringLiteral("OK"), this), "Cmdok");
    CmdCancel = named(new QPushButton(this), "CmdCancel");
    Cmdok->setDefault(true);
    auto* options = new QButtonGroup(this);
    for (QRadioButton* b : {OptNum, OptNoNum, OptStr})
        options->addButton(b);

    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(OptNum, 0, 0);
    grid->addWidget(LabN, 0, 1);
    grid->addWidget(OptNoNum, 1, 0);
    grid->addWidget(OptStr, 2, 0);
    grid->addWidget(LabS, 2, 1);
    grid->addWidget(txtStr, 3, 0, 1, 2);
    grid->addWidget(chkRemove, 4, 0, 1, 2);
    grid->addWidget(txtStrRemove, 5, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cmdok);
    buttons->addWidget(CmdCancel);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(chkTrkNum);
    outer->addWidget(chkFilNam);
    outer->addWidget(Frame1);
    outer->addLayout(buttons);

    // Captions, title and tooltips come from the texts table, in the chosen language.
    Apply_Texts(*this);

    // Everything starts disabled; the handlers called during loading enable what the restored
    // answers allow.
    Frame1->setEnabled(false);
    txtStr->setEnabled(false);
    setBoxEnabled(txtStrRemove, false);
    Cmdok->setEnabled(false);

    connect(chkTrkNum, &QCheckBox::clicked, this, &frmName::chkTrkNum_Click);
    connect(chkFilNam, &QCheckBox::clicked, this, &frmName::chkFilNam_Click);
    connect(OptNum, &QRadioButton::clicked, this, &frmName::OptNum_Click);
    // Removing numbers needs no text, so this choice only has to enable OK.
    connect(OptNoNum, &QRadioButton::clicked, this, [this] { Cmdok->setEnabled(true); });
    connect(OptStr, &QRadioButton::clicked, this, &frmName::OptStr_Click);
    connect(chkRemove, &QCheckBox::clicked, this, &frmName::chkRemove_Click);
    connect(txtStr, &QLineEdit::textChanged, this, &frmName::prefixChanged);
    connect(txtStrRemove, &QLineEdit::textChanged, this, &frmName::prefixChanged);
    connect(Cmdok, &QPushButton::clicked, this, &frmName::Cmdok_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &frmName::CmdCancel_Click);

    // Loading: the last answer.
    chkTrkNum->setChecked(Get_Setting(Section, QStringLiteral("chkTrkNum"), QStringLiteral("0")) == QLatin1String("1"));
    // setChecked does not emit clicked, so the handler must be called here, as for the other
    // buttons restored below.
    chkTrkNum_Click();
    chkFilNam->setChecked(Get_Setting(Section, QStringLiteral("chkFilNam"), QStringLiteral("0")) == QLatin1String("1"));
    chkFilNam_Click();
    // Setting the text already fires prefixChanged, which returns at once because OptStr is not
    // checked yet.
    txtStr->setText(Get_Setting(Section, QStringLiteral("strNam"), QStringLiteral("Trk")));
    // The prefix just loaded is the fallback for the one to remove, so txtStr must be filled
    // first. With nothing stored, both boxes show "Trk".
    txtStrRemove->setText(Get_Setting(Section, QStringLiteral("strRemoveNam"), txtStr->text()));
    OptStr->setChecked(Get_Setting_Bool(Section, QStringLiteral("OptStr"), true));
    chkRemove->setChecked(Get_Setting(Section, QStringLiteral("chkRemove"), QStringLiteral("0")) == QLatin1String("1"));
    // Both handlers can enable OK without regard to chkFilNam, which is why chkFilNam_Click runs
    // again after them.
    if (OptStr->isChecked()) {
        OptStr_Click();
    } else {
        OptNum->setChecked(true);
        OptNum_Click();
    }
    // The file-name choices follow the box above them.
    chkFilNam_Click();
    // With neither tracks nor file names ticked there is nothing to number, so OK stays disabled.
    if (!chkTrkNum->isChecked() && !chkFilNam->isChecked())
        Cmdok->setEnabled(false);

    setFixedSize(sizeHint().expandedTo(QSize(330, 300)));
    keepTitleWhole(*this);
}

void frmName::setBoxEnabled(QLineEdit* box, bool enabled)
{
    box->setEnabled(enabled);
    // Disabled boxes take the menu bar's colour, enabled ones the window's.
    QPalette p = box->palette();
    // The colours come from the dialog's palette, not the box's: the box's own Base may still hold
    // the colour set by an earlier call.
    p.setColor(QPalette::Base, enabled ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    box->setPalette(p);
}

void frmName::chkTrkNum_Click()
{
    if (chkTrkNum->isChecked())
        Cmdok->setEnabled(true);
    else if (!chkFilNam->isChecked())
        Cmdok->setEnabled(false);
}

void frmName::chkFilNam_Click()
{
    if (chkFilNam->isChecked()) {
        // Qt disables the children along with the frame. Enabling it gives them back, except those
        // disabled on their own, such as txtStr after OptNum_Click.
        Frame1->setEnabled(true);
        Cmdok->setEnabled(true);
        // The prefix rule still holds while the file names are numbered.
        if (OptStr->isChecked())
            prefixChanged();
    } else {
        Frame1->setEnabled(false);
        if (!chkTrkNum->isChecked())
            Cmdok->setEnabled(false);
    }
}

void frmName::OptNum_Click()
{
    // A plain number needs no prefix, so the prefix box is closed and OK is enabled without a look
    // at the texts.
    setBoxEnabled(txtStr, false);
    chkRemove->setEnabled(true);
    Cmdok->setEnabled(true);
}

void frmName::OptStr_Click()
{
    setBoxEnabled(txtStr, true);
    chkRemove->setEnabled(true);
    // Choosing a prefix also ticks the removal of an old one; the user can untick it afterwards.
    // The handler is then called by hand, and through it prefixChanged settles the state of OK.
    chkRemove->setChecked(true);
    chkRemove_Click();
}

void frmName::chkRemove_Click()
{
    setBoxEnabled(txtStrRemove, chkRemove->isChecked());
    // The text to remove counts in the prefix rule only while the box is ticked, so a change of
    // the tick can change whether OK is allowed.
    if (OptStr->isChecked())
        prefixChanged();
}

void frmName::prefixChanged()
{
    // The text boxes report changes under the other options too, where the prefix rule does not
    // apply.
    if (!OptStr->isChecked())
        return;
    // Either text is enough: an empty new prefix with "Trk" to remove passes. With both empty, OK
    // is enabled only when tracks are ticked and file names are not.
    const bool somePrefix = !txtStr->text().isEmpty() || (chkRemove->isChecked() && !txtStrRemove->text().isEmpty());
    // Track numbers alone need no prefix.
    Cmdok->setEnabled(somePrefix || (chkTrkNum->isChecked() && !chkFilNam->isChecked()));
}

void frmName::Cmdok_Click()
{
    // Starting from a fresh request keeps flags of an earlier answer out, as the branches below
    // only set values and clear none.
    request_ = NumberingRequest{};
    request_.tracks = chkTrkNum->isChecked();
    request_.names = chkFilNam->isChecked();
    NumberingChoice& n = request_.choice;
    n.removePrefix = chkRemove->isChecked();
    n.prefixToRemove = n.removePrefix ? txtStrRemove->text() : QString();
    // One branch runs, so the request carries one kind of numbering. With OptStr, "Trk" typed and
    // "Old" to remove, numberPrefix is "Trk", prefixToRemove is "Old", and neither removeNumbers
    // nor numberOnly is set here.
    if (OptNoNum->isChecked()) {
        n.removeNumbers = true;
    } else if (OptNum->isChecked()) {
        request_.numberOnly = true;
    } else {
        n.numberPrefix = txtStr->text();
    }
    // The constructor reads these keys back and takes a check box as ticked only when its text is
    // "1", so keys and texts must match on both sides.
    Save_Settings(Section, {{QStringLiteral("chkTrkNum"), checkText(chkTrkNum->isChecked())},
                            {QStringLiteral("chkFilNam"), checkText(chkFilNam->isChecked())},
                            {QStringLiteral("OptNum"), settingText(OptNum->isChecked())},
                            {QStringLiteral("OptStr"), settingText(OptStr->isChecked())},
                            {QStringLiteral("chkRemove"), checkText(chkRemove->isChecked())},
                            {QStringLiteral("strNam"), n.numberPrefix},
                            {QStringLiteral("strRemoveNam"), n.prefixToRemove}});
    accept();
}

// The call names QDialog::reject on purpose: a plain reject() would reach the override below,
// which calls this method again without end.
void frmName::CmdCancel_Click() { QDialog::reject(); }

void frmName::reject()
{
    // Esc and the window's close are Cancel.
    CmdCancel_Click();
}
