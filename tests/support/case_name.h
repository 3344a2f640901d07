// The name of a table's case in its test's name, for the tables whose cases
// carry no name of their own: what PrintTo says of the case, every
// character that a test name cannot hold as '_', after the case's number
// (which keeps two cases that read alike apart):
//   INSTANTIATE_TEST_SUITE_P(Table, LockNames, ::testing::Values(...), CaseName());
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace qt77::test {

struct CaseName {
  template <typename Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    std::string name = std::to_string(info.index) + "_" + ::testing::PrintToString(info.param);
    for (char& c : name) {
      if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
    }
    return name;
  }
};

}  // namespace qt77::test
