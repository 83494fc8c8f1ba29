#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh program state, a settings store and a cache folder of the test's own, in
// temporary folders that live as long as this object. The cache folder
// (XDG_CACHE_HOME) also reaches the programs a test starts.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    QString settingsFolder() const { return settings_.path(); }
    QString cacheFolder() const { return cache_.path(); }
    // A scratch folder for the test's files.
    QString scratch() const { return scratch_.path(); }

private:
    QTemporaryDir settings_;
    QTemporaryDir cache_;
    QTemporaryDir scratch_;
    QByteArray previousCache_;
    bool hadCache_ = false;
};
