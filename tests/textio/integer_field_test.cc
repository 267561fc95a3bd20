/*
 * Checks how a four-column integer field is converted, by passing whole lines to integer_field and
 * comparing the optional result. A table covers lines that a C string can hold, and a separate
 * test covers lines with a NUL byte. An empty optional stands for a conversion failure, so a field
 * that reads as 0, such as an empty line, stays distinct from a refused one.
 */
#include "textio/integer_field.h"

#include <gtest/gtest.h>

namespace textio {
namespace {

// The line is a C string, so it ends at its first NUL.
struct FieldCase {
  const char* line;
  std::optional<int> value;  // nullopt: conversion failure
};

class IntegerFieldTable : public ::testing::TestWithParam<FieldCase> {};

// Text past the fourth column has no effect: "12345" gives 1234 and "3   please" gives 3, but "3
// please" fails because its first four columns are "3 pl".
TEST_P(IntegerFieldTable, ReadsFourColumns) {
  EXPECT_EQ(integer_field(GetParam().line), GetParam().value) << "line \"" << GetParam().line << '"';
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    AnswerLines, IntegerFieldTable,
    ::testing::Values(FieldCase{"100", 100}, FieldCase{"  12", 12}, FieldCase{"12345", 1234},
                      FieldCase{"1 2", 12}, FieldCase{"-50", -50}, FieldCase{"+7", 7}, FieldCase{"-", 0},
                      FieldCase{"", 0}, FieldCase{"    ", 0}, FieldCase{"1,5", 1}, FieldCase{",5", 0},
                      FieldCase{"5a", std::nullopt}, FieldCase{"1.5", std::nullopt},
                      FieldCase{"\x82\x54", std::nullopt},  // full-width digit 5
                      FieldCase{"\t5", std::nullopt}, FieldCase{"3 please", std::nullopt},
                      FieldCase{"3   please", 3}, FieldCase{"9999", 9999}, FieldCase{"-999", -999},
                      FieldCase{"--1", std::nullopt}, FieldCase{"1-", std::nullopt},
                      FieldCase{"+-1", std::nullopt}, FieldCase{" - 5", -5}, FieldCase{"1\r", std::nullopt}));
// clang-format on

TEST(IntegerField, ANulByteIsAConversionFailure) {
  // The explicit length of 2 carries the NUL into the view. The literal is split because "\05"
  // would be a single octal escape.
  EXPECT_EQ(integer_field(std::string_view("\0"
                                           "5",
                                           2)),
            std::nullopt);
  // Without the length the view would end at the NUL and hold a plain "5".
  EXPECT_EQ(integer_field(std::string_view("5\0", 2)), std::nullopt);
}

}  // namespace
}  // namespace textio
