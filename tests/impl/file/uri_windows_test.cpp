#include "impl/file/uri.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

TEST(FileSchemes, LongestPrefixFirst)
{
    // A drive path loses the slash before its letter: "file:///C:/x" becomes "C:/x".
    EXPECT_THAT(impl::file::GetAvailableSchemes(), ElementsAre("file:///", "file:"));
}

TEST(FileSchemes, Place)
{
    EXPECT_EQ(impl::file::GetSchemePlace(), impl::file::SchemePlace::anywhere);
}

} // namespace
