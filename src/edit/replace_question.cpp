/*
 * Puts the question through the dialog service and treats every answer other than Yes as a
 * refusal, so callers go ahead only on an explicit Yes.
 */
#include "edit/replace_question.h"

#include "edit/edit_messages.h"
#include "platform/dialog_service.h"

bool askToReplace(DialogService& dialogs, const QString& target)
{
    return dialogs.ask(DialogService::Message{QStringLiteral("Vardel"), replaceQuestionText(target),
                                              {DialogService::Button::Yes, DialogService::Button::No},
                                              DialogService::Button::No, DialogService::Icon::Question})
        == DialogService::Button::Yes;
}
