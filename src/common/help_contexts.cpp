#include "common/help_contexts.h"

#include <QHash>

int helpContextOf(const QString& window)
{
    // 101 and 126 are the main window's and the About box's; the dialogs follow the main
    // window's number in the order the help page describes them.
    static const QHash<QString, int> contexts = {
        {QStringLiteral("frmMain"), 101},   {QStringLiteral("frmTagInfo"), 102},
        {QStringLiteral("frmName"), 103},   {QStringLiteral("TechRen"), 104},
        {QStringLiteral("frmSort"), 105},   {QStringLiteral("frmExp"), 106},
        {QStringLiteral("frmFileSearch"), 107}, {QStringLiteral("frmStop"), 108},
        {QStringLiteral("TechLan"), 109},   {QStringLiteral("frmPlanPreview"), 110},
        {QStringLiteral("frmFrames"), 111}, {QStringLiteral("frmPreferences"), 112},
        {QStringLiteral("frmPictures"), 113}, {QStringLiteral("frmHistory"), 114},
        {QStringLiteral("TechCre"), 126},
    };
    return contexts.value(window, 0);
}
