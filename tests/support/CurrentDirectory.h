#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QString>

// Makes a directory current for the lifetime of the object.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const QString& directory) : m_previous(QDir::currentPath())
    {
        EXPECT_TRUE(QDir::setCurrent(directory)) << directory.toStdString();
    }
    ~CurrentDirectory() { QDir::setCurrent(m_previous); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    QString m_previous;
};
