#pragma once

#include "platform/CFileException.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <string>

// Runs the action and expects it to throw the file error of that cause for that file, and with
// that error number of the system when one is given; an action that throws nothing fails the test.
template <typename Action>
void ExpectFileError(Action&& action, int cause, const QString& file, std::optional<long> osError = std::nullopt)
{
    const std::string name = file.toStdString();
    try {
        action();
        ADD_FAILURE() << "no file error for " << name;
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, cause) << name;
        if (osError) {
            EXPECT_EQ(error.m_lOsError, *osError) << name;
        }
        EXPECT_EQ(error.m_strFileName, file);
    }
}
