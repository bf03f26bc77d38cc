#pragma once

#include <string>

#include "engine/platform/Culture.h"

namespace engine::test {

/// Makes `locale` the culture for one test and puts the previous one back.
class CultureScope {
 public:
  explicit CultureScope(const char* locale) : saved_(Culture::Name()) { Culture::SetName(locale); }
  ~CultureScope() { Culture::SetName(saved_); }
  CultureScope(const CultureScope&) = delete;
  CultureScope& operator=(const CultureScope&) = delete;

 private:
  std::string saved_;
};

}  // namespace engine::test
