#include "ReferenceMd5.h"

#include "tests/support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::vector<std::string> ReferenceMd5(const std::vector<QByteArray>& messages)
{
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    std::vector<QByteArray> paths;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const QString path = dir.filePath(QString::number(i));
        WriteFile(path, messages[i]);
        paths.push_back(QFile::encodeName(path));
    }
    std::vector<char*> argv = {const_cast<char*>("md5sum"), const_cast<char*>("--")};
    for (QByteArray& path : paths)
        argv.push_back(path.data());
    argv.push_back(nullptr);

    int output[2];
    if (::pipe(output) != 0) {
        ADD_FAILURE() << "no pipe for md5sum";
        return {};
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_addclose(&actions, output[0]);
    ::posix_spawn_file_actions_addclose(&actions, output[1]);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, "md5sum", &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);

    std::string text;
    char buffer[4096];
    for (ssize_t n; spawned == 0 && (n = ::read(output[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(output[0]);
    int status = -1;
    if (spawned == 0)
        ::waitpid(pid, &status, 0);
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "md5sum failed";
        return {};
    }

    // One line per file: 32 hexadecimal digits, two blanks, the name.
    std::vector<std::string> digests;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        digests.push_back(text.substr(at, 32));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    EXPECT_EQ(digests.size(), messages.size());
    return digests;
}
