#pragma once

#include <string>
#include <string_view>

namespace engine {

/// A linked GLSL program. Sources are written so that the desktop header ("#version 330 core")
/// and the phone header ("#version 300 es") both compile them.
class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  /// Compiles and links `header` + each source. On failure returns false with a one-line
  /// `error` naming the program, the stage and the compiler's first complaint.
  bool Build(std::string_view name, std::string_view header, std::string_view vertexSource,
             std::string_view fragmentSource, std::string* error);
  /// Makes this the current program.
  void Use() const;
  /// Location of a uniform (-1 when the compiler dropped or never had it).
  int Uniform(const char* name) const;
  /// The GL program name (0 before Build).
  unsigned Id() const { return program_; }

 private:
  unsigned program_ = 0;
};

}  // namespace engine
