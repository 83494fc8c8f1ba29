#pragma once

#include "app/ui/main_window.h"
#include "app/ui/startup.h"
#include "support/fake_platform.h"
#include "support/test_environment.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

// Starts the main window the way the program does, on doubles: a scripted dialog
// service, a recorded end of the process, answers for the program's own dialogs, and
// the shipped message catalogue next to the built program.
struct MainWindowHarness {
    MainWindowHarness();
    ~MainWindowHarness();

    // Settings the next start reads (English unless a test says otherwise).
    void seedLanguage(const QString& code = QStringLiteral("EN"));
    std::unique_ptr<frmMain>& start(const QString& commandLine = {});
    // A normal start (English, no command line) on `folder`, ordered by `sortCode`.
    void startOn(const QString& folder, const QString& sortCode = QStringLiteral("A"));
    // Closes the window as the user would, running the shutdown.
    void close();

    // Row texts of the file list, top to bottom.
    QStringList rows() const;
    QStringList checkedRows() const;
    void clickRow(int index);
    // Sets the check box of row `index` (0-based) as a click on it does, through the view's
    // model.
    void checkRow(int index, bool checked = true);
    // The text the list shows in `column` of row `index` (0-based; the name column gives
    // the name's own text).
    QString cellText(int index, int column) const;
    // The name on the list's current (focused) row, "" when none; whether it is highlighted.
    QString focusedRowText() const;
    bool focusedRowHighlighted() const;
    void clickRow(const QString& name) { clickRow(int(rows().indexOf(name))); }

    // Writes `count` small files named as given into `folder` (created when missing).
    static void makeFiles(const QString& folder, const QStringList& names, const QByteArray& content = "data");

    TestEnvironment env;
    FakePlatform fake;
    StartOptions options;
    std::unique_ptr<frmMain> window;
    int processEnds = 0;
    // Answers the program's own modal dialogs in turn; each gets the dialog and returns
    // its result. An unexpected dialog fails the test.
    QList<std::function<int(QDialog&)>> dialogAnswers;
};
