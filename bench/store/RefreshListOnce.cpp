// Refreshes the list of a settings file once, in a process of its own, so that what a refresh
// costs can be taken from outside: the system calls it makes (strace -c) and its peak resident
// memory (the parent's wait4).
//
//   refresh_list_once FOLDER             refreshes the list of FOLDER/Quillet.ini; prints how many
//                                        records it kept
//   refresh_list_once --make COUNT BYTES makes the benchmark files and a settings file that lists
//                                        them (BenchFiles.h); prints its folder
#include "BenchFiles.h"
#include "engine/ComputeChecksums.h"
#include "engine/WorkProgress.h"
#include "platform/CFileException.h"
#include "store/ChecksumList.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--make") {
        const QString folder = bench::ListFolder(std::atoi(argv[2]), std::atoll(argv[3]));
        std::printf("%s\n", qPrintable(folder));
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER | --make COUNT BYTES\n", argv[0]);
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]);
    try {
        ChecksumList list(folder + QStringLiteral("/Quillet.ini"));
        list.LoadSettings();
        // Both steps of 「再計算」, on this thread.
        WorkProgress progress;
        list.ApplyRefresh(
            ComputeChecksums(list.GetPaths(), StatusFailure::GoneIsDropped, FailedFile::EndsTheWork, progress));
        std::printf("%d\n", list.GetCount());
    } catch (const CFileException& error) {
        std::fprintf(stderr, "%s: error %d (%ld)\n", qPrintable(error.m_strFileName), static_cast<int>(error.m_cause),
                     error.m_lOsError);
        return 1;
    }
    return 0;
}
