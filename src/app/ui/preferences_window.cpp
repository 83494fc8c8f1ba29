/*
 * A dialog that shows the stored preferences for tag writing, run preview and portable file names,
 * and saves them when OK is pressed. The constructor makes and connects the controls, then fills
 * in the texts and after them the stored values. While portable names are switched on, OK is
 * available only with a usable replacement character, which is checked again whenever the box or
 * the character changes. Cancel leaves the stored settings as they were.
 */
#include "app/ui/preferences_window.h"

#include "common/message_catalogue.h"
#include "edit/portable_name.h"
#include "edit/run_settings.h"
#include "tags/write_policy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Returns the widget it was given, with its own type, so that creating, naming and assigning fit
// in one expression.
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A replacement character has to be one a name can hold everywhere.
bool usableReplacement(const QString& text)
{
    // Refuses an empty box, and also a character outside the basic plane, which QString stores as
    // two units.
    if (text.size() != 1)
        return false;
    // A character that portableBaseName would alter is no use as a replacement, so it has to come
    // back unchanged. Slash, dot and space are refused by name as well.
    return portableBaseName(text, u'_') == text && text != QLatin1String("/") && text != QLatin1String(".")
        && text != QLatin1String(" ");
}

} // namespace

frmPreferences::frmPreferences(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPreferences"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    cboId3v2 = named(new QComboBox(this), "cboId3v2");
    cboId3v1 = named(new QComboBox(this), "cboId3v1");
    chkKeepDate = named(new QCheckBox(this), "chkKeepDate");
    chkPreview = named(new QCheckBox(this), "chkPreview");
    chkPortable = named(new QCheckBox(this), "chkPortable");
    txtPortableChar = named(new QLineEdit(this), "txtPortableChar");
    txtPortableChar->setMaxLength(1);
    txtPortableChar->setFixedWidth(40);
    LabId3v2 = named(new QLabel(this), "LabId3v2");
    LabId3v1 = named(new QLabel(this), "LabId3v1");
    LabPortableChar = named(new QLabel(this), "LabPortableChar");
    // The buddy receives the focus when the label's mnemonic is pressed: with the English text,
    // Alt+V goes to cboId3v2.
    LabId3v2->setBuddy(cboId3v2);
    LabId3v1->setBuddy(cboId3v1);
    LabPortableChar->setBuddy(txtPortableChar);
    buttons = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "buttons");

    auto* form = new QFormLayout;
    form->addRow(LabId3v2, cboId3v2);
    form->addRow(LabId3v1, cboId3v1);
    form->addRow(chkKeepDate);
    form->addRow(chkPreview);
    form->addRow(chkPortable);
    form->addRow(LabPortableChar, txtPortableChar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &frmPreferences::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmPreferences::reject);
    connect(chkPortable, &QCheckBox::toggled, this, &frmPreferences::portableToggled);
    connect(txtPortableChar, &QLineEdit::textChanged, this, [this](const QString& text) {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!chkPortable->isChecked() || usableReplacement(text));
    });

    // The texts come first because they add the combo box items. On an empty combo box
    // setCurrentIndex would select nothing, and adding the items afterwards would leave the first
    // one chosen whatever was stored.
    showTexts();
    showStored();
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmPreferences::showTexts()
{
    setWindowTitle(Get_Message(20860, QStringLiteral("Preferences")));
    LabId3v2->setText(Get_Message(20861, QStringLiteral("ID3v2 &version of written tags")));
    // The position of an item is what gets saved: accept casts the index to the policy's enum, so
    // picking the third item stores 2. Items must keep the order of the enumerators, here and in
    // cboId3v1.
    cboId3v2->addItems({Get_Message(20862, QStringLiteral("As the file has (new tags 2.3)")),
                        Get_Message(20863, QStringLiteral("Always 2.3")), Get_Message(20864, QStringLiteral("Always 2.4"))});
    LabId3v1->setText(Get_Message(20865, QStringLiteral("ID3v&1 block")));
    cboId3v1->addItems({Get_Message(20866, QStringLiteral("As the file has")), Get_Message(20867, QStringLiteral("Always")),
                        Get_Message(20868, QStringLiteral("Never"))});
    chkKeepDate->setText(Get_Message(20869, QStringLiteral("&Keep the file's modification time")));
    chkPreview->setText(Get_Message(20870, QStringLiteral("&Show the plan before a run changes files")));
    chkPortable->setText(Get_Message(20871, QStringLiteral("&Names that also work on Windows and USB sticks")));
    LabPortableChar->setText(Get_Message(20872, QStringLiteral("&Replace unusable characters with")));
}

void frmPreferences::showStored()
{
    const WritePolicy policy = loadWritePolicy();
    cboId3v2->setCurrentIndex(int(policy.id3v2));
    cboId3v1->setCurrentIndex(int(policy.id3v1));
    chkKeepDate->setChecked(policy.keepModificationTime);
    chkPreview->setChecked(previewBeforeApplying());
    const PortableNames portable = loadPortableNames();
    chkPortable->setChecked(portable.on);
    txtPortableChar->setText(QString(portable.replacement));
    // Called directly because setChecked sends no toggled signal when the box already has that
    // state. With portable names stored as off, the character field would otherwise stay enabled.
    portableToggled();
}

void frmPreferences::portableToggled()
{
    txtPortableChar->setEnabled(chkPortable->isChecked());
    LabPortableChar->setEnabled(chkPortable->isChecked());
    // With the box off, the character does not matter and OK stays available even if the field is
    // empty.
    buttons->button(QDialogButtonBox::Ok)
        ->setEnabled(!chkPortable->isChecked() || usableReplacement(txtPortableChar->text()));
}

void frmPreferences::accept()
{
    WritePolicy policy;
    policy.id3v2 = WritePolicy::Id3v2(cboId3v2->currentIndex());
    policy.id3v1 = WritePolicy::Id3v1(cboId3v1->currentIndex());
    policy.keepModificationTime = chkKeepDate->isChecked();
    saveWritePolicy(policy);
    setPreviewBeforeApplying(chkPreview->isChecked());
    // Starts from the stored value so that an unusable character does not overwrite the old one.
    // If '_' is stored, the box is off and the field is empty, the switch is saved as off and '_'
    // is kept.
    PortableNames portable = loadPortableNames();
    portable.on = chkPortable->isChecked();
    if (usableReplacement(txtPortableChar->text()))
        portable.replacement = txtPortableChar->text().at(0);
    savePortableNames(portable);
    // Closes the dialog as accepted, once the settings above have been saved.
    QDialog::accept();
}
