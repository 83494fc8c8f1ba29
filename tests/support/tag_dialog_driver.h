#pragma once

#include "support/main_window_harness.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <functional>

// Drives the program's own dialogs by their controls' object names, as a user would:
// the tag dialog of a run, the plan preview after Save All, the Undo question.

template <typename W>
W* child(QDialog& d, const char* name)
{
    W* w = d.findChild<W*>(QString::fromLatin1(name));
    if (!w)
        QTest::qFail(qPrintable(QStringLiteral("no control ") + QLatin1String(name)), __FILE__, __LINE__);
    return w;
}

inline void setText(QDialog& d, const char* box, const QString& text)
{
    QLineEdit* e = child<QLineEdit>(d, box);
    e->setText(text);
}

inline void click(QDialog& d, const char* name) { child<QAbstractButton>(d, name)->click(); }

inline int save(QDialog& d)
{
    click(d, "cmdSave");
    return d.result();
}

// Save All, answering the preview that follows with Apply (or Cancel); `look` sees the
// preview first.
inline int saveAll(QDialog& d, MainWindowHarness& h, bool apply = true, std::function<void(QDialog&)> look = {})
{
    h.dialogAnswers.prepend([apply, look](QDialog& preview) {
        [&] { QCOMPARE(preview.objectName(), QStringLiteral("frmPlanPreview")); }();
        if (look)
            look(preview);
        click(preview, apply ? "cmdApply" : "CmdCancel");
        return preview.result();
    });
    click(d, "cmdSaveAll");
    return d.result();
}

// Chooses "Create filenames from:" with the rows of `params` (1 genre … 6 title) ticked,
// separated by " - ".
inline void composeFrom(QDialog& d, const QList<int>& params)
{
    click(d, "OptParName");
    for (int p = 1; p <= 6; ++p) {
        QCheckBox* box = child<QCheckBox>(d, QByteArray("chkPar(" + QByteArray::number(p) + ")").constData());
        if (box->isChecked() != params.contains(p))
            box->click();
    }
    setText(d, "txtSep", " - ");
}

