#pragma once

#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace engine {

/// Sets declared fields from one JSON object: a component in a scene or template file, a state
/// behaviour in an animator controller. Every file the engine reads words its field errors the
/// same way ("expected an integer, found a string \"3\"", "unknown field; known fields: ...");
/// the host puts the file, object and field in front.
///
/// Values: bool; int (integers only, 32 bits); float; string; vec2/3/4 as arrays of numbers;
/// quat as Euler degrees [x, y, z]; Color as [r, g, b(, a)] in 0..1 or "#RRGGBB(AA)"; string
/// and float lists as arrays; templates by name (null for none); free-form JSON as is; record
/// lists as arrays of objects; references to objects as paths (null for none).
///
/// A scene load runs it twice over the same object: the values pass sets every field except
/// references by path (those are only checked for shape, since the object they name may come
/// later in the file), then the references pass, once every object of the load exists, sets
/// the references alone. A file that holds no objects (a controller) runs the values pass only
/// and its host refuses references. A key absent from the object leaves the field's default.
///
/// It remembers which keys a declared field read, so a key no field declares can be reported.
/// Every problem is thrown by the host (Host::Fail): reading is loading, and a load that
/// fails says so with an exception whose one-line message names what was wrong.
class JsonFieldReader final : public FieldVisitor {
 public:
  enum class Pass { Values, References };

  /// What the reader needs from the load it serves.
  class Host {
   public:
    virtual ~Host() = default;
    /// The object a reference path names in the file being read, or nullptr.
    virtual GameObject* FindObject(std::string_view path) = 0;
    /// The root of the template `name`, loaded if needed; fails (Fail) naming `field`.
    virtual GameObject* FindTemplate(std::string_view name, std::string_view field) = 0;
    /// The contents of the JSON asset `name` ("animators/Humanoid": a file of the assets), for
    /// a free-form field written as that name; fails (Fail) naming `field` when there is none.
    virtual nlohmann::json FindJsonAsset(std::string_view name, std::string_view field);
    /// Called when the object sets the reference field `field`; a host whose file cannot
    /// refer to objects fails here.
    virtual void CheckReferenceAllowed(std::string_view /*field*/) {}
    /// Throws the load's error about `field` ("speed", or "slots[2].anchor" inside records).
    [[noreturn]] virtual void Fail(std::string_view field, std::string_view what) const = 0;
  };

  /// The host of a data file that holds no objects (an animation clip, an animator
  /// controller): its fields may name neither objects nor templates, and its errors read
  /// "PREFIX" + field + ": " + what, thrown as std::invalid_argument.
  class DataFileHost final : public Host {
   public:
    /// `prefix` goes before every field ("clip a.json: ", "controller."); `kind` says what
    /// may not refer to objects ("a clip").
    DataFileHost(std::string prefix, std::string kind)
        : prefix_(std::move(prefix)), kind_(std::move(kind)) {}
    GameObject* FindObject(std::string_view) override { return nullptr; }
    GameObject* FindTemplate(std::string_view, std::string_view field) override;
    void CheckReferenceAllowed(std::string_view field) override;
    [[noreturn]] void Fail(std::string_view field, std::string_view what) const override;

   private:
    std::string prefix_;
    std::string kind_;
  };

  using KeySet = std::set<std::string, std::less<>>;

  /// Reads from `object` (a JSON object). `prefix` is put before field names in messages
  /// (records of a list); keys in `skip` are left alone (a later layer of the file sets them).
  JsonFieldReader(const nlohmann::json& object, Pass pass, Host& host, std::string prefix = {},
                  const KeySet* skip = nullptr);

  /// Fails on the first key of the object that no declared field read, other than `reserved`.
  void CheckAllRead(std::initializer_list<std::string_view> reserved) const;

  /// A short description of a JSON value for "found ..." in messages.
  static std::string Found(const nlohmann::json& value);

  /// The value of a declared field as it stands in the file, for a reader that takes its shape
  /// apart itself (a map of tracks, records whose messages carry their names), or nullptr when
  /// absent or skipped. The key counts as read.
  const nlohmann::json* Take(std::string_view name);
  /// The records of a declared field, checked to be an array of objects, or nullptr when
  /// absent or skipped; each record is read by a reader of its own.
  const nlohmann::json* Records(std::string_view name);
  /// Throws the host's error about field `name` (put after the prefix).
  [[noreturn]] void Fail(std::string_view name, const std::string& what) const;
  /// Throws "expected WHAT, found ..." about field `name`.
  [[noreturn]] void Expected(std::string_view name, std::string_view what,
                             const nlohmann::json& found) const;

  void Field(std::string_view name, bool& value) override;
  void Field(std::string_view name, int& value) override;
  void Field(std::string_view name, int& value, const IntRange& range) override;
  void Field(std::string_view name, float& value) override;
  void Field(std::string_view name, std::string& value) override;
  void Field(std::string_view name, glm::vec2& value) override;
  void Field(std::string_view name, glm::vec3& value) override;
  void Field(std::string_view name, glm::vec4& value) override;
  void Field(std::string_view name, glm::quat& value) override;
  void Field(std::string_view name, Color& value) override;
  void Field(std::string_view name, std::vector<std::string>& value) override;
  void Field(std::string_view name, std::vector<float>& value) override;
  void Field(std::string_view name, TemplateRef& value) override;
  void Field(std::string_view name, std::vector<TemplateRef>& value) override;
  void Field(std::string_view name, nlohmann::json& value) override;
  void RefField(std::string_view name, ObjectId& id, const RefKind& kind) override;
  void RefListField(std::string_view name, std::vector<ObjectId>& ids,
                    const RefKind& kind) override;
  void StructList(std::string_view name, StructListAccess& list) override;
  using FieldVisitor::Field;

 private:
  /// Whether this pass sets plain values (the values pass) rather than references.
  bool valuesPass() const { return pass_ == Pass::Values; }
  std::string Item(std::string_view name, size_t index) const;
  ObjectId Resolve(std::string_view field, const std::string& path, const RefKind& kind);

  const nlohmann::json& object_;
  Pass pass_;
  Host& host_;
  std::string prefix_;
  const KeySet* skip_;
  std::vector<std::string> declared_;
  KeySet read_;
};

}  // namespace engine
