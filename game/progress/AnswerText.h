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
/// An answer as it is compared (see Utility::CleanString): ASCII only, '-' as a space, the
/// punctuation / : . , ; ! dropped, trimmed, lower case.
std::string CleanAnswer(std::string_view text);
/// Edit distance of two UTF-8 texts in code points, divided by the first one's length (see
/// Utility::GetLevenshteinDistance).
float EditDistance(const std::string& a, const std::string& b);

}  // namespace island
