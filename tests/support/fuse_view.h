#pragma once

#include <QString>

// A FUSE view (bindfs) of a folder, mounted while it lives: a volume of its own, as a
// user's external or network volume is, whose renames know no "no replace" (as sshfs and
// many FUSE volumes). Needs bindfs (scripts/install-deps.sh) and /dev/fuse.
class FuseView {
public:
    FuseView(const QString& folder, const QString& mountPoint);
    ~FuseView();
    FuseView(const FuseView&) = delete;
    FuseView& operator=(const FuseView&) = delete;

    bool mounted() const { return mounted_; }
    // Why the view could not be mounted.
    QString error() const { return error_; }
    // Unmounts before the object goes (the view's files are then the folder's again).
    void unmount();

private:
    QString mountPoint_;
    QString error_;
    bool mounted_ = false;
};
