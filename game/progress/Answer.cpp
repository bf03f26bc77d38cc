/*
 * Converts answers to a dictionary and reads them back from a dictionary, a JSON object or JSON
 * text. Both readers turn the value and the points into text through TextOf first, so a number and
 * its decimal text are read alike. ParseAnswer only adds the parsing step in front of the JSON
 * reader.
 */
#include "game/progress/Answer.h"

#include <nlohmann/json.hpp>

#include "game/progress/AnswerText.h"
#include "game/progress/Extensions.h"

namespace island {

Answer::Dictionary Answer::ToDictionary() const {
  Dictionary d;
  d[ValueKey] = Value;
  d[PointKey] = std::to_string(Points);
  // An unset list leaves the key out, while a set but empty list is still written.
  if (OtherValues) d[OtherValuesKey] = *OtherValues;
  return d;
}

namespace {

// The text of a JSON value: a string as it is, anything else as JSON writes it.
std::string TextOf(const nlohmann::json& value) {
  // dump would put quotes around a string, so strings are taken directly; the number 2 becomes
  // "2".
  return value.is_string() ? value.get<std::string>() : value.dump();
}

std::string TextOf(const Answer::DictionaryValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* i = std::get_if<int>(&value)) return std::to_string(*i);
  // Only the list alternative is left here; the entries "a" and "b" become "a,b".
  const auto& list = std::get<std::vector<std::string>>(value);
  std::string joined;
  for (const std::string& entry : list) joined += (joined.empty() ? "" : ",") + entry;
  return joined;
}

int PointsFrom(const std::string& text) {
  const std::optional<int> points = ParseInteger(text);
  if (!points) throw AnswerError("answer \"P\" is not an integer: \"" + text + "\"");
  return *points;
}

}  // namespace

Answer Extensions::ToAnswer(const nlohmann::json& jsonObject) {
  if (!jsonObject.is_object())
    throw AnswerError("an answer must be a JSON object, not " +
                      std::string(jsonObject.type_name()));
  Answer answer;
  if (auto v = jsonObject.find(Answer::ValueKey); v != jsonObject.end())
    answer.Value = Trimmed(TextOf(*v));
  auto p = jsonObject.find(Answer::PointKey);
  // A missing "P" counts as 1, not the 0 of a default Answer. One that is present must parse: 2
  // and "2" do, while 2.0 and null throw.
  answer.Points = p != jsonObject.end() ? PointsFrom(TextOf(*p)) : 1;
  if (auto ov = jsonObject.find(Answer::OtherValuesKey); ov != jsonObject.end()) {
    if (!ov->is_array())
      throw AnswerError("answer \"OV\" must be an array, not " + std::string(ov->type_name()));
    std::vector<std::string> others;
    for (const nlohmann::json& entry : *ov) others.push_back(TextOf(entry));
    answer.OtherValues = std::move(others);
  }
  return answer;
}

Answer Extensions::ToAnswer(const Answer::Dictionary& dict) {
  Answer answer;
  if (auto v = dict.find(Answer::ValueKey); v != dict.end())
    answer.Value = Trimmed(TextOf(v->second));
  auto p = dict.find(Answer::PointKey);
  answer.Points = p != dict.end() ? PointsFrom(TextOf(p->second)) : 1;
  return answer;
}

Answer Extensions::ParseAnswer(std::string_view jsonText) {
  // The false argument makes the parser return a discarded value for bad text instead of throwing
  // its own exception, so the caller gets an AnswerError.
  nlohmann::json parsed = nlohmann::json::parse(jsonText, nullptr, false);
  if (parsed.is_discarded()) throw AnswerError("an answer is not valid JSON");
  return ToAnswer(parsed);
}

}  // namespace island
