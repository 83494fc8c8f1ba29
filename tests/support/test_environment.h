#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh program state and a settings store of the test's own, in a temporary folder
// that lives as long as this object.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    QString settingsFolder() const { return settings_.path(); }
    // A scratch folder for the test's files.
    QString scratch() const { return scratch_.path(); }

private:
    QTemporaryDir settings_;
    QTemporaryDir scratch_;
};
