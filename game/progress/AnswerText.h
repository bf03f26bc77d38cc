#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace island {

/// An integer written in decimal with an optional sign and white space around it ("2",
/// " -3 "), as answers carry their points; none for anything else, or outside the int range.
std::optional<int> ParseInteger(std::string_view text);
/// `text` without white space at either end.
std::string Trimmed(std::string_view text);

}  // namespace island
