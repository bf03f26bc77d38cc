/*
 * Counts the work and memory a program asks of OpenGL by putting small functions in front of
 * epoxy's entry-point pointers. Each hook runs a counter and then forwards the call. State-setting
 * calls are compared with the value last recorded for the same setting, which separates real
 * changes from repeats. Sizes given to storage calls are kept per object, so that a reallocation
 * or a delete can take the old size off again. Install puts the hooks in place and should run for
 * each new context before its first GL calls, because it also clears the recorded state. Under
 * Emscripten nothing is hooked and the totals never move.
 */
#include "engine/render/GpuCounters.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/platform/Gl.h"

namespace engine {

// Gives the work done between two snapshots of the running totals. `later` has to be the newer
// one, as the totals only grow. A counter added to GpuWork needs a line here too, or the
// difference leaves it at its initial value.
GpuWork operator-(const GpuWork& later, const GpuWork& earlier) {
  GpuWork d;
  d.drawCalls = later.drawCalls - earlier.drawCalls;
  d.triangles = later.triangles - earlier.triangles;
  d.depthOnlyTriangles = later.depthOnlyTriangles - earlier.depthOnlyTriangles;
  d.blits = later.blits - earlier.blits;
  d.stateCalls = later.stateCalls - earlier.stateCalls;
  d.stateChanges = later.stateChanges - earlier.stateChanges;
  d.targetChanges = later.targetChanges - earlier.targetChanges;
  d.programChanges = later.programChanges - earlier.programChanges;
  d.textureChanges = later.textureChanges - earlier.textureChanges;
  d.vertexInputChanges = later.vertexInputChanges - earlier.vertexInputChanges;
  d.blendChanges = later.blendChanges - earlier.blendChanges;
  d.depthChanges = later.depthChanges - earlier.depthChanges;
  d.rasterChanges = later.rasterChanges - earlier.rasterChanges;
  d.uniformCalls = later.uniformCalls - earlier.uniformCalls;
  d.uploadBytes = later.uploadBytes - earlier.uploadBytes;
  return d;
}

namespace {

// Running total since the program started; it is only added to, and Install does not reset it.
GpuWork g_work;
// What is held right now: it rises with storage calls and falls with deletes, in step with the
// sizes kept in Held.
GpuMemory g_memory;
bool g_installed = false;

}  // namespace

// The reference is to the live totals, so a caller that wants a frame's cost copies the value at
// the start and subtracts that copy at the end.
const GpuWork& GpuCounters::Total() { return g_work; }
const GpuMemory& GpuCounters::Memory() { return g_memory; }
bool GpuCounters::Installed() { return g_installed; }

#ifdef __EMSCRIPTEN__

// WebGL's entry points are linked directly: there is nothing to stand in front of.
bool GpuCounters::Install() { return false; }

#else

namespace {

// ---- What the context has set, to tell a change from a call that repeats what is set ----

enum class Kind { kTarget, kProgram, kTexture, kVertexInput, kBlend, kDepth, kRaster };

// Each kind of setting has its own slot in the key's top byte.
enum Setting : uint64_t {
  kDrawFramebuffer = 1,
  kReadFramebuffer,
  kProgramInUse,
  kActiveUnit,
  kTextureBinding,
  kVertexArray,
  kBufferBinding,
  kAttribPointer,
  kAttribDivisor,
  kAttribEnabled,
  kCapability,
  kBlendFunc,
  kBlendEquation,
  kDepthFunc,
  kDepthMask,
  kStencilFunc,
  kStencilOp,
  kStencilMask,
  kCullFace,
  kFrontFace,
  kPolygonOffset,
  kScissorBox,
  kViewportBox,
  kColourMask,
};

// Packs a setting and up to two qualifiers into one map key: the setting from bit 56, `a` from bit
// 28, `b` below. The parts stay apart as long as `a` and `b` each fit in 28 bits. For example
// kTextureBinding (5) with unit GL_TEXTURE1 (0x84C1) and GL_TEXTURE_2D (0x0DE1) gives
// 0x0500084C10000DE1.
uint64_t KeyOf(Setting setting, uint64_t a = 0, uint64_t b = 0) {
  return (uint64_t(setting) << 56) ^ (a << 28) ^ b;
}

// Folds one more value into a hash. The result depends on the order of the values, so swapped
// arguments, such as a scissor box's width and height, count as a different setting.
uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}
// Reduces all arguments of a call to the single 64-bit value that Record compares. The comma fold
// mixes them from left to right, so two hooks that share a key must pass their arguments in the
// same order.
template <typename... T>
uint64_t ValueOf(T... values) {
  uint64_t h = 0;
  ((h = Mix(h, uint64_t(values))), ...);
  return h;
}
// Keeps a float's exact bit pattern. Passed straight to ValueOf, it would be cast to an integer,
// and 0.25 and 0.5 would both become 0.
uint64_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
uint64_t Bits(const void* p) { return uint64_t(reinterpret_cast<uintptr_t>(p)); }

// The context's settings as seen through the hooks. The current unit, vertex array and draw
// framebuffer are kept apart from the map because other hooks need them to know which object a
// call acts on.
struct ContextState {
  std::unordered_map<uint64_t, uint64_t> set;  // setting -> value last set
  GLenum activeUnit = GL_TEXTURE0;
  GLuint vertexArray = 0;
  GLuint drawFramebuffer = 0;
  std::vector<GLuint> depthOnly;  // framebuffers whose draw buffers are all GL_NONE
};
ContextState& State() {
  static ContextState* state = new ContextState();  // outlives every GL object's destructor
  return *state;
}

// Maps a kind to its counter in g_work. kRaster leaves the switch and shares the final return, so
// every path yields a valid reference.
uint64_t& ChangesOf(Kind kind) {
  switch (kind) {
    case Kind::kTarget:
      return g_work.targetChanges;
    case Kind::kProgram:
      return g_work.programChanges;
    case Kind::kTexture:
      return g_work.textureChanges;
    case Kind::kVertexInput:
      return g_work.vertexInputChanges;
    case Kind::kBlend:
      return g_work.blendChanges;
    case Kind::kDepth:
      return g_work.depthChanges;
    case Kind::kRaster:
      break;
  }
  return g_work.rasterChanges;
}

// Records `value` for `key`; true when it differs from what was set (or nothing was yet).
bool Record(uint64_t key, uint64_t value) {
  // try_emplace inserts only when the key is absent, so one lookup covers both cases. The first
  // call for a setting counts as a change even if it asks for GL's default: after Install,
  // glDepthFunc(GL_LESS) twice gives one change and one repeat.
  auto [it, fresh] = State().set.try_emplace(key, value);
  if (fresh) return true;
  if (it->second == value) return false;
  it->second = value;
  return true;
}

// Raises the overall count and the kind's own together, so stateChanges is always the sum of the
// seven counters behind ChangesOf.
void Changed(Kind kind) {
  ++g_work.stateChanges;
  ++ChangesOf(kind);
}

// One state-setting call.
void Set(Kind kind, uint64_t key, uint64_t value) {
  // Counted whether or not the value differs, so stateCalls minus stateChanges is the number of
  // redundant calls.
  ++g_work.stateCalls;
  if (Record(key, value)) Changed(kind);
}

// Sorts glEnable and glDisable by what they switch. Whatever is not blending, depth or stencil,
// such as face culling or the scissor test, counts as raster state.
Kind KindOfCapability(GLenum cap) {
  switch (cap) {
    case GL_BLEND:
      return Kind::kBlend;
    case GL_DEPTH_TEST:
    case GL_STENCIL_TEST:
      return Kind::kDepth;
    default:
      return Kind::kRaster;
  }
}

// Triangles one instance of a draw makes. Separate triangles take three vertices each and
// leftovers are dropped (36 give 12, 7 give 2). A strip or fan takes two to start and one for each
// triangle after that (4 give 2). Lines and points give 0.
uint64_t TrianglesOf(GLenum mode, GLsizei count) {
  if (count <= 0) return 0;
  switch (mode) {
    case GL_TRIANGLES:
      return uint64_t(count) / 3;
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN:
      return count > 2 ? uint64_t(count - 2) : 0;
    default:
      return 0;
  }
}

// Shared by all draw hooks. An instanced draw is one draw call however many instances it has: 36
// indices with 10 instances add 1 call and 120 triangles. A negative instance count is taken as 0,
// so the multiplication cannot wrap.
void Draw(GLenum mode, GLsizei count, GLsizei instances) {
  ++g_work.drawCalls;
  const uint64_t triangles = TrianglesOf(mode, count) * uint64_t(std::max(instances, 0));
  g_work.triangles += triangles;
  const auto& depthOnly = State().depthOnly;
  // Depth-only triangles are also in the overall count, so this is a share of `triangles` and not
  // an addition to it.
  if (std::find(depthOnly.begin(), depthOnly.end(), State().drawFramebuffer) != depthOnly.end())
    g_work.depthOnlyTriangles += triangles;
}

// ---- What the GL objects hold ----

// Bytes a texel or sample of an internal format takes.
int64_t BytesPerTexel(GLenum format) {
  switch (format) {
    case GL_R8:
    case GL_RED:
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_STENCIL_INDEX8:
      return 1;
    case GL_RG8:
    case GL_RG:
    case GL_LUMINANCE_ALPHA:
    case GL_R16F:
    case GL_DEPTH_COMPONENT16:
    case GL_RGB565:
    case GL_RGBA4:
    case GL_RGB5_A1:
      return 2;
    case GL_RGB8:
    case GL_RGB:
    case GL_SRGB8:
      return 3;
    case GL_RGBA16F:
    case GL_RG32F:
    case GL_DEPTH32F_STENCIL8:
      return 8;
    case GL_RGBA32F:
      return 16;
    default:
      return 4;  // RGBA8 and its kin, 24- and 32-bit depth, depth with stencil
  }
}

// Bytes of a pixel rectangle handed over in `format` and `type`.
uint64_t PixelBytes(GLsizei width, GLsizei height, GLenum format, GLenum type) {
  uint64_t channels = 4;
  switch (format) {
    case GL_RED:
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_DEPTH_COMPONENT:
    case GL_RED_INTEGER:
      channels = 1;
      break;
    case GL_RG:
    case GL_LUMINANCE_ALPHA:
      channels = 2;
      break;
    case GL_RGB:
      channels = 3;
      break;
    default:
      break;
  }
  uint64_t bytes = 1;
  switch (type) {
    case GL_UNSIGNED_SHORT:
    case GL_SHORT:
    case GL_HALF_FLOAT:
      bytes = 2;
      break;
    case GL_UNSIGNED_INT:
    case GL_INT:
    case GL_FLOAT:
      bytes = 4;
      break;
    case GL_UNSIGNED_INT_24_8:
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1:
      // A packed type holds the whole pixel in one value, so the channel count found from the
      // format is overridden. This is why the type switch has to come second.
      channels = 1;
      bytes = type == GL_UNSIGNED_INT_24_8 ? 4 : 2;
      break;
    default:
      break;
  }
  return uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0)) * channels * bytes;
}

