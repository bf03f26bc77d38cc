#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// The platform's own text entry for a UI field: on a phone the system keyboard (SDL brings
/// it up when text input starts), on a desktop the hardware keyboard, which types anyway. A
/// field attaches a platform field while it is edited and detaches it when editing ends;
/// what is typed reaches the scene as InputState::typedText() either way.
class TextInput {
 public:
  using FieldId = int;  ///< 0 is no field.

  virtual ~TextInput() = default;

  /// Whether the host that owns the platform's keyboard has been started.
  virtual bool HasHost() const = 0;
  /// Starts the host (once; later calls do nothing).
  virtual void CreateHost() = 0;
  /// Attaches a platform field for the UI object `owner`, whose rect on screen (pixels, origin
  /// bottom-left) is `screenRect` (x, y, width, height): the system keyboard, where there is
  /// one, comes up and places its candidates near that rect.
  virtual FieldId AttachField(std::string_view owner, glm::vec4 screenRect) = 0;
  /// Detaches a field (an unknown id does nothing); the system keyboard goes away with the
  /// last one.
  virtual void DestroyField(FieldId field) = 0;
  /// Gives the platform field the UI field's text.
  virtual void SetFieldText(FieldId field, std::string_view text) = 0;
  /// Makes the platform field take over the UI field's caret position (rendered characters).
  virtual void SetFieldCaret(FieldId field, int caretPosition) = 0;
};

/// A TextInput that keeps the fields' state and nothing else: the default where the
/// platform gave none (a headless run) and the base of the recording double.
class BasicTextInput : public TextInput {
 public:
  bool HasHost() const override { return host_; }
  void CreateHost() override { host_ = true; }
  FieldId AttachField(std::string_view owner, glm::vec4 screenRect) override;
  void DestroyField(FieldId field) override;
  void SetFieldText(FieldId field, std::string_view text) override;
  void SetFieldCaret(FieldId field, int caretPosition) override;

  /// One attached field.
  struct Field {
    FieldId id = 0;
    std::string owner;
    glm::vec4 screenRect{0.0f};
    std::string text;
    int caret = 0;
  };
  /// The attached fields, oldest first.
  const std::vector<Field>& fields() const { return fields_; }
  /// The attached field `id`, or nullptr.
  const Field* Find(FieldId id) const;

 private:
  Field* FindMutable(FieldId id);
  bool host_ = false;
  FieldId next_ = 1;
  std::vector<Field> fields_;
};

/// The test double: a BasicTextInput that also writes every call to `log`, as "host",
/// "attach Name", "text 1 abc", "caret 1 3", "destroy 1".
class RecordingTextInput final : public BasicTextInput {
 public:
  std::vector<std::string> log;

  void CreateHost() override;
  FieldId AttachField(std::string_view owner, glm::vec4 screenRect) override;
  void DestroyField(FieldId field) override;
  void SetFieldText(FieldId field, std::string_view text) override;
  void SetFieldCaret(FieldId field, int caretPosition) override;
};

}  // namespace engine
