#pragma once

#include "browse/list_columns.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

// Reads the tags the list's tag columns show, on the tag read pool, from a thread of its
// own: the window's thread only takes the finished batches, so a folder of tens of
// thousands of files stays answering while its columns fill.
class TagCellReader : public QObject {
    Q_OBJECT
public:
    struct File {
        int id;       // the row's number in its listing (FileListModel::idOfRow)
        QString path;
    };

    explicit TagCellReader(QObject* parent = nullptr);
    ~TagCellReader() override;

    // Reads `files` after what is already asked for in the same listing; a new
    // `listing` drops everything of the former one, read or not.
    void read(quint64 listing, QList<File> files, bool measureDuration);
    // Stops and forgets every read.
    void stop();
    bool busy() const { return worker_.joinable() || !queued_.isEmpty(); }

Q_SIGNALS:
    // Files of `listing` read: `cells[k]` belongs to the row numbered `ids[k]`.
    void cellsRead(quint64 listing, const QList<int>& ids, const QList<TagCells>& cells);
    // Nothing more is being read.
    void finished();

private:
    void startNext();
    void workerDone(quint64 run);
    void joinWorker();

    quint64 listing_ = 0;
    quint64 run_ = 0;
    QList<File> queued_;
    bool measure_ = false;
    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> cancel_;
};