// Last known size of each live object, so that a new allocation or a delete can adjust g_memory by
// the right amount. The texture map has to be ordered: glDeleteTextures removes a texture's levels
// as one range of keys.
struct Held {
  std::map<uint64_t, int64_t> textureLevels;  // (name, face, level) -> bytes
  std::map<GLuint, int64_t> renderbuffers;
  std::map<GLuint, int64_t> buffers;
};
// Created on first use and never destroyed, so that a GL object deleted during static destruction
// still finds its entry.
Held& Objects() {
  static Held* held = new Held();
  return *held;
}

// Asks GL itself which object is bound. `name` starts at 0, so a query that GL rejects reads as
// nothing bound.
GLuint Bound(GLenum binding) {
  GLint name = 0;
  glGetIntegerv(binding, &name);
  return GLuint(name);
}

// Turns a buffer target into the enum that queries its binding. 0 means the target is not tracked;
// the glBufferData hook then counts the upload but holds no size.
GLenum BindingOfBuffer(GLenum target) {
  switch (target) {
    case GL_ARRAY_BUFFER:
      return GL_ARRAY_BUFFER_BINDING;
    case GL_ELEMENT_ARRAY_BUFFER:
      return GL_ELEMENT_ARRAY_BUFFER_BINDING;
    case GL_UNIFORM_BUFFER:
      return GL_UNIFORM_BUFFER_BINDING;
    case GL_PIXEL_PACK_BUFFER:
      return GL_PIXEL_PACK_BUFFER_BINDING;
    case GL_PIXEL_UNPACK_BUFFER:
      return GL_PIXEL_UNPACK_BUFFER_BINDING;
    case GL_COPY_READ_BUFFER:
      return GL_COPY_READ_BUFFER_BINDING;
    case GL_COPY_WRITE_BUFFER:
      return GL_COPY_WRITE_BUFFER_BINDING;
    case GL_TRANSFORM_FEEDBACK_BUFFER:
      return GL_TRANSFORM_FEEDBACK_BUFFER_BINDING;
    default:
      return 0;
  }
}

