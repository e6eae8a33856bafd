/*
 * Checks that OsErrorToCause maps errno values onto file-error causes, with several values sharing
 * one cause, as ENOTDIR and ENAMETOOLONG both give badPath.
 */
#include "platform/CFileException.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(CFileException, shouldDeriveTheCauseFromErrno)
{
    const struct {
        int osError;
        int cause;
    } cases[] = {
        {ENOENT, CFileException::fileNotFound},          {ENOTDIR, CFileException::badPath},
        {ENAMETOOLONG, CFileException::badPath},         {EACCES, CFileException::accessDenied},
        {EPERM, CFileException::accessDenied},           {EISDIR, CFileException::accessDenied},
        {EMFILE, CFileException::tooManyOpenFiles},      {EIO, CFileException::hardIO},
        {EWOULDBLOCK, CFileException::sharingViolation}, {ENOSPC, CFileException::diskFull},
        {EXDEV, CFileException::genericException},
    };
    // EXDEV has no cause of its own among these and falls to genericException.
    for (const auto& c : cases)
        EXPECT_EQ(CFileException::OsErrorToCause(c.osError), c.cause) << c.osError;
}

}  // namespace
