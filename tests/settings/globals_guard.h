// Restores the search parameters after a test that applies settings, so
// tests do not see each other's values.
#pragma once

#include <gtest/gtest.h>

#include "settings/search_parameters.h"

class SearchParametersTest : public testing::Test {
 protected:
  void SetUp() override { saved_ = search_parameters; }
  void TearDown() override { search_parameters = saved_; }

 private:
  SearchParameters saved_;
};
