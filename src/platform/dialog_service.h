#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <optional>

// Message boxes, pickers and the small text-input box. Windows never open these
// themselves: they ask this service, which tests replace with a scripted one.
class DialogService {
public:
    enum class Icon { None, Information, Question, Warning, Critical };
    enum class Button { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

    struct Message {
        QString title;
        QString text;
        QList<Button> buttons{Button::Ok};
        Button defaultButton = Button::Ok;
        Icon icon = Icon::None;
    };

    virtual ~DialogService() = default;

    // Shows a modal message box and returns the button pressed. Closing the box
    // without a button counts as its Cancel (or No, or the only button).
    virtual Button ask(const Message& message) = 0;

    // Folder and file pickers; an empty text when the user cancels.
    virtual QString pickFolder(const QString& title, const QString& startFolder) = 0;
    virtual QString pickOpenFile(const QString& title, const QString& startFolder,
                                 const QString& filter) = 0;
    virtual QString pickSaveFile(const QString& title, const QString& suggestedPath,
                                 const QString& filter) = 0;

    // A one-line text box; nothing when cancelled.
    virtual std::optional<QString> inputText(const QString& title, const QString& label,
                                             const QString& text) = 0;

    // A picker for a file that may not exist yet, with a list of filters in Qt's form
    // ("Name (*.x);;Other (*)"). Gives the chosen path ("" when cancelled) and the
    // 1-based number of the filter chosen.
    struct PickedFile {
        QString path;
        int filterIndex = 1;
    };
    virtual PickedFile pickNewFile(const QString& title, const QString& suggestedPath, const QString& filters)
    {
        return {pickSaveFile(title, suggestedPath, filters), 1};
    }

    // The rename box (TechRen): `text` to edit, placed with its top left corner at
    // `topLeft` (screen coordinates); nothing when cancelled. Answered like inputText
    // unless a service draws the box itself.
    struct RenameBox {
        QString text;
        QPoint topLeft;
        QString okText;
        QString cancelText;
    };
    virtual std::optional<QString> renameText(const RenameBox& box) { return inputText(QString(), QString(), box.text); }

    // Convenience for the frequent OK-only box.
    void inform(const QString& title, const QString& text, Icon icon = Icon::None)
    {
        ask(Message{title, text, {Button::Ok}, Button::Ok, icon});
    }
};
