/*
 * Implements the DialogService interface with Qt's widgets, so that code asking the user something
 * depends on that interface alone. The optional results are empty when the user cancels, which
 * keeps an accepted empty text distinct.
 */
#pragma once

#include "platform/dialog_service.h"

class QWidget;

class QtDialogService : public DialogService {
public:
    Button ask(const Message& message) override;
    QString pickFolder(const QString& title, const QString& startFolder) override;
    QString pickOpenFile(const QString& title, const QString& startFolder, const QString& filter) override;
    QString pickSaveFile(const QString& title, const QString& suggestedPath, const QString& filter) override;
    std::optional<QString> inputText(const QString& title, const QString& label, const QString& text) override;
    PickedFile pickNewFile(const QString& title, const QString& suggestedPath, const QString& filters) override;
    std::optional<QString> renameText(const RenameBox& box) override;
};