// The texture bound for `target` (a cube face counts as its cube) and the face's index.
GLuint TextureFor(GLenum target, uint64_t* face) {
  *face = 0;
  // The six face enums are consecutive, so the subtraction gives 0 to 5;
  // GL_TEXTURE_CUBE_MAP_NEGATIVE_X, for example, gives 1.
  if (target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z) {
    *face = target - GL_TEXTURE_CUBE_MAP_POSITIVE_X;
    return Bound(GL_TEXTURE_BINDING_CUBE_MAP);
  }
  // Other targets give 0, which HoldTextureLevel takes as nothing to record.
  return target == GL_TEXTURE_2D ? Bound(GL_TEXTURE_BINDING_2D) : 0;
}

// Level in bits 0 to 4, face in bits 5 to 7, name from bit 8 up. Name 7, face 2, level 3 gives
// 1792 + 64 + 3 = 1859. The clamp keeps a level from spilling into the face bits. Because the name
// is on top, all levels of one texture lie next to each other in the map.
uint64_t LevelKey(GLuint name, uint64_t face, GLint level) {
  return (uint64_t(name) << 8) | (face << 5) | uint64_t(std::clamp(level, 0, 31));
}

void HoldTextureLevel(GLenum target, GLint level, int64_t bytes) {
  uint64_t face = 0;
  const GLuint name = TextureFor(target, &face);
  if (name == 0) return;
  // A level not seen before starts at 0, so the same difference serves for first allocation and
  // redefinition: going from 4 x 4 to 8 x 8 in RGBA8 adds 256 - 64 = 192 bytes.
  int64_t& held = Objects().textureLevels[LevelKey(name, face, level)];
  g_memory.textureBytes += bytes - held;
  held = bytes;
}

