#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

// A folder with a copy of the program, its settings file and the files to list (in "files"), and a
// runtime folder of its own for the program's socket.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_runtime.isValid());
        ASSERT_TRUE(QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLET_PROGRAM), Program()));
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("files")));
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    }

    [[nodiscard]] QString Program() const { return m_dir.filePath(QStringLiteral("quillet")); }
    [[nodiscard]] QString Settings() const { return m_dir.filePath(QStringLiteral("Quillet.ini")); }
    [[nodiscard]] QString FilePath(const QString& name) const
    {
        return m_dir.filePath(QStringLiteral("files/") + name);
    }

    // Started in the files' folder, so relative paths name the files there, and in a session of its
    // own, away from this program's terminal.
    void Prepare(QProcess& process) const
    {
        process.setProcessEnvironment(m_environment);
        process.setWorkingDirectory(m_dir.filePath(QStringLiteral("files")));
        process.setChildProcessModifier([] { ::setsid(); });
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_runtime;
    QProcessEnvironment m_environment;
};
