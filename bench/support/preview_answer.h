#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QElapsedTimer>
#include <functional>

// Answers a run's preview with Apply and keeps the time it stood open (the user's reading
// time, which the run's figures leave out). Where no preview opens, the time stays 0.
struct PreviewAnswer {
    qint64 shownMs = 0;

    std::function<int(QDialog&)> apply()
    {
        return [this](QDialog& preview) {
            QElapsedTimer t;
            t.start();
            preview.findChild<QAbstractButton*>(QStringLiteral("cmdApply"))->click();
            shownMs += t.elapsed();
            return preview.result();
        };
    }
};