// Takes a deleted object's size off `total` and forgets it. Unknown names, 0 included, are
// ignored, and a repeated delete finds no entry, so nothing is subtracted twice.
template <typename Map>
void Release(Map& map, GLuint name, int64_t& total) {
  const auto it = map.find(name);
  if (it == map.end()) return;
  total -= it->second;
  map.erase(it);
}

// ---- Standing in front of an entry point ----

// Replaces epoxy's pointer for one entry point with Call, which counts and then forwards.
// epoxy resolves an entry point on its first call through a stub that writes the resolved
// address back into the pointer, and only when the pointer still holds the stub; so the
// pointer is handed back for the forwarded call, and whatever it holds afterwards (the real
// entry point) is what the next call forwards to.
template <typename Fn, Fn* Slot>
struct Hook;

// Matches entry points that return void. The slot's address is a template argument, so each entry
// point gets its own `forward` and `count`.
template <typename... A, void (**Slot)(A...)>
struct Hook<void (*)(A...), Slot> {
  static inline void (*forward)(A...) = nullptr;
  static inline void (*count)(A...) = nullptr;

  // The counter runs before the real call and so sees the bindings as they stand at that moment.
  // The slot is swapped back and forth around the call without any locking, so GL calls have to
  // come from one thread at a time.
  static void Call(A... args) {
    count(args...);
    *Slot = forward;
    forward(args...);
    forward = *Slot;
    *Slot = &Call;
  }

  static void Install(void (*counter)(A...)) {
    // Set before Call is placed in the slot, so Call never meets a null counter.
    count = counter;
    // Already in place: saving the slot again would make Call its own `forward`, and it would
    // recurse without end.
    if (*Slot == &Call) return;
    forward = *Slot;
    *Slot = &Call;
  }
};

// `name` is used only next to ##, which keeps the preprocessor from expanding it first; epoxy
// defines glDrawArrays and the others as macros. The variadic part lets a lambda with commas
// outside parentheses arrive whole.
#define ISLAND_GL_HOOK(name, ...) Hook<decltype(epoxy_##name), &epoxy_##name>::Install(__VA_ARGS__)

void HookDraws() {
  ISLAND_GL_HOOK(glDrawArrays, [](GLenum mode, GLint, GLsizei count) { Draw(mode, count, 1); });
  ISLAND_GL_HOOK(glDrawArraysInstanced,
                 [](GLenum mode, GLint, GLsizei count, GLsizei n) { Draw(mode, count, n); });
  ISLAND_GL_HOOK(glDrawElements,
                 [](GLenum mode, GLsizei count, GLenum, const void*) { Draw(mode, count, 1); });
  ISLAND_GL_HOOK(glDrawElementsInstanced, [](GLenum mode, GLsizei count, GLenum, const void*,
                                             GLsizei n) { Draw(mode, count, n); });
  ISLAND_GL_HOOK(glDrawRangeElements, [](GLenum mode, GLuint, GLuint, GLsizei count, GLenum,
                                         const void*) { Draw(mode, count, 1); });
  // Blits have their own counter and do not add to drawCalls.
  ISLAND_GL_HOOK(glBlitFramebuffer, [](auto...) { ++g_work.blits; });
}

