#include "impl/file/uri.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

TEST(FileSchemes, LongestPrefixFirst)
{
    // An absolute path keeps its root: "file:///tmp/x" becomes "/tmp/x".
    EXPECT_THAT(impl::file::GetAvailableSchemes(), ElementsAre("file://", "file:"));
}

TEST(FileSchemes, Place)
{
    EXPECT_EQ(impl::file::GetSchemePlace(), impl::file::SchemePlace::start);
}

} // namespace
