#pragma once

#include "platform/dialog_service.h"

#include <QList>
#include <QQueue>
#include <QString>

// Answers the program's questions from a queue the test fills. Every question is
// recorded; a question with no queued answer fails the running test.
class ScriptedDialogService : public DialogService {
public:
    struct Asked {
        QString kind; // "message", "folder", "open", "save", "input"
        Message message;
    };

    // Queues the answer to the next message box. `expectedText`, when given, must be
    // part of that box's text.
    void answer(Button button, const QString& expectedText = {});
    void answerPicker(const QString& path);         // folder, open or save picker
    void answerInput(const std::optional<QString>& text);

    QList<Asked> asked;
    bool allAnswered() const { return answers_.isEmpty() && pickers_.isEmpty() && inputs_.isEmpty(); }

    Button ask(const Message& message) override;
    QString pickFolder(const QString& title, const QString& startFolder) override;
    QString pickOpenFile(const QString& title, const QString& startFolder, const QString& filter) override;
    QString pickSaveFile(const QString& title, const QString& suggestedPath, const QString& filter) override;
    std::optional<QString> inputText(const QString& title, const QString& label, const QString& text) override;

private:
    QString nextPicker(const QString& kind, const QString& title);
    struct Queued {
        Button button;
        QString expectedText;
    };
    QQueue<Queued> answers_;
    QQueue<QString> pickers_;
    QQueue<std::optional<QString>> inputs_;
};
