/*
 * The destructor removes the folder's tree through std::filesystem, using the encoded name bytes,
 * before QTemporaryDir's own destructor runs.
 */
#include "tests/support/ScratchDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

ScratchDir::~ScratchDir()
{
    // A folder that was never created, or one kept by setAutoRemove(false), is left alone.
    if (!isValid() || !autoRemove())
        return;
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(path()).toStdString()), error);
    EXPECT_FALSE(error) << "cannot remove " << path().toStdString() << ": " << error.message();
}
