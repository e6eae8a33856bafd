#pragma once

// Programs the benchmarks start (md5sum as the reference, Quillet's own programs for what must be
// measured in a process of its own) and the processor time that they and this process use.
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

// Starts the program (looked up in PATH when the name has no slash) with the file actions given.
inline pid_t SpawnWith(const std::vector<std::string>& arguments, const posix_spawn_file_actions_t& actions)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    return pid;
}

// Starts the program, its standard output sent to /dev/null unless kept.
inline pid_t Spawn(const std::vector<std::string>& arguments, bool keepOutput = false)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!keepOutput)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const pid_t pid = SpawnWith(arguments, actions);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the child and returns what it used; a child that fails ends the benchmark.
inline rusage WaitForSuccess(pid_t pid)
{
    int status = 0;
    rusage usage{};
    pid_t waited = -1;
    do {
        waited = ::wait4(pid, &status, 0, &usage);
    } while (waited < 0 && errno == EINTR);
    if (waited != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "child process %d failed\n", static_cast<int>(pid));
        std::exit(1);
    }
    return usage;
}

// What a child that ran to its end printed and used.
struct ChildRun {
    rusage usage{};
    std::string out;
    int exitCode = -1;
};

// Runs the program to its end, its standard output captured; a child that does not end normally
// ends the benchmark. Its exit code is the caller's to judge.
inline ChildRun RunAndCapture(const std::vector<std::string>& arguments)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    const pid_t pid = SpawnWith(arguments, actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    ChildRun run;
    run.out = ReadToEnd(pipe[0]).toStdString();
    ::close(pipe[0]);
    int status = 0;
    pid_t waited = -1;
    do {
        waited = ::wait4(pid, &status, 0, &run.usage);
    } while (waited < 0 && errno == EINTR);
    if (waited != pid || !WIFEXITED(status)) {
        std::fprintf(stderr, "child process %d (%s) did not end normally\n", static_cast<int>(pid),
                     arguments.front().c_str());
        std::exit(1);
    }
    run.exitCode = WEXITSTATUS(status);
    return run;
}

inline std::vector<std::string> NativePaths(const std::vector<QString>& paths)
{
    std::vector<std::string> native;
    native.reserve(paths.size());
    for (const QString& path : paths)
        native.push_back(QFile::encodeName(path).toStdString());
    return native;
}

// md5sum over paths [begin, end), started, not waited for.
inline pid_t SpawnMd5sum(const std::vector<std::string>& paths, std::size_t begin, std::size_t end)
{
    std::vector<std::string> arguments{"md5sum"};
    arguments.insert(arguments.end(), paths.begin() + static_cast<std::ptrdiff_t>(begin),
                     paths.begin() + static_cast<std::ptrdiff_t>(end));
    return Spawn(arguments);
}

inline double ProcessorSecondsOf(const rusage& usage)
{
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The processor time that this process has used so far, its finished threads included.
inline double OwnProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return ProcessorSecondsOf(usage);
}

// md5sum over the paths, one process at a time: one process for up to 10,000 paths (their names fit
// in its arguments), more one after another beyond that, as xargs would run them. Returns the
// processor time the processes used.
inline double RunMd5sum(const std::vector<std::string>& paths)
{
    constexpr std::size_t kPathsPerProcess = 10000;
    double processorSeconds = 0;
    for (std::size_t begin = 0; begin < paths.size(); begin += kPathsPerProcess)
        processorSeconds += ProcessorSecondsOf(
            WaitForSuccess(SpawnMd5sum(paths, begin, std::min(paths.size(), begin + kPathsPerProcess))));
    return processorSeconds;
}

// md5sum in that many processes at once, each over an equal run of consecutive paths: what
// `xargs -P processes -n paths/processes md5sum` does. Returns the processor time they used.
inline double RunParallelMd5sum(const std::vector<std::string>& paths, int processes)
{
    const std::size_t share =
        (paths.size() + static_cast<std::size_t>(processes) - 1) / static_cast<std::size_t>(processes);
    std::vector<pid_t> children;
    for (std::size_t begin = 0; begin < paths.size(); begin += share)
        children.push_back(SpawnMd5sum(paths, begin, std::min(paths.size(), begin + share)));
    double processorSeconds = 0;
    for (const pid_t child : children)
        processorSeconds += ProcessorSecondsOf(WaitForSuccess(child));
    return processorSeconds;
}

}  // namespace bench
