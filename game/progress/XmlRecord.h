#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace island {

/// The XML text form of plain records: a root element named after the record's type
/// (`T::kTypeName`) holding one element per public field, named after it, with the value as
/// its text; a list of texts is an element holding one <string> element per entry, and a list
/// that is not set is left out. No declaration, no indentation, no namespace declarations:
///
///   <Answer><Value>tree</Value><Points>2</Points><OtherValues><string>trees</string></OtherValues></Answer>
///
/// Records list their fields once: `template <class V> void Describe(V& v)` calling
/// `v.Field(name, member)` for std::string, int, bool, optional lists of strings and lists of
/// records (an element holding one element per record, named after the record's type).
class XmlRecordWriter {
 public:
  explicit XmlRecordWriter(const char* typeName);
  ~XmlRecordWriter();
  void Field(const char* name, std::string& value);
  void Field(const char* name, int& value);
  void Field(const char* name, bool& value);
  void Field(const char* name, std::optional<std::vector<std::string>>& value);
  template <class R>
  void Field(const char* name, std::vector<R>& records) {
    XmlRecordWriter list(*this, name);
    for (R& record : records) {
      XmlRecordWriter item(list, R::kTypeName);
      record.Describe(item);
    }
  }
  /// The text written so far.
  std::string Finish() const;

 private:
  XmlRecordWriter(XmlRecordWriter& parent, const char* name);  // a child element
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Reads the form above back; throws AnswerError (naming the element) for text that is not
/// XML, a root of another type, or a value that does not fit its field. Fields missing from
/// the text keep their defaults; elements the record does not have are ignored.
class XmlRecordReader {
 public:
  XmlRecordReader(std::string_view xml, const char* typeName);
  ~XmlRecordReader();
  void Field(const char* name, std::string& value);
  void Field(const char* name, int& value);
  void Field(const char* name, bool& value);
  void Field(const char* name, std::optional<std::vector<std::string>>& value);
  template <class R>
  void Field(const char* name, std::vector<R>& records) {
    records.clear();
    const int count = BeginList(name, R::kTypeName);
    for (int i = 0; i < count; ++i) {
      XmlRecordReader item(*this);
      R record{};
      record.Describe(item);
      records.push_back(std::move(record));
    }
  }

 private:
  // The next item of the list BeginList started: each item is found from the one before, so a
  // long list is read in one pass.
  explicit XmlRecordReader(XmlRecordReader& parent);
  int BeginList(const char* name, const char* itemType);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Writes `value` in its XML form; none gives the empty string.
template <class T>
std::string SerializeRecord(const T* value) {
  if (!value) return {};
  T copy = *value;
  XmlRecordWriter writer(T::kTypeName);
  copy.Describe(writer);
  return writer.Finish();
}

/// A new record read from its XML form.
template <class T>
T DeserializeRecord(std::string_view xml) {
  T record{};
  XmlRecordReader reader(xml, T::kTypeName);
  record.Describe(reader);
  return record;
}

}  // namespace island