void HookTargetsAndPrograms() {
  // GL_FRAMEBUFFER binds both the draw and the read target, so it updates both records, yet the
  // call counts as one change at most. This is why the hook does its own counting instead of
  // calling Set.
  ISLAND_GL_HOOK(glBindFramebuffer, [](GLenum target, GLuint framebuffer) {
    ++g_work.stateCalls;
    bool changed = false;
    if (target != GL_READ_FRAMEBUFFER) {
      changed |= Record(KeyOf(kDrawFramebuffer), framebuffer);
      State().drawFramebuffer = framebuffer;
    }
    if (target != GL_DRAW_FRAMEBUFFER) changed |= Record(KeyOf(kReadFramebuffer), framebuffer);
    if (changed) Changed(Kind::kTarget);
  });
  ISLAND_GL_HOOK(glDrawBuffers, [](GLsizei n, const GLenum* buffers) {
    auto& depthOnly = State().depthOnly;
    const GLuint framebuffer = State().drawFramebuffer;
    // Removed first, so that a framebuffer given colour buffers again stops counting as depth-only
    // and none is listed twice.
    std::erase(depthOnly, framebuffer);
    const bool none =
        std::all_of(buffers, buffers + std::max(n, 0), [](GLenum b) { return b == GL_NONE; });
    // Framebuffer 0 belongs to the window and is never listed. With `n` of 0 the test over no
    // buffers is true, so the framebuffer counts as depth-only.
    if (framebuffer != 0 && none) depthOnly.push_back(framebuffer);
  });
  // GL may hand a deleted name out again, and the new framebuffer must not inherit the depth-only
  // mark.
  ISLAND_GL_HOOK(glDeleteFramebuffers, [](GLsizei n, const GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) std::erase(State().depthOnly, names[i]);
  });
  ISLAND_GL_HOOK(glUseProgram,
                 [](GLuint program) { Set(Kind::kProgram, KeyOf(kProgramInUse), program); });
}

void HookTexturesAndVertexInput() {
  ISLAND_GL_HOOK(glActiveTexture, [](GLenum unit) {
    State().activeUnit = unit;
    Set(Kind::kTexture, KeyOf(kActiveUnit), unit);
  });
  ISLAND_GL_HOOK(glBindTexture, [](GLenum target, GLuint texture) {
    // The active unit is part of the key because each unit has its own bindings: the same texture
    // bound on two units makes two changes.
    Set(Kind::kTexture, KeyOf(kTextureBinding, State().activeUnit, target), texture);
  });
  ISLAND_GL_HOOK(glBindVertexArray, [](GLuint array) {
    State().vertexArray = array;
    Set(Kind::kVertexInput, KeyOf(kVertexArray), array);
  });
  ISLAND_GL_HOOK(glBindBuffer, [](GLenum target, GLuint buffer) {
    // The index buffer binding belongs to the vertex array; the others are the context's.
    const uint64_t owner = target == GL_ELEMENT_ARRAY_BUFFER ? State().vertexArray : 0;
    Set(Kind::kVertexInput, KeyOf(kBufferBinding, owner, target), buffer);
  });
  ISLAND_GL_HOOK(glVertexAttribPointer,
                 [](GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                    const void* pointer) {
                   // GL stores the buffer bound at this moment with the attribute. It is therefore
                   // part of the value, and the same layout read from another buffer counts as a
                   // change.
                   const GLuint buffer = Bound(GL_ARRAY_BUFFER_BINDING);
                   Set(Kind::kVertexInput, KeyOf(kAttribPointer, State().vertexArray, index),
                       ValueOf(buffer, size, type, normalized, stride, Bits(pointer)));
                 });
  // Shares its key with glVertexAttribPointer, since both define the source of the same attribute.
  // The trailing 1 marks the integer form.
  ISLAND_GL_HOOK(glVertexAttribIPointer,
                 [](GLuint index, GLint size, GLenum type, GLsizei stride, const void* pointer) {
                   const GLuint buffer = Bound(GL_ARRAY_BUFFER_BINDING);
                   Set(Kind::kVertexInput, KeyOf(kAttribPointer, State().vertexArray, index),
                       ValueOf(buffer, size, type, stride, Bits(pointer), 1));
                 });
  ISLAND_GL_HOOK(glVertexAttribDivisor, [](GLuint index, GLuint divisor) {
    Set(Kind::kVertexInput, KeyOf(kAttribDivisor, State().vertexArray, index), divisor);
  });
  ISLAND_GL_HOOK(glEnableVertexAttribArray, [](GLuint index) {
    Set(Kind::kVertexInput, KeyOf(kAttribEnabled, State().vertexArray, index), 1);
  });
  ISLAND_GL_HOOK(glDisableVertexAttribArray, [](GLuint index) {
    Set(Kind::kVertexInput, KeyOf(kAttribEnabled, State().vertexArray, index), 0);
  });
}

