/*
 * Builds the dialog in which the user picks the columns of a CSV export, and turns its check boxes
 * into the values the export needs. The constructor creates the controls, applies the interface
 * texts and then loads the stored ticks. After acceptance the caller reads columns() and
 * captions() and calls saveSettings(), while the subfolder box is read directly. The check boxes
 * are the only state, so these methods reflect whatever is ticked at the moment of the call.
 */
#include "export/ui/export_window.h"

#include "common/settings_store.h"
#include "common/ui/dialog_title.h"
#include "common/ui/interface_texts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Loading and saving must use the same section, or the ticks would not come back.
const QString ExportSection = QStringLiteral("UserExp");

// A box's caption without the access-key marks ("Bitrate && Frequency" shows one "&").
QString captionOf(const QCheckBox* box)
{
    // The doubled mark is parked as a control character while single marks are removed; otherwise
    // both of its characters would go too. "Bitrate && Frequency" becomes "Bitrate & Frequency",
    // and "&Title" becomes "Title".
    QString text = box->text();
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}
} // namespace

frmExp::frmExp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExp"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::CustomizeWindowHint);
    setModal(true);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* column = new QVBoxLayout(Frame1);
    auto box = [&](QWidget* owner, const char* name, const QString& caption) {
        auto* b = new QCheckBox(caption, owner);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    chkPath = box(Frame1, "chkPath", QStringLiteral("Folder"));
    chkFile = box(Frame1, "chkFile", QStringLiteral("File"));
    chkArtist = box(Frame1, "chkArtist", QStringLiteral("Artist"));
    chkTitle = box(Frame1, "chkTitle", QStringLiteral("Title"));
    chkAlbum = box(Frame1, "chkAlbum", QStringLiteral("Album"));
    chkYear = box(Frame1, "chkYear", QStringLiteral("Year"));
    chkTrack = box(Frame1, "chkTrack", QStringLiteral("Track"));
    chkGenre = box(Frame1, "chkGenre", QStringLiteral("Genre"));
    chkComm = box(Frame1, "chkComm", QStringLiteral("Description"));
    chkBit = box(Frame1, "chkBit", QStringLiteral("Bitrate && Frequency"));
    chkDuration = box(Frame1, "chkDuration", QStringLiteral("Duration"));
    chkLen = box(Frame1, "chkLen", QStringLiteral("File Lenght"));
    for (QCheckBox* b : {chkPath, chkFile, chkArtist, chkTitle, chkAlbum, chkYear, chkTrack, chkGenre, chkComm, chkBit,
                         chkDuration, chkLen})
        column->addWidget(b);
    // The file name is written in every export, so this box is ticked and locked, and neither
    // storedBoxes() nor columns() includes it.
    chkFile->setChecked(true);
    chkFile->setEnabled(false);
    chkSubDirs = box(this, "chkSubDirs", QStringLiteral("Scan Subdirectories"));

    Cmdok = new QPushButton(QStringLiteral("&OK"), this);
    Cmdok->setObjectName(QStringLiteral("Cmdok"));
    Cmdok->setDefault(true);
    Cmdok->setAutoDefault(true);
    CmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    connect(Cmdok, &QPushButton::clicked, this, &QDialog::accept);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Outside the visible area: it takes the focus so that no visible control shows a frame.
    cmdTrucco = new QPushButton(this);
    cmdTrucco->setObjectName(QStringLiteral("cmdTrucco"));
    cmdTrucco->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cmdok);
    buttons->addWidget(CmdCancel);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Label1);
    outer->addWidget(Frame1);
    outer->addWidget(chkSubDirs);
    outer->addLayout(buttons);

    // The order matters: the texts come first because the captions decide the size hint, which is
    // then frozen as the fixed size, at least 260 pixels wide.
    Apply_Texts(*this);
    loadSettings();
    setFixedSize(sizeHint().expandedTo(QSize(260, 0)));
    keepTitleWhole(*this);
    // This button is in no layout, so nothing moves it back into view from its negative position.
    cmdTrucco->setGeometry(-100, -100, 10, 10);
    // It takes the focus only when the program gives it; Tab never stops there.
    cmdTrucco->setFocusPolicy(Qt::NoFocus);
    // NoFocus blocks only Tab and mouse clicks; a direct setFocus() still works.
    cmdTrucco->setFocus();
}

// The one table of boxes and their setting keys, shared by loading and saving so that the two
// cannot drift apart. A new optional column needs an entry here as well as in columns().
QList<QPair<QCheckBox*, QString>> frmExp::storedBoxes() const
{
    return {{chkSubDirs, QStringLiteral("subDirs")}, {chkPath, QStringLiteral("swPath")},
            {chkArtist, QStringLiteral("swArtist")}, {chkTitle, QStringLiteral("swTitle")},
            {chkAlbum, QStringLiteral("swAlbum")},   {chkYear, QStringLiteral("swYear")},
            {chkTrack, QStringLiteral("swTrack")},   {chkGenre, QStringLiteral("swGenre")},
            {chkComm, QStringLiteral("swComment")},  {chkBit, QStringLiteral("swBit")},
            {chkDuration, QStringLiteral("swDur")},  {chkLen, QStringLiteral("swLen")}};
}

void frmExp::loadSettings()
{
    // Only the exact text "0" clears a box; any other value ticks it.
    for (const auto& [box, key] : storedBoxes())
        box->setChecked(Get_Setting(ExportSection, key, QStringLiteral("1")) != QLatin1String("0"));
}

void frmExp::saveSettings() const
{
    // The text written for a cleared box has to be "0", the one value loadSettings() reads as
    // cleared.
    for (const auto& [box, key] : storedBoxes())
        Save_Setting(ExportSection, key, checkText(box->isChecked()));
}

// Every field is set from its box, so the defaults of ExportColumns do not show through. The
// subfolder choice is not a column and is left to the caller.
ExportColumns frmExp::columns() const
{
    ExportColumns c;
    c.path = chkPath->isChecked();
    c.artist = chkArtist->isChecked();
    c.title = chkTitle->isChecked();
    c.album = chkAlbum->isChecked();
    c.year = chkYear->isChecked();
    c.track = chkTrack->isChecked();
    c.genre = chkGenre->isChecked();
    c.comment = chkComm->isChecked();
    c.bitrate = chkBit->isChecked();
    c.duration = chkDuration->isChecked();
    c.length = chkLen->isChecked();
    return c;
}

// Captions are taken from the boxes as they stand, so the header line follows the texts applied to
// the window. The bitrate box has no entry because ExportCaptions has no field for it.
ExportCaptions frmExp::captions() const
{
    ExportCaptions c;
    c.path = captionOf(chkPath);
    c.artist = captionOf(chkArtist);
    c.title = captionOf(chkTitle);
    c.album = captionOf(chkAlbum);
    c.year = captionOf(chkYear);
    c.track = captionOf(chkTrack);
    c.genre = captionOf(chkGenre);
    c.comment = captionOf(chkComm);
    c.duration = captionOf(chkDuration);
    c.length = captionOf(chkLen);
    return c;
}
