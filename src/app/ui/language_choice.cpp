/*
 * Asks for English or Italian and brings the program state into line with the answer. The dialog
 * has no result of its own: it writes LanguageCode directly, and the message section, the stored
 * setting and the help file names are then derived from that code. Whatever way the dialog closes,
 * the code standing at that moment is the choice.
 */
#include "app/ui/language_choice.h"

#include "common/message_catalogue.h"
#include "common/program_files.h"
#include "common/program_state.h"
#include "common/settings_store.h"
#include "common/ui/dialog_title.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Creating the dialog already sets LanguageCode to English, before anything is clicked; a caller
// that needs the earlier code has to read it first.
TechLan::TechLan(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TechLan"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral(" Vardel"));
    setModal(true);

    auto* frame = new QGroupBox(this);
    Label1 = new QLabel(QStringLiteral("Select the language         Selezionare la lingua "), frame);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    // The label and button are taken by reference to pointer, so each call fills in the dialog's
    // own members as well as returning the row.
    auto flagRow = [frame](QLabel*& image, const char* imageName, QPushButton*& button, const char* buttonName,
                           const QString& text, const QString& flag) {
        image = new QLabel(frame);
        image->setObjectName(QString::fromLatin1(imageName));
        image->setPixmap(QIcon(QStringLiteral(":/icons/") + flag).pixmap(32, 22));
        button = new QPushButton(text, frame);
        button->setObjectName(QString::fromLatin1(buttonName));
        auto* row = new QHBoxLayout;
        row->addWidget(image);
        row->addWidget(button, 1);
        return row;
    };
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(Label1);
    inner->addLayout(flagRow(Image1, "Image1", cmdEN, "cmdEN", QStringLiteral("English"), QStringLiteral("flag-en.svg")));
    inner->addLayout(flagRow(Image2, "Image2", cmdIT, "cmdIT", QStringLiteral("Italiano"), QStringLiteral("flag-it.svg")));
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame);
    // The size is fixed from the finished layout, so all rows must have been added by now.
    setFixedSize(sizeHint());
    keepTitleWhole(*this);

    // English is the choice unless the user picks Italian.
    programState().LanguageCode = QStringLiteral("EN");
    connect(cmdEN, &QPushButton::clicked, this, [this] {
        programState().LanguageCode = QStringLiteral("EN");
        accept();
    });
    connect(cmdIT, &QPushButton::clicked, this, [this] {
        programState().LanguageCode = QStringLiteral("IT");
        accept();
    });
}

void TechLan::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    (programState().LanguageCode == QLatin1String("IT") ? cmdIT : cmdEN)->setFocus();
}

void TechLan::keyPressEvent(QKeyEvent* event)
{
    // Esc and Alt+F4 close with the choice as it stands.
    if (event->key() == Qt::Key_Escape
        || (event->key() == Qt::Key_F4 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier)) {
        // QDialog would reject on Esc; accepting makes these keys end like a click on a button.
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// accept() and reject() both end here, so the message section is set before the modal loop
// returns.
void TechLan::done(int result)
{
    programState().MessageSection = messageSectionFor(programState().LanguageCode);
    QDialog::done(result);
}

void Choose_Language(const std::function<int(QDialog&)>& runModal)
{
    {
        TechLan dialog;
        runModal(dialog);
        // Closed without a button (window manager): the choice as it stands.
        programState().MessageSection = messageSectionFor(programState().LanguageCode);
    }
    // Both steps read LanguageCode, so they wait until the dialog is gone and the code is final.
    Save_Setting(QStringLiteral("UserDef"), QStringLiteral("Language"), programState().LanguageCode);
    formHelpNames();
}
