/*
 * Turns a shared header and two stage sources into a linked GL program. Build compiles the vertex
 * stage, then the fragment stage, links them and stores the result only when all of that
 * succeeded; each failure path releases the GL objects made so far and reports the first line of
 * the GL log. Its calls, like the destructor's, need a current GL context.
 */
#include "engine/render/ShaderProgram.h"

#include <algorithm>
#include <vector>

#include "engine/platform/Gl.h"

namespace engine {
namespace {

std::string FirstLine(std::string log) {
  while (!log.empty() && (log.back() == '\n' || log.back() == '\0')) log.pop_back();
  const size_t newline = log.find('\n');
  return newline == std::string::npos ? log : log.substr(0, newline);
}

// The first line of a shader's or a program's info log: GL has the same pair of calls for
// each, glGetShaderiv/glGetShaderInfoLog and glGetProgramiv/glGetProgramInfoLog.
template <class GetParameter, class GetLog>
std::string InfoLog(GLuint object, GetParameter getParameter, GetLog getLog) {
  GLint length = 0;
  getParameter(object, GL_INFO_LOG_LENGTH, &length);
  // The reported length counts the terminator and is 0 when there is no log; at least one byte
  // keeps the buffer valid for the call.
  std::string text(size_t(std::max(length, 1)), '\0');
  getLog(object, GLsizei(text.size()), nullptr, text.data());
  return FirstLine(text);
}

GLuint Compile(GLenum stage, std::string_view header, std::string_view source, std::string* log) {
  const GLuint shader = glCreateShader(stage);
  // The header goes first because #version must precede other code. Lengths are passed explicitly
  // since a string_view need not end in a null.
  const char* parts[2] = {header.data(), source.data()};
  const GLint lengths[2] = {GLint(header.size()), GLint(source.size())};
  glShaderSource(shader, 2, parts, lengths);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    *log = InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::Build(std::string_view name, std::string_view header,
                          std::string_view vertexSource, std::string_view fragmentSource,
                          std::string* error) {
  std::string log;
  const GLuint vs = Compile(GL_VERTEX_SHADER, header, vertexSource, &log);
  if (!vs) {
    if (error) *error = "shader " + std::string(name) + ": vertex stage: " + log;
    return false;
  }
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, header, fragmentSource, &log);
  if (!fs) {
    glDeleteShader(vs);
    if (error) *error = "shader " + std::string(name) + ": fragment stage: " + log;
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only flagged here; GL frees them once the program that holds them is
  // deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    const std::string linkLog = InfoLog(program, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(program);
    if (error) *error = "shader " + std::string(name) + ": link: " + linkLog;
    return false;
  }
  // The old program is replaced only now, so a failed rebuild leaves the previous one usable.
  if (program_) glDeleteProgram(program_);
  program_ = program;
  return true;
}

void ShaderProgram::Use() const { glUseProgram(program_); }

int ShaderProgram::Uniform(const char* name) const {
  return program_ ? glGetUniformLocation(program_, name) : -1;
}

}  // namespace engine
