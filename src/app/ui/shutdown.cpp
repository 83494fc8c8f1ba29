/*
 * Ends a session in two stages: runShutdown stores what the next start reads back from the
 * settings, and closeProgram clears away temporary files and the other windows. Both take their
 * paths and codes from the shared ProgramState. The restart rule calls runShutdown alone before it
 * launches the fresh copy, so the settings must be written by the time it returns.
 */
#include "app/ui/shutdown.h"

#include "common/program_state.h"
#include "common/settings_store.h"
#include "app/ui/main_window.h"
#include "app/window_placement.h"
#include "fileops/ui/preview_player.h"
#include "order/sort_codes.h"
#include "order/ui/list_ordering.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QWidget>

void runShutdown(frmMain& w)
{
    ProgramState& st = programState();
    st.StopRequested = true;

    w.preview->unloadForShutdown();

    if (isStoredOrderCode(st.SortCode))
        w.ordering->saveOrderOfListedFolder();

    const QString UserDef = QStringLiteral("UserDef");
    Save_Setting(UserDef, QStringLiteral("OrdFile"), QString());
    Save_Setting(UserDef, QStringLiteral("Path"), st.CurrentFolder);
    Save_Setting(UserDef, QStringLiteral("iTyp"), QStringLiteral("0"));
    // A start with a path leaves the stored order unused for its session, never erased:
    // the next plain start orders its list as before.
    if (!st.SortCode.isEmpty())
        Save_Setting(UserDef, QStringLiteral("swOrd"), st.SortCode);
    Save_Setting(UserDef, QStringLiteral("savDir"), st.SaveFolder);
    StoredWindow shape;
    shape.maximized = w.isMaximized();
    // A maximised window's own size is not its normal one: at 1920x1080 with a normal geometry of
    // 900x600, 900x600 is stored.
    const QRect normal = w.normalGeometry();
    shape.size = shape.maximized && normal.isValid() ? normal.size() : w.size();
    // With no size set, saveStoredWindow leaves the width and height stored earlier untouched.
    if (shape.maximized && !normal.isValid())
        shape.size.reset();
    shape.screen = w.screen() ? w.screen()->name() : QString();
    saveStoredWindow(shape);
    for (const char* key : {"chkAllTit", "chkAllArt", "chkAllCop", "chkAllAlb", "chkAllDes", "chkAllGen", "chkAllYea"})
        Save_Setting(UserDef, QString::fromLatin1(key), QStringLiteral("0"));
}

void closeProgram(frmMain& w)
{
    ProgramState& st = programState();
    if (!st.HelpIndexFile.isEmpty() && QFile::exists(st.HelpIndexFile))
        QFile::remove(st.HelpIndexFile);
    // Hidden windows and the main window itself are left alone.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &w && top->isVisible())
            top->close();
    if (!st.PlayTempFile.isEmpty())
        QFile::remove(st.PlayTempFile);
    if (!st.ReadTempFile.isEmpty())
        QFile::remove(st.ReadTempFile);
}
