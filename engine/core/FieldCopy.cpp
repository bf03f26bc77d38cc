/*
 * Copies one component's described fields into another by running Describe twice: first on the
 * source with a Recorder, which appends each value to a list, then on the target with a Player,
 * which takes them back in the same order. Field names are ignored, so position alone pairs a
 * value with its field. Object references pass through the caller's remap on the way into the
 * target, and lists of structs are handled by nested recorders and players.
 */
#include "engine/core/FieldCopy.h"

#include <memory>
#include <string>

namespace engine {
namespace {

// Declared ahead because a Value can hold Records, which are themselves vectors of Value.
struct Value;
using Record = std::vector<Value>;
// One recorded field. A new field type needs an alternative here as well as an overload in both
// visitors.
struct Value {
  std::variant<bool, int, float, std::string, glm::vec2, glm::vec3, glm::vec4, glm::quat, Color,
               std::vector<std::string>, std::vector<float>, TemplateRef, std::vector<TemplateRef>,
               nlohmann::json, ObjectId, std::vector<ObjectId>, std::vector<Record>>
      v;
};

class Recorder final : public FieldVisitor {
 public:
  explicit Recorder(Record& out) : out_(out) {}
  void Field(std::string_view, bool& x) override { out_.push_back({x}); }
  void Field(std::string_view, int& x) override { out_.push_back({x}); }
  void Field(std::string_view, float& x) override { out_.push_back({x}); }
  void Field(std::string_view, std::string& x) override { out_.push_back({x}); }
  void Field(std::string_view, glm::vec2& x) override { out_.push_back({x}); }
  void Field(std::string_view, glm::vec3& x) override { out_.push_back({x}); }
  void Field(std::string_view, glm::vec4& x) override { out_.push_back({x}); }
  void Field(std::string_view, glm::quat& x) override { out_.push_back({x}); }
  void Field(std::string_view, Color& x) override { out_.push_back({x}); }
  void Field(std::string_view, std::vector<std::string>& x) override { out_.push_back({x}); }
  void Field(std::string_view, std::vector<float>& x) override { out_.push_back({x}); }
  void Field(std::string_view, TemplateRef& x) override { out_.push_back({x}); }
  void Field(std::string_view, std::vector<TemplateRef>& x) override { out_.push_back({x}); }
  void Field(std::string_view, nlohmann::json& x) override { out_.push_back({x}); }
  // Ids are recorded as they stand; remapping waits for playback, so the record still holds the
  // source's references.
  void RefField(std::string_view, ObjectId& id, const RefKind&) override { out_.push_back({id}); }
  void RefListField(std::string_view, std::vector<ObjectId>& ids, const RefKind&) override {
    out_.push_back({ids});
  }
  void StructList(std::string_view, StructListAccess& list) override {
    // Each element gets a Record of its own, so a list of two structs with three fields each
    // becomes one Value holding two Records of three Values.
    std::vector<Record> records(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      Recorder r(records[i]);
      list.describe(i, r);
    }
    out_.push_back({std::move(records)});
  }

 private:
  Record& out_;
};

class Player final : public FieldVisitor {
 public:
  // Both arguments are kept by reference and must outlive the player; the record is used up as it
  // plays.
  Player(Record& in, const FieldCopy::Remap& remap) : in_(in), remap_(remap) {}
  void Field(std::string_view, bool& x) override { x = Next<bool>(); }
  void Field(std::string_view, int& x) override { x = Next<int>(); }
  void Field(std::string_view, float& x) override { x = Next<float>(); }
  void Field(std::string_view, std::string& x) override { x = Next<std::string>(); }
  void Field(std::string_view, glm::vec2& x) override { x = Next<glm::vec2>(); }
  void Field(std::string_view, glm::vec3& x) override { x = Next<glm::vec3>(); }
  void Field(std::string_view, glm::vec4& x) override { x = Next<glm::vec4>(); }
  void Field(std::string_view, glm::quat& x) override { x = Next<glm::quat>(); }
  void Field(std::string_view, Color& x) override { x = Next<Color>(); }
  void Field(std::string_view, std::vector<std::string>& x) override {
    x = Next<std::vector<std::string>>();
  }
  void Field(std::string_view, std::vector<float>& x) override { x = Next<std::vector<float>>(); }
  void Field(std::string_view, TemplateRef& x) override { x = Next<TemplateRef>(); }
  void Field(std::string_view, std::vector<TemplateRef>& x) override {
    x = Next<std::vector<TemplateRef>>();
  }
  void Field(std::string_view, nlohmann::json& x) override { x = Next<nlohmann::json>(); }
  void RefField(std::string_view, ObjectId& id, const RefKind& kind) override {
    // The kind is passed along so that the remap can take the declared type of the reference into
    // account.
    id = remap_(Next<ObjectId>(), kind);
  }
  void RefListField(std::string_view, std::vector<ObjectId>& ids, const RefKind& kind) override {
    ids = Next<std::vector<ObjectId>>();
    for (ObjectId& id : ids) id = remap_(id, kind);
  }
  void StructList(std::string_view, StructListAccess& list) override {
    // Taken out into a local first, because the nested players below read from these records and
    // need them alive throughout the loop.
    auto records = Next<std::vector<Record>>();
    // Resized before the loop so that every index described below exists in the target, which may
    // have held more or fewer elements.
    list.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
      Player p(records[i], remap_);
      list.describe(i, p);
    }
  }

 private:
  template <class T>
  T Next() {
    // Both sides are the same class, so the declarations line up one for one.
    return std::move(std::get<T>(in_.at(pos_++).v));
  }
  Record& in_;
  const FieldCopy::Remap& remap_;
  size_t pos_ = 0;
};

}  // namespace

void FieldCopy::Copy(Component& from, Component& to, const Remap& remap) {
  Record record;
  Recorder recorder(record);
  // The recording is complete before the target is touched, and values are copied into it, so the
  // moves during playback leave the source's fields intact.
  from.Describe(recorder);
  Player player(record, remap);
  to.Describe(player);
}

}  // namespace engine