// Calls that set the same thing share a key: glEnable and glDisable write 1 and 0 to one entry, so
// enabling what is already enabled counts as a repeat.
void HookFixedFunctionState() {
  ISLAND_GL_HOOK(glEnable,
                 [](GLenum cap) { Set(KindOfCapability(cap), KeyOf(kCapability, cap), 1); });
  ISLAND_GL_HOOK(glDisable,
                 [](GLenum cap) { Set(KindOfCapability(cap), KeyOf(kCapability, cap), 0); });
  ISLAND_GL_HOOK(glBlendFunc, [](GLenum source, GLenum destination) {
    // Written out in the four-argument form, so that glBlendFunc(s, d) and glBlendFuncSeparate(s,
    // d, s, d) give the same value and switching between them is no change. The blend equation
    // hooks do the same with two.
    Set(Kind::kBlend, KeyOf(kBlendFunc), ValueOf(source, destination, source, destination));
  });
  ISLAND_GL_HOOK(glBlendFuncSeparate, [](GLenum sc, GLenum dc, GLenum sa, GLenum da) {
    Set(Kind::kBlend, KeyOf(kBlendFunc), ValueOf(sc, dc, sa, da));
  });
  ISLAND_GL_HOOK(glBlendEquation, [](GLenum mode) {
    Set(Kind::kBlend, KeyOf(kBlendEquation), ValueOf(mode, mode));
  });
  ISLAND_GL_HOOK(glBlendEquationSeparate, [](GLenum colour, GLenum alpha) {
    Set(Kind::kBlend, KeyOf(kBlendEquation), ValueOf(colour, alpha));
  });
  ISLAND_GL_HOOK(glDepthFunc, [](GLenum f) { Set(Kind::kDepth, KeyOf(kDepthFunc), f); });
  ISLAND_GL_HOOK(glDepthMask, [](GLboolean m) { Set(Kind::kDepth, KeyOf(kDepthMask), m); });
  ISLAND_GL_HOOK(glStencilFunc, [](GLenum f, GLint ref, GLuint mask) {
    Set(Kind::kDepth, KeyOf(kStencilFunc, GL_FRONT_AND_BACK), ValueOf(f, ref, mask));
  });
  ISLAND_GL_HOOK(glStencilFuncSeparate, [](GLenum face, GLenum f, GLint ref, GLuint mask) {
    Set(Kind::kDepth, KeyOf(kStencilFunc, face), ValueOf(f, ref, mask));
  });
  ISLAND_GL_HOOK(glStencilOp, [](GLenum fail, GLenum depthFail, GLenum pass) {
    Set(Kind::kDepth, KeyOf(kStencilOp, GL_FRONT_AND_BACK), ValueOf(fail, depthFail, pass));
  });
  ISLAND_GL_HOOK(glStencilOpSeparate, [](GLenum face, GLenum fail, GLenum depthFail, GLenum pass) {
    Set(Kind::kDepth, KeyOf(kStencilOp, face), ValueOf(fail, depthFail, pass));
  });
  ISLAND_GL_HOOK(glStencilMask, [](GLuint mask) {
    Set(Kind::kDepth, KeyOf(kStencilMask, GL_FRONT_AND_BACK), mask);
  });
  ISLAND_GL_HOOK(glStencilMaskSeparate, [](GLenum face, GLuint mask) {
    Set(Kind::kDepth, KeyOf(kStencilMask, face), mask);
  });
  ISLAND_GL_HOOK(glCullFace, [](GLenum face) { Set(Kind::kRaster, KeyOf(kCullFace), face); });
  ISLAND_GL_HOOK(glFrontFace, [](GLenum mode) { Set(Kind::kRaster, KeyOf(kFrontFace), mode); });
  ISLAND_GL_HOOK(glPolygonOffset, [](GLfloat factor, GLfloat units) {
    Set(Kind::kRaster, KeyOf(kPolygonOffset), ValueOf(Bits(factor), Bits(units)));
  });
  ISLAND_GL_HOOK(glScissor, [](GLint x, GLint y, GLsizei w, GLsizei h) {
    Set(Kind::kRaster, KeyOf(kScissorBox), ValueOf(x, y, w, h));
  });
  ISLAND_GL_HOOK(glViewport, [](GLint x, GLint y, GLsizei w, GLsizei h) {
    Set(Kind::kRaster, KeyOf(kViewportBox), ValueOf(x, y, w, h));
  });
  ISLAND_GL_HOOK(glColorMask, [](GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
    Set(Kind::kRaster, KeyOf(kColourMask), ValueOf(r, g, b, a));
  });
}

