#pragma once

#include "platform/dialog_service.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <functional>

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
    // The new-file picker: the path and the 1-based filter chosen.
    void answerNewFile(const QString& path, int filterIndex = 1);
    void answerInput(const std::optional<QString>& text);

    QList<Asked> asked;
    // Runs once while the next box or picker is open, as something arriving meanwhile
    // (a hand-over from a later start, a change from outside) would.
    std::function<void()> whileNextIsOpen;
    bool allAnswered() const { return answers_.isEmpty() && pickers_.isEmpty() && inputs_.isEmpty(); }
    QString lastNewFileTitle;

    Button ask(const Message& message) override;
    QString pickFolder(const QString& title, const QString& startFolder) override;
    QString pickOpenFile(const QString& title, const QString& startFolder, const QString& filter) override;
    QString pickSaveFile(const QString& title, const QString& suggestedPath, const QString& filter) override;
    std::optional<QString> inputText(const QString& title, const QString& label, const QString& text) override;
    // Recorded as kind "new" with the suggested path as text and the filters as title.
    PickedFile pickNewFile(const QString& title, const QString& suggestedPath, const QString& filters) override;
    // Recorded as kind "rename" with the offered text; answered from answerInput.
    std::optional<QString> renameText(const RenameBox& box) override;
    QPoint lastRenameBoxAt;

private:
    QString nextPicker(const QString& kind, const QString& title);
    struct Queued {
        Button button;
        QString expectedText;
    };
    QQueue<Queued> answers_;
    QQueue<QString> pickers_;
    QQueue<int> filterIndexes_;
    QQueue<std::optional<QString>> inputs_;
};
