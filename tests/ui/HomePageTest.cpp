/*
 * Checks that HomePage::Url is a valid https address with a host, the path /toppage/, and no query
 * or fragment.
 */
#include "ui/HomePage.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

TEST(HomePage, shouldBeTheTopPageOfTheConfiguredHostOverHttps)
{
    const QUrl url = HomePage::Url();
    EXPECT_TRUE(url.isValid()) << url.toString().toStdString();
    EXPECT_EQ(url.scheme().toStdString(), "https");
    EXPECT_FALSE(url.host().isEmpty());
    EXPECT_EQ(url.path().toStdString(), "/toppage/");
    EXPECT_FALSE(url.hasQuery());
    EXPECT_FALSE(url.hasFragment());
}

}  // namespace