// Uniform calls are only counted, not compared with earlier values, and they do not add to
// stateCalls. The one lambda captures nothing and is generic, so it converts to the function
// pointer type of each entry point.
void HookUniforms() {
  const auto uniform = [](auto...) { ++g_work.uniformCalls; };
  ISLAND_GL_HOOK(glUniform1f, uniform);
  ISLAND_GL_HOOK(glUniform2f, uniform);
  ISLAND_GL_HOOK(glUniform3f, uniform);
  ISLAND_GL_HOOK(glUniform4f, uniform);
  ISLAND_GL_HOOK(glUniform1i, uniform);
  ISLAND_GL_HOOK(glUniform2i, uniform);
  ISLAND_GL_HOOK(glUniform3i, uniform);
  ISLAND_GL_HOOK(glUniform4i, uniform);
  ISLAND_GL_HOOK(glUniform1ui, uniform);
  ISLAND_GL_HOOK(glUniform2ui, uniform);
  ISLAND_GL_HOOK(glUniform3ui, uniform);
  ISLAND_GL_HOOK(glUniform4ui, uniform);
  ISLAND_GL_HOOK(glUniform1fv, uniform);
  ISLAND_GL_HOOK(glUniform2fv, uniform);
  ISLAND_GL_HOOK(glUniform3fv, uniform);
  ISLAND_GL_HOOK(glUniform4fv, uniform);
  ISLAND_GL_HOOK(glUniform1iv, uniform);
  ISLAND_GL_HOOK(glUniform2iv, uniform);
  ISLAND_GL_HOOK(glUniform3iv, uniform);
  ISLAND_GL_HOOK(glUniform4iv, uniform);
  ISLAND_GL_HOOK(glUniform1uiv, uniform);
  ISLAND_GL_HOOK(glUniform2uiv, uniform);
  ISLAND_GL_HOOK(glUniform3uiv, uniform);
  ISLAND_GL_HOOK(glUniform4uiv, uniform);
  ISLAND_GL_HOOK(glUniformMatrix2fv, uniform);
  ISLAND_GL_HOOK(glUniformMatrix3fv, uniform);
  ISLAND_GL_HOOK(glUniformMatrix4fv, uniform);
  ISLAND_GL_HOOK(glUniformMatrix2x3fv, uniform);
  ISLAND_GL_HOOK(glUniformMatrix3x2fv, uniform);
  ISLAND_GL_HOOK(glUniformMatrix2x4fv, uniform);
  ISLAND_GL_HOOK(glUniformMatrix4x2fv, uniform);
  ISLAND_GL_HOOK(glUniformMatrix3x4fv, uniform);
  ISLAND_GL_HOOK(glUniformMatrix4x3fv, uniform);
}

void HookBuffers() {
  ISLAND_GL_HOOK(glBufferData, [](GLenum target, GLsizeiptr size, const void* data, GLenum) {
    // With null data the call only reserves storage, so nothing counts as uploaded although the
    // size is still held below.
    if (data) g_work.uploadBytes += uint64_t(std::max<GLsizeiptr>(size, 0));
    const GLenum binding = BindingOfBuffer(target);
    const GLuint name = binding ? Bound(binding) : 0;
    if (name == 0) return;
    // The new store replaces the old one, so only the difference is added: growing from 1000 to
    // 4000 bytes adds 3000.
    int64_t& held = Objects().buffers[name];
    g_memory.bufferBytes += int64_t(size) - held;
    held = int64_t(size);
  });
  // Writes into storage that already exists, so it adds to the upload and leaves the held memory
  // alone.
  ISLAND_GL_HOOK(glBufferSubData, [](GLenum, GLintptr, GLsizeiptr size, const void*) {
    g_work.uploadBytes += uint64_t(std::max<GLsizeiptr>(size, 0));
  });
  ISLAND_GL_HOOK(glDeleteBuffers, [](GLsizei n, const GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) Release(Objects().buffers, names[i], g_memory.bufferBytes);
  });
}

