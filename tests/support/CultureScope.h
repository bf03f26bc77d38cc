#pragma once

#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace engine::test {

/// Sets ICU's default culture for one test and puts the previous one back; a culture ICU
/// refuses fails the test.
class CultureScope {
 public:
  explicit CultureScope(const char* name) : saved_(icu::Locale::getDefault()) {
    Set(icu::Locale(name));
  }
  ~CultureScope() { Set(saved_); }
  CultureScope(const CultureScope&) = delete;
  CultureScope& operator=(const CultureScope&) = delete;

 private:
  static void Set(const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(locale, status);
    EXPECT_TRUE(U_SUCCESS(status)) << locale.getName();
  }
  icu::Locale saved_;
};

}  // namespace engine::test
