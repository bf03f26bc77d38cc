/*
 * Turns records into XML and back through a pugixml tree, with each record's Describe making one
 * Field call per member on either a writer or a reader. Lists of records use child writers and
 * readers that share the parent's document but have a root node of their own. Reading such a list
 * takes two steps: BeginList checks and counts the items and sets a cursor, then each child reader
 * takes one item and moves the cursor on. An absent element leaves a text, number, flag or string
 * list untouched, while an absent record list ends up empty.
 */
#include "game/progress/XmlRecord.h"

#include <pugixml.hpp>
#include <sstream>

#include "game/progress/Answer.h"
#include "game/progress/AnswerText.h"

namespace island {

struct XmlRecordWriter::Impl {
  // Nodes are only handles into the document's memory, so every writer holds a share in the
  // document to keep its own root valid.
  std::shared_ptr<pugi::xml_document> doc;  // shared with the writers of nested records
  pugi::xml_node root;
};

XmlRecordWriter::XmlRecordWriter(const char* typeName) : impl_(std::make_unique<Impl>()) {
  impl_->doc = std::make_shared<pugi::xml_document>();
  impl_->root = impl_->doc->append_child(typeName);
}

// Serves both levels of a record list: first the element named after the field, then one element
// per record inside it. The outer one is appended even when there are no records, so an empty list
// still leaves its element.
XmlRecordWriter::XmlRecordWriter(XmlRecordWriter& parent, const char* name)
    : impl_(std::make_unique<Impl>()) {
  impl_->doc = parent.impl_->doc;
  impl_->root = parent.impl_->root.append_child(name);
}

// Defined here because unique_ptr needs the complete Impl to destroy it, and the header only
// declares that type.
XmlRecordWriter::~XmlRecordWriter() = default;

// The value is taken by non-const reference so that the signature matches the reader's and one
// Describe fits both; it is not changed here.
void XmlRecordWriter::Field(const char* name, std::string& value) {
  pugi::xml_node n = impl_->root.append_child(name);
  if (!value.empty()) n.text().set(value.c_str());  // an empty text is written <Value/>
}

void XmlRecordWriter::Field(const char* name, int& value) {
  impl_->root.append_child(name).text().set(std::to_string(value).c_str());
}

void XmlRecordWriter::Field(const char* name, bool& value) {
  impl_->root.append_child(name).text().set(value ? "true" : "false");
}

void XmlRecordWriter::Field(const char* name, std::optional<std::vector<std::string>>& value) {
  // Unset and empty stay distinct: an unset list writes nothing, while an empty one writes an
  // element without entries that reads back as set.
  if (!value) return;
  pugi::xml_node list = impl_->root.append_child(name);
  for (const std::string& entry : *value) {
    pugi::xml_node n = list.append_child("string");
    if (!entry.empty()) n.text().set(entry.c_str());
  }
}

std::string XmlRecordWriter::Finish() const {
  std::ostringstream out;
  // Saves the whole shared document, not just the part below this writer's root.
  impl_->doc->save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return out.str();
}

struct XmlRecordReader::Impl {
  std::shared_ptr<pugi::xml_document> doc;
  pugi::xml_node root;
  std::string type;
  pugi::xml_node nextItem;  // of the list being read
};

XmlRecordReader::XmlRecordReader(XmlRecordReader& parent) : impl_(std::make_unique<Impl>()) {
  impl_->doc = parent.impl_->doc;
  // A reference into the parent's state, so moving it here is what lets the next child reader find
  // the following item. The root and name must be copied before it moves on.
  pugi::xml_node& next = parent.impl_->nextItem;
  while (next && next.type() != pugi::node_element) next = next.next_sibling();
  // With no item left the root stays a null node, and every Field lookup on it then finds nothing.
  if (!next) return;
  impl_->root = next;
  impl_->type = next.name();
  next = next.next_sibling();
}

int XmlRecordReader::BeginList(const char* name, const char* itemType) {
  int count = 0;
  // A missing list gives null handles, which pugixml accepts: the loop below runs zero times and
  // the count is 0.
  impl_->nextItem = impl_->root.child(name).first_child();
  for (pugi::xml_node n : impl_->root.child(name).children()) {
    if (n.type() != pugi::node_element) continue;
    // All items are checked before the first is read, so a wrong element fails the list before any
    // record is built. Text between the elements is neither counted nor rejected.
    if (std::string_view(n.name()) != itemType) {
      throw AnswerError("<" + impl_->type + "><" + name + "> holds <" + n.name() + ">, expected <" +
                        itemType + ">");
    }
    ++count;
  }
  return count;
}

XmlRecordReader::XmlRecordReader(std::string_view xml, const char* typeName)
    : impl_(std::make_unique<Impl>()) {
  impl_->type = typeName;
  impl_->doc = std::make_shared<pugi::xml_document>();
  const pugi::xml_parse_result parsed =
      impl_->doc->load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    throw AnswerError(std::string("not XML: ") + parsed.description() + " at offset " +
                      std::to_string(parsed.offset));
  }
  impl_->root = impl_->doc->document_element();
  // Without this check, text of another record type would pass as a record with every field at its
  // default.
  if (!impl_->root || impl_->type != impl_->root.name()) {
    throw AnswerError("XML root element is <" + std::string(impl_->root.name()) + ">, expected <" +
                      impl_->type + ">");
  }
}

XmlRecordReader::~XmlRecordReader() = default;

void XmlRecordReader::Field(const char* name, std::string& value) {
  // An empty element sets the empty string, whereas a missing one keeps the old value.
  if (pugi::xml_node n = impl_->root.child(name)) value = n.text().get();
}

void XmlRecordReader::Field(const char* name, int& value) {
  pugi::xml_node n = impl_->root.child(name);
  if (!n) return;
  const std::optional<int> parsed = ParseInteger(n.text().get());
  // Text that does not parse, unlike a missing element, is an error; value is assigned only after
  // the check.
  if (!parsed) {
    throw AnswerError("<" + impl_->type + "><" + name + "> is not an integer: \"" + n.text().get() +
                      "\"");
  }
  value = *parsed;
}

void XmlRecordReader::Field(const char* name, bool& value) {
  pugi::xml_node n = impl_->root.child(name);
  if (!n) return;
  const std::string text = Trimmed(n.text().get());
  // Accepts "1" and "0" besides the words the writer produces, which are the other forms XML
  // Schema allows for a boolean.
  if (text == "true" || text == "1") {
    value = true;
  } else if (text == "false" || text == "0") {
    value = false;
  } else {
    throw AnswerError("<" + impl_->type + "><" + name + "> is not true or false: \"" + text + "\"");
  }
}

void XmlRecordReader::Field(const char* name, std::optional<std::vector<std::string>>& value) {
  pugi::xml_node n = impl_->root.child(name);
  if (!n) return;
  // Collected apart and moved in at the end, so a wrong element leaves value as it was and a good
  // list replaces the old entries instead of adding to them.
  std::vector<std::string> entries;
  for (pugi::xml_node entry : n.children()) {
    if (entry.type() != pugi::node_element) continue;
    if (std::string_view(entry.name()) != "string") {
      throw AnswerError("<" + impl_->type + "><" + name + "> holds <" + entry.name() +
                        ">, expected <string>");
    }
    entries.emplace_back(entry.text().get());
  }
  value = std::move(entries);
}

}  // namespace island
