/*
 * Plays the user for code that asks through DialogService: the test queues answers beforehand and
 * each question takes the next one from the front. Message boxes, pickers and typed texts have
 * separate queues, so the order of answers matters within a queue but not between them. A question
 * is recorded before its queue is looked at, so an unexpected one is recorded too. QTest::qFail
 * marks the test as failed but does not leave the function, which is why a fallback value follows
 * it.
 */
#include "support/scripted_dialogs.h"

#include <utility>

#include <QTest>

void ScriptedDialogService::answer(Button button, const QString& expectedText)
{
    answers_.enqueue({button, expectedText});
}

void ScriptedDialogService::answerPicker(const QString& path) { pickers_.enqueue(path); }

void ScriptedDialogService::answerNewFile(const QString& path, int filterIndex)
{
    pickers_.enqueue(path);
    filterIndexes_.enqueue(filterIndex);
}

void ScriptedDialogService::answerInput(const std::optional<QString>& text) { inputs_.enqueue(text); }

namespace {
void runWhileOpen(std::function<void()>& action)
{
    // The hook is emptied before it runs, so a box opened from inside it does not run it again,
    // and it may set a new hook for a later box.
    if (action)
        std::exchange(action, {})();
}
} // namespace

DialogService::Button ScriptedDialogService::ask(const Message& message)
{
    // Runs before the queue is read, so the hook may still queue the answer to this very box.
    runWhileOpen(whileNextIsOpen);
    asked.append({QStringLiteral("message"), message});
    if (answers_.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected message box: ") + message.text), __FILE__, __LINE__);
        return message.buttons.contains(Button::Cancel) ? Button::Cancel : message.defaultButton;
    }
    // A mismatch marks the test as failed, yet the queued button is still returned and the program
    // carries on with it.
    const Queued next = answers_.dequeue();
    if (!next.expectedText.isEmpty() && !message.text.contains(next.expectedText))
        QTest::qFail(qPrintable(QStringLiteral("message box \"%1\" does not contain \"%2\"")
                                    .arg(message.text, next.expectedText)),
                     __FILE__, __LINE__);
    if (!message.buttons.contains(next.button))
        QTest::qFail(qPrintable(QStringLiteral("queued answer is not a button of \"%1\"").arg(message.text)),
                     __FILE__, __LINE__);
    return next.button;
}

QString ScriptedDialogService::nextPicker(const QString& kind, const QString& title)
{
    runWhileOpen(whileNextIsOpen);
    Message m;
    m.title = title;
    asked.append({kind, m});
    if (pickers_.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected %1 picker: %2").arg(kind, title)), __FILE__, __LINE__);
        return {};
    }
    return pickers_.dequeue();
}

QString ScriptedDialogService::pickFolder(const QString& title, const QString&)
{
    return nextPicker(QStringLiteral("folder"), title);
}

QString ScriptedDialogService::pickOpenFile(const QString& title, const QString&, const QString&)
{
    return nextPicker(QStringLiteral("open"), title);
}

QString ScriptedDialogService::pickSaveFile(const QString& title, const QString&, const QString&)
{
    return nextPicker(QStringLiteral("save"), title);
}

std::optional<QString> ScriptedDialogService::inputText(const QString& title, const QString& label, const QString&)
{
    Message m;
    m.title = title;
    m.text = label;
    asked.append({QStringLiteral("input"), m});
    if (inputs_.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected input box: ") + label), __FILE__, __LINE__);
        return std::nullopt;
    }
    return inputs_.dequeue();
}

DialogService::PickedFile ScriptedDialogService::pickNewFile(const QString& title, const QString& suggestedPath,
                                                            const QString& filters)
{
    runWhileOpen(whileNextIsOpen);
    // Kept apart because the recorded message uses its title for the filters.
    lastNewFileTitle = title;
    Message m;
    m.title = filters;
    m.text = suggestedPath;
    asked.append({QStringLiteral("new"), m});
    if (pickers_.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected new-file picker: ") + title), __FILE__, __LINE__);
        return {};
    }
    // Without a queued index the first filter counts as chosen, as when the path came from
    // answerPicker.
    return {pickers_.dequeue(), filterIndexes_.isEmpty() ? 1 : filterIndexes_.dequeue()};
}

std::optional<QString> ScriptedDialogService::renameText(const RenameBox& box)
{
    runWhileOpen(whileNextIsOpen);
    Message m;
    m.text = box.text;
    asked.append({QStringLiteral("rename"), m});
    lastRenameBoxAt = box.topLeft;
    // Shares its queue with inputText. A queued std::nullopt is returned without failing the test,
    // unlike an empty queue.
    if (inputs_.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected rename box: ") + box.text), __FILE__, __LINE__);
        return std::nullopt;
    }
    return inputs_.dequeue();
}
