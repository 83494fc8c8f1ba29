/*
 * Shows one radio button per order and translates between the selected button and its one-letter
 * sort code. The constructor builds the controls, applies the interface texts, fixes the size and
 * then selects the button of the current code. Both that selection and chosenCode go through
 * options(), so the pairing of buttons and codes is kept in one place. The dialog changes no sort
 * state itself; its caller reads the code after OK.
 */
#include "order/ui/sort_dialog.h"

#include "common/ui/dialog_title.h"
#include "common/ui/interface_texts.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmSort::frmSort(const QString& currentCode, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSort"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setWindowTitle(QStringLiteral(" "));
    setModal(true);

    Frame1 = new QGroupBox(QStringLiteral(" Sort List by "), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* column = new QVBoxLayout(Frame1);
    auto* group = new QButtonGroup(this);
    // Buttons appear in the order of these calls, and the shared group lets only one of them be
    // checked at a time.
    auto option = [&](const char* name, const QString& caption) {
        auto* b = new QRadioButton(caption, Frame1);
        b->setObjectName(QString::fromLatin1(name));
        group->addButton(b);
        column->addWidget(b);
        return b;
    };
    OptFree = option("OptFree", QStringLiteral("Personal Order"));
    optName = option("optName", QStringLiteral("File Name"));
    OptSize = option("OptSize", QStringLiteral("File Size"));
    OptDate = option("OptDate", QStringLiteral("File Date"));
    // File orders above, tag orders below.
    column->addSpacing(10);
    OptTrk = option("OptTrk", QStringLiteral("Track #"));
    OptTit = option("OptTit", QStringLiteral("Song Title"));
    OptAut = option("OptAut", QStringLiteral("Author"));
    OptAlbum = option("OptAlbum", QStringLiteral("Album"));
    OptYear = option("OptYear", QStringLiteral("Year"));
    OptGenre = option("OptGenre", QStringLiteral("Genre"));
    OptComm = option("OptComm", QStringLiteral("Description"));

    CmdCancel = new QPushButton(QStringLiteral("Annulla"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    Cmdok = new QPushButton(QStringLiteral("OK"), this);
    Cmdok->setObjectName(QStringLiteral("Cmdok"));
    Cmdok->setDefault(true);
    connect(Cmdok, &QPushButton::clicked, this, &QDialog::accept);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CmdCancel);
    buttons->addWidget(Cmdok);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Frame1);
    outer->addLayout(buttons);
    // Has to come before the size is fixed, since sizeHint must measure the texts that will be
    // shown.
    Apply_Texts(*this);
    // The old dialog's size, or more where the texts of the language need it.
    setFixedSize(sizeHint().expandedTo(QSize(167, 341)));
    keepTitleWhole(*this);
    // Code E has no button, so with E or an empty code nothing is selected, and chosenCode stays
    // empty until the user picks an option.
    for (const auto& [button, code] : options())
        if (code == currentCode)
            button->setChecked(true);
}

// Reads the button members, so it may be called only once the constructor has created all of them.
// A new order needs its button and its pair here, or it can be neither preselected nor reported.
QList<QPair<QRadioButton*, QString>> frmSort::options() const
{
    return {{OptFree, QStringLiteral("F")},  {optName, QStringLiteral("A")}, {OptSize, QStringLiteral("S")},
            {OptDate, QStringLiteral("D")},  {OptTrk, QStringLiteral("K")},  {OptTit, QStringLiteral("T")},
            {OptAut, QStringLiteral("H")},   {OptAlbum, QStringLiteral("B")}, {OptYear, QStringLiteral("Y")},
            {OptGenre, QStringLiteral("G")}, {OptComm, QStringLiteral("C")}};
}

QString frmSort::chosenCode() const
{
    for (const auto& [button, code] : options())
        if (button->isChecked())
            return code;
    return {};
}
