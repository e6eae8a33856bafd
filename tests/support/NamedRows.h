#pragma once

// The rows of a table test (the values of a TEST_P suite) are structs whose `name` member says what
// the row is. RowName() makes it the test's name:
//   INSTANTIATE_TEST_SUITE_P(Rows, SomeTest, ::testing::ValuesIn(kRows), RowName());
// and GoogleTest prints such a row by its name instead of dumping its bytes.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

// The name generator of INSTANTIATE_TEST_SUITE_P for rows with a `name` member.
struct RowName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        return std::string(info.param.name);
    }
};

// Declared in the unnamed namespace of the file that includes it, which is where that file's rows
// are, so that GoogleTest's printer finds it beside them; being the more constrained of the two, it
// is chosen over GoogleTest's own PrintTo for any value with a `name`.
namespace {

template <typename Row>
requires requires(const Row& row)
{
    std::string_view(row.name);
}
[[maybe_unused]] void PrintTo(const Row& row, std::ostream* out)
{
    *out << std::string_view(row.name);
}

}  // namespace
