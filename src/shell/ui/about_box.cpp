/*
 * Builds a fixed-size dialog with program details on the left and clickable panels on the right,
 * then routes its mouse and key input. The constructor creates the named controls first, applies
 * the interface texts and tooltips, and finally fills in the name, platform and tag library lines.
 * Clicks on the labels arrive through an event filter, which picks a page from the program state
 * and passes it to Open_Document with the stored services. Those services are held by the dialog
 * for use at each click.
 */
#include "shell/ui/about_box.h"

#include "common/program_state.h"
#include "common/ui/interface_texts.h"
#include "shell/about_texts.h"
#include "shell/open_document.h"

#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSysInfo>

namespace {
QLabel* label(QWidget* parent, const char* name, const QRect& geometry, Qt::Alignment alignment = Qt::AlignCenter)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    l->setAlignment(alignment);
    // Plain text keeps characters such as "<" from being read as markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QLabel* picture(QWidget* parent, const char* name, const QRect& geometry, const QString& icon)
{
    QLabel* l = label(parent, name, geometry);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    // The pixmap is asked for 8 pixels smaller each way, so a 40 by 40 label gets at most 32 by
    // 32, centred inside its frame.
    l->setPixmap(QIcon(QStringLiteral(":/icons/") + icon).pixmap(geometry.size() - QSize(8, 8)));
    return l;
}
} // namespace

TechCre::TechCre(ShellService& shell, DialogService& dialogs, const QPixmap& logo, QWidget* parent)
    : QDialog(parent), shell_(shell), dialogs_(dialogs)
{
    setObjectName(QStringLiteral("TechCre"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(DesignSize);

    FraLeft = new QFrame(this);
    FraLeft->setObjectName(QStringLiteral("FraLeft"));
    FraLeft->setGeometry(0, 0, 300, DesignSize.height());
    ImgLogo = label(FraLeft, "ImgLogo", {16, 14, 48, 48});
    ImgLogo->setPixmap(logo);
    LabName = label(FraLeft, "LabName", {64, 14, 200, 48});
    QFont big = LabName->font();
    big.setPointSize(20);
    big.setBold(true);
    LabName->setFont(big);
    LabVers = label(FraLeft, "LabVers", {8, 70, 284, 20});
    LabPlatf = label(FraLeft, "LabPlatf", {8, 90, 284, 20});
    LabOcx = label(FraLeft, "LabOcx", {8, 112, 284, 36});
    LabOcx->setWordWrap(true);
    LabHome = label(FraLeft, "LabHome", {8, 160, 284, 20});
    LabInt = label(FraLeft, "LabInt", {8, 182, 284, 22});
    QFont link = LabInt->font();
    link.setBold(true);
    link.setUnderline(true);
    LabInt->setFont(link);
    LabInt->setStyleSheet(QStringLiteral("QLabel { color: #1a4f9c; }"));
    Cmdok = new QPushButton(FraLeft);
    Cmdok->setObjectName(QStringLiteral("Cmdok"));
    Cmdok->setGeometry(100, 248, 100, 30);
    // Uses the same reject path as Escape, so both end the dialog with the Rejected result.
    connect(Cmdok, &QPushButton::clicked, this, &QDialog::reject);

    PicAds = new QFrame(this);
    PicAds->setObjectName(QStringLiteral("PicAds"));
    PicAds->setGeometry(304, 6, 216, 289);
    // QLabel derives from QFrame, so the object name in the selector keeps the grey background off
    // the labels inside.
    PicAds->setStyleSheet(QStringLiteral("QFrame#PicAds { background: #5a5a5a; } QLabel { color: white; }"));
    LabAud = label(PicAds, "LabAud", {8, 4, 200, 92});
    LabAud->setWordWrap(true);
    QFont bold = LabAud->font();
    bold.setBold(true);
    LabAud->setFont(bold);
    // The label's own style sheet takes precedence over the white set by its parent.
    LabAud->setStyleSheet(QStringLiteral("QLabel { color: #a0ffff; }"));
    Image1 = picture(PicAds, "Image1", {8, 100, 40, 40}, QStringLiteral("export.svg"));
    LabMid = label(PicAds, "LabMid", {54, 100, 154, 100});
    LabMid->setWordWrap(true);
    Image2 = picture(PicAds, "Image2", {8, 206, 40, 40}, QStringLiteral("play.svg"));
    LabMid2 = label(PicAds, "LabMid2", {54, 206, 154, 60});
    LabMid2->setWordWrap(true);
    // QLabel has no clicked signal, so these labels send their events through this dialog's
    // eventFilter.
    for (QLabel* l : {LabInt, LabAud, Image1, LabMid, Image2, LabMid2}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }

    // Runs once the controls exist and before the three setText calls, so those composed texts are
    // what remains in their labels.
    Apply_Texts(*this);
    Apply_Tooltips(*this, programState().SwTips);
    LabName->setText(QStringLiteral("Vardel"));
    LabPlatf->setText(platformLine(QSysInfo::kernelType(), QGuiApplication::platformName()));
    LabOcx->setText(tagLibraryCredit());
}

void TechCre::LabInt_Click() { Open_Document(programState().HomePage, shell_, dialogs_); }
void TechCre::converter_Click() { Open_Document(programState().ConverterPage, shell_, dialogs_); }
void TechCre::jukebox_Click() { Open_Document(programState().JukeboxPage, shell_, dialogs_); }

bool TechCre::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested first because the cast is valid only for a mouse event. Other events and
    // other buttons keep their default handling.
    if (event->type() != QEvent::MouseButtonRelease
        || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return QDialog::eventFilter(watched, event);
    if (watched == LabInt)
        LabInt_Click();
    else if (watched == LabAud || watched == Image1)
        converter_Click();
    else if (watched == LabMid || watched == Image2 || watched == LabMid2)
        jukebox_Click();
    // A handled left release stops here and doesn't reach the label.
    return true;
}

void TechCre::keyPressEvent(QKeyEvent* event)
{
    // F1 with Shift, Ctrl or Alt goes on to QDialog.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        // Calling an empty std::function would throw, so without a help handler F1 is swallowed
        // and does nothing.
        if (showHelp)
            showHelp(HelpContextId);
        return;
    }
    // Escape closes the box like its Exit button.
    QDialog::keyPressEvent(event);
}