void HookTextures() {
  ISLAND_GL_HOOK(glTexImage2D, [](GLenum target, GLint level, GLint internalFormat, GLsizei w,
                                  GLsizei h, GLint, GLenum format, GLenum type, const void* data) {
    // The upload is measured by the caller's format and the held memory by the internal format. A
    // 512 x 512 GL_DEPTH_COMPONENT24 texture with null data uploads nothing and holds 1048576
    // bytes.
    if (data) g_work.uploadBytes += PixelBytes(w, h, format, type);
    HoldTextureLevel(
        target, level,
        int64_t(std::max(w, 0)) * std::max(h, 0) * BytesPerTexel(GLenum(internalFormat)));
  });
  ISLAND_GL_HOOK(glTexStorage2D,
                 [](GLenum target, GLsizei levels, GLenum internalFormat, GLsizei w, GLsizei h) {
                   // One call allocates the whole chain, so each level is held separately. Sides
                   // halve and stop at 1: 8 x 2 in RGBA8 with 4 levels holds 64 + 16 + 8 + 4 = 92
                   // bytes.
                   for (GLint level = 0; level < levels; ++level) {
                     HoldTextureLevel(target, level,
                                      int64_t(std::max(w >> level, 1)) * std::max(h >> level, 1) *
                                          BytesPerTexel(internalFormat));
                   }
                 });
  ISLAND_GL_HOOK(glCompressedTexImage2D, [](GLenum target, GLint level, GLenum, GLsizei, GLsizei,
                                            GLint, GLsizei bytes, const void* data) {
    // The caller states the compressed size, so it serves for both the upload and the held memory.
    if (data) g_work.uploadBytes += uint64_t(std::max(bytes, 0));
    HoldTextureLevel(target, level, std::max(bytes, 0));
  });
  ISLAND_GL_HOOK(glTexSubImage2D,
                 [](GLenum, GLint, GLint, GLint, GLsizei w, GLsizei h, GLenum format, GLenum type,
                    const void*) { g_work.uploadBytes += PixelBytes(w, h, format, type); });
  ISLAND_GL_HOOK(glDeleteTextures, [](GLsizei n, const GLuint* names) {
    auto& levels = Objects().textureLevels;
    for (GLsizei i = 0; i < n; ++i) {
      // Covers every face and level of the name: for 7, the keys from 1792 up to but not including
      // 2048. Widening to 64 bits before adding 1 keeps the largest name from wrapping.
      const auto first = levels.lower_bound(uint64_t(names[i]) << 8);
      const auto last = levels.lower_bound((uint64_t(names[i]) + 1) << 8);
      // The sizes have to be taken off before the erase, which destroys the entries.
      for (auto it = first; it != last; ++it) g_memory.textureBytes -= it->second;
      levels.erase(first, last);
    }
  });
}

// Renderbuffer counterpart of HoldTextureLevel. Each sample takes a full texel, and 0 samples
// count as one: 800 x 600 in RGBA8 with 4 samples holds 7680000 bytes.
void HoldRenderbuffer(GLsizei samples, GLenum internalFormat, GLsizei w, GLsizei h) {
  const GLuint name = Bound(GL_RENDERBUFFER_BINDING);
  if (name == 0) return;
  int64_t& held = Objects().renderbuffers[name];
  const int64_t bytes = int64_t(std::max(w, 0)) * std::max(h, 0) * std::max(samples, 1) *
                        BytesPerTexel(internalFormat);
  g_memory.targetBytes += bytes - held;
  held = bytes;
}

void HookRenderbuffers() {
  ISLAND_GL_HOOK(glRenderbufferStorage, [](GLenum, GLenum internalFormat, GLsizei w, GLsizei h) {
    HoldRenderbuffer(1, internalFormat, w, h);
  });
  ISLAND_GL_HOOK(glRenderbufferStorageMultisample,
                 [](GLenum, GLsizei samples, GLenum internalFormat, GLsizei w, GLsizei h) {
                   HoldRenderbuffer(samples, internalFormat, w, h);
                 });
  ISLAND_GL_HOOK(glDeleteRenderbuffers, [](GLsizei n, const GLuint* names) {
    for (GLsizei i = 0; i < n; ++i)
      Release(Objects().renderbuffers, names[i], g_memory.targetBytes);
  });
}

#undef ISLAND_GL_HOOK

}  // namespace

// May be called again for a later context: the hooks go in once, while the recorded state is
// cleared each time. g_work and the held sizes carry on. Calls made before the first Install are
// not counted.
bool GpuCounters::Install() {
  if (!g_installed) {
    HookDraws();
    HookTargetsAndPrograms();
    HookTexturesAndVertexInput();
    HookFixedFunctionState();
    HookUniforms();
    HookBuffers();
    HookTextures();
    HookRenderbuffers();
    g_installed = true;
  }
  // A new context starts from GL's defaults. (What the GL objects hold is given back as their
  // owners delete them.)
  ContextState& state = State();
  state.set.clear();
  state.activeUnit = GL_TEXTURE0;
  state.vertexArray = 0;
  state.drawFramebuffer = 0;
  state.depthOnly.clear();
  return true;
}

#endif

}  // namespace engine
