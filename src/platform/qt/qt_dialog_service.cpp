/*
 * Shows modal message, input and file dialogs and hands the user's choice back as plain values, so
 * callers see no widget. Each method blocks in its dialog's own event loop until the user closes
 * it, and keeps no state between calls. Message buttons are translated to Qt's constants on the
 * way in and matched back on the way out. The two pickers for a file to be written pass their path
 * through a PickerFolderAlias before and after the dialog.
 */
#include "platform/qt/qt_dialog_service.h"

#include "platform/qt/picker_folder_alias.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Without a default case the compiler can warn when a new button is not mapped; the return after
// the switch serves values outside the enumeration.
QMessageBox::StandardButton toQt(DialogService::Button b)
{
    switch (b) {
    case DialogService::Button::Ok: return QMessageBox::Ok;
    case DialogService::Button::Cancel: return QMessageBox::Cancel;
    case DialogService::Button::Yes: return QMessageBox::Yes;
    case DialogService::Button::No: return QMessageBox::No;
    case DialogService::Button::Retry: return QMessageBox::Retry;
    case DialogService::Button::Abort: return QMessageBox::Abort;
    case DialogService::Button::Ignore: return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon toQt(DialogService::Icon i)
{
    switch (i) {
    case DialogService::Icon::None: return QMessageBox::NoIcon;
    case DialogService::Icon::Information: return QMessageBox::Information;
    case DialogService::Icon::Question: return QMessageBox::Question;
    case DialogService::Icon::Warning: return QMessageBox::Warning;
    case DialogService::Icon::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// Null when no window of the program is active; the dialog then opens without a parent.
QWidget* owner() { return QApplication::activeWindow(); }
} // namespace

DialogService::Button QtDialogService::ask(const Message& message)
{
    QMessageBox box(toQt(message.icon), message.title, message.text, QMessageBox::NoButton, owner());
    for (Button b : message.buttons)
        box.addButton(toQt(b));
    box.setDefaultButton(toQt(message.defaultButton));
    // Esc and the close box give Cancel, else No, else the only button.
    for (Button fallback : {Button::Cancel, Button::No, Button::Ok}) {
        // The order matters: with Yes, No and Cancel, Esc means Cancel; with Yes and No it means
        // No. The first match ends the search.
        if (message.buttons.contains(fallback)) {
            box.setEscapeButton(toQt(fallback));
            break;
        }
    }
    box.exec();
    // Qt tells only which of its own buttons was clicked, so the caller's list is searched for the
    // one that maps to it.
    const auto pressed = box.standardButton(box.clickedButton());
    for (Button b : message.buttons)
        if (toQt(b) == pressed)
            return b;
    // Reached when the result matches no button of the message, for example when the list was
    // empty; the least committing answer is preferred.
    return message.buttons.contains(Button::Cancel) ? Button::Cancel
           : message.buttons.contains(Button::No)   ? Button::No
                                                    : message.buttons.value(0, Button::Ok);
}

QString QtDialogService::pickFolder(const QString& title, const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(owner(), title, startFolder);
}

QString QtDialogService::pickOpenFile(const QString& title, const QString& startFolder, const QString& filter)
{
    return QFileDialog::getOpenFileName(owner(), title, startFolder, filter);
}

QString QtDialogService::pickSaveFile(const QString& title, const QString& suggestedPath, const QString& filter)
{
    // Must outlive the dialog: the link lies in a temporary folder that is removed with this
    // object. A cancelled dialog gives an empty path, which resolve() passes through.
    const PickerFolderAlias alias(suggestedPath);
    // Replacing an existing file is asked by the caller with its own texts; links are kept
    // as they are, so a folder reached through one stays that folder.
    return alias.resolve(QFileDialog::getSaveFileName(owner(), title, alias.suggestion(), filter, nullptr,
                                                      QFileDialog::DontConfirmOverwrite | QFileDialog::DontResolveSymlinks));
}

std::optional<QString> QtDialogService::inputText(const QString& title, const QString& label, const QString& text)
{
    bool ok = false;
    const QString result = QInputDialog::getText(owner(), title, label, QLineEdit::Normal, text, &ok);
    // The flag, not the text, tells a cancel from an accepted empty entry.
    if (!ok)
        return std::nullopt;
    return result;
}

DialogService::PickedFile QtDialogService::pickNewFile(const QString& title, const QString& suggestedPath,
                                                      const QString& filters)
{
    const PickerFolderAlias alias(suggestedPath);
    QFileDialog dialog(owner(), title, alias.suggestion(), filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The program asks before replacing a file itself.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // A resolved link would lose the alias prefix by which resolve() recognises the folder.
    dialog.setOption(QFileDialog::DontResolveSymlinks, true);
    dialog.selectFile(alias.suggestion());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // The filter's place is counted from 1: with "A (*.a);;B (*.b)" and B selected, indexOf gives
    // 1 and the result is 2. A filter not found gives -1, so 0.
    const QStringList names = filters.split(QStringLiteral(";;"));
    return {alias.resolve(dialog.selectedFiles().constFirst()), int(names.indexOf(dialog.selectedNameFilter())) + 1};
}

std::optional<QString> QtDialogService::renameText(const RenameBox& box)
{
    QDialog dialog(owner(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
    dialog.setObjectName(QStringLiteral("TechRen"));
    dialog.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The dialog owns its children and lives on the stack, so the widgets need no delete and the
    // text must be read before returning.
    auto* txtFile = new QLineEdit(box.text, &dialog);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setCursorPosition(0);
    auto* cmdOK = new QPushButton(box.okText, &dialog);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto* cmdAbort = new QPushButton(box.cancelText, &dialog);
    cmdAbort->setObjectName(QStringLiteral("cmdAbort"));
    QObject::connect(cmdOK, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cmdAbort, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdAbort);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(txtFile);
    layout->addLayout(buttons);
    dialog.setFixedSize(359, 64);
    dialog.move(box.topLeft);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return txtFile->text();
}
