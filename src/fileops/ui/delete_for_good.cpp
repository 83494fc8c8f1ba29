/*
 * Puts the path and the reason into one warning text and asks it with Yes and No. An answer other
 * than Yes comes back as false, so a caller deletes for good only on an explicit yes.
 */
#include "fileops/ui/delete_for_good.h"

#include "common/message_catalogue.h"
#include "platform/dialog_service.h"
#include "platform/native_path.h"

bool askDeleteForGood(DialogService& dialogs, const QString& path, const QString& reason)
{
    const QString text = Get_Message(20505, QStringLiteral("This file cannot be moved to the trash:")) + u'\n'
                         + shownPath(path) + QStringLiteral("\n\n") + reason + QStringLiteral("\n\n")
                         + Get_Message(20506, QStringLiteral("Delete it permanently?"));
    return dialogs.ask(DialogService::Message{QStringLiteral("Vardel"), text,
                                              {DialogService::Button::Yes, DialogService::Button::No},
                                              DialogService::Button::No, DialogService::Icon::Warning})
           == DialogService::Button::Yes;
}
