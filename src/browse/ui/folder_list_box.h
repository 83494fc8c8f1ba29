#pragma once

#include <QListWidget>
#include <QPoint>
#include <QString>

class QMimeData;

// A folder tree seen through one open folder: the chain from the root down to the open
// folder, then the open folder's subfolders. It knows nothing of what opening a folder
// means to the program; it shows the folders, tells when the open one changes, and hands
// drops and right clicks to whoever owns it.
class FolderListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FolderListBox(QWidget* parent = nullptr);

    // The open folder: a clean absolute path without a trailing "/" (except "/" itself);
    // empty until a folder has been opened.
    QString path() const;

    // Opens `folder` when it is a directory that can be listed and entered. On failure
    // returns false and leaves everything as it was. The entries are read again on every
    // successful call; pathChanged() is emitted only when the open folder is a different one.
    bool setPath(const QString& folder);
    // Why the last setPath() failed, in the system's words; empty after a success.
    QString lastError() const { return m_lastError; }

    // Reads the open folder's subfolders again, keeping the highlighted entry where it
    // still exists. No signal.
    void refresh();

    // The highlighted entry (the open folder unless the user moved the highlight); -1 when
    // the list is empty.
    int highlightedIndex() const;
    // The full path of an entry; empty outside the list.
    QString entryPath(int row) const;
    // How deep an entry sits below the root ("/" is 0); -1 outside the list.
    int entryDepth(int row) const;
    // The entry just above the highlighted one; with the open folder highlighted, its
    // parent. Empty when nothing stands above.
    QString entryAboveHighlighted() const;

Q_SIGNALS:
    void pathChanged();
    // The user asked to open a folder that cannot be opened; `reason` is the system's.
    void openFailed(const QString& folder, const QString& reason);
    void dropped(const QMimeData* data);
    void contextMenuRequested(QPoint globalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void rebuild(const QString& keepHighlighted);
    void openRow(int row);

    QString m_path;
    QString m_lastError;
    int m_openRow = -1;
};
