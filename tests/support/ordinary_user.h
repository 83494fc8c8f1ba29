#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// While it lives, the file-system checks of the calling thread are those of an ordinary
// user ("nobody"), so that a test run as root, as CI runs it, meets permission bits as
// users do. The kernel drops the superuser's file capabilities for the thread with it.
// The user gets a cache folder of its own (XDG_CACHE_HOME), as a real user has one.
// A run that is not root is left as it is.
class AsOrdinaryUser {
public:
    // `scratch` (the test's own folder, private to its owner) is opened to others, so
    // that the ordinary user reaches the files the test made in it.
    explicit AsOrdinaryUser(const QString& scratch);
    ~AsOrdinaryUser();
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

    // True when the thread now checks access as the ordinary user (or never was root).
    bool active() const { return active_; }

private:
    bool switched_ = false;
    bool active_ = false;
    QTemporaryDir cacheParent_;
    QByteArray previousCache_;
};
