#pragma once

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QObject>

#include <algorithm>

// The longest time the event loop went without waking up between start() and stop(): how
// long a window would have stopped answering.
struct Responsiveness {
    qint64 longestGapMs = 0;
    QElapsedTimer sinceLast;
    QMetaObject::Connection connection;

    void start()
    {
        longestGapMs = 0;
        sinceLast.start();
        connection = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [this] {
            longestGapMs = std::max(longestGapMs, sinceLast.restart());
        });
    }
    void stop()
    {
        longestGapMs = std::max(longestGapMs, sinceLast.elapsed());
        QObject::disconnect(connection);
    }
};
