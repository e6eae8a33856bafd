/*
 * Checks the shared record that GetAppEnvironment hands out: the same object for every caller,
 * empty on first use and again after ReleaseAppEnvironment, which may also be called when there is
 * no record. SettingsFilePath joins the settings folder and Quillet.ini.
 */
#include "platform/AppEnvironment.h"

#include <gtest/gtest.h>

namespace {

class AppEnvironmentTest : public ::testing::Test {
protected:
    // Releasing after every test keeps a record changed by one test from reaching the next.
    void TearDown() override { ReleaseAppEnvironment(); }

    static void ExpectEmptyRecord(const AppEnvironment* environment)
    {
        // An ASSERT failure here ends only this helper, not the calling test.
        ASSERT_NE(environment, nullptr);
        EXPECT_TRUE(environment->m_exeDir.isEmpty());
        EXPECT_EQ(environment->m_debugMode, 0);
    }
};

TEST_F(AppEnvironmentTest, shouldStartEmptyOnFirstUse)
{
    ExpectEmptyRecord(GetAppEnvironment());
}

TEST_F(AppEnvironmentTest, shouldGiveEveryCallerTheSameRecord)
{
    AppEnvironment* first = GetAppEnvironment();
    first->m_exeDir = QStringLiteral("/opt/quillet");
    first->m_debugMode = 1;

    const AppEnvironment* second = GetAppEnvironment();
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->m_exeDir, QStringLiteral("/opt/quillet"));
    EXPECT_EQ(second->m_debugMode, 1);
}

TEST_F(AppEnvironmentTest, shouldStartEmptyAgainAfterRelease)
{
    AppEnvironment* environment = GetAppEnvironment();
    environment->m_exeDir = QStringLiteral("/opt/quillet");
    environment->m_debugMode = 1;

    ReleaseAppEnvironment();

    ExpectEmptyRecord(GetAppEnvironment());
}

TEST_F(AppEnvironmentTest, shouldReleaseTwiceWithoutARecord)
{
    ReleaseAppEnvironment();
    ReleaseAppEnvironment();

    ExpectEmptyRecord(GetAppEnvironment());
}

TEST(AppEnvironmentSettingsFile, shouldNameQuilletIniInTheSettingsFolder)
{
    const struct {
        const char* folder;
        const char* file;
    } cases[] = {
        {"", "/Quillet.ini"},  // the root folder is the empty text
        {"/first", "/first/Quillet.ini"},
        {"/ツール", "/ツール/Quillet.ini"},
    };
    for (const auto& c : cases) {
        // A local record, so the shared one is left alone.
        AppEnvironment environment;
        environment.m_settingsDir = QString::fromUtf8(c.folder);
        EXPECT_EQ(environment.SettingsFilePath(), QString::fromUtf8(c.file)) << c.folder;
    }
}

}  // namespace
