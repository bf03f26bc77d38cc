/*
 * Holds the GLSL text of the renderer's programs as compile-time constants and pairs vertex with
 * fragment stages into named sources, which the accessors return by reference. The lit fragment
 * text serves twice: a compile-time join puts a define in front of it that turns on the
 * see-through blending. The depth program repeats the lit one's attribute slots and position
 * arithmetic, so the depths of the two can match exactly. The texts carry no #version line; the
 * header chosen at run time for the current context has to go in front of them.
 */
#include "engine/render/RenderShaders.h"

#include <array>

#include "engine/platform/Gl.h"

namespace engine {
namespace {

// Per-vertex: position, normal, colour (alpha = tint mask). Per-instance: tint and model matrix.
// Every face of the game's meshes has its own corners and normal, so the sun and the ambient
// light are the same all over a face: they are worked out here, per corner, and the pixels
// only look the shadow up and add the haze. On a CPU rasteriser that is most of a frame saved.
constexpr std::string_view kLitVertex = R"(
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_colour;
layout(location = 3) in vec4 a_tint;
layout(location = 4) in mat4 a_model;
uniform mat4 u_viewProjection;
uniform mat4 u_lightViewProjection;
uniform float u_normalOffset;
uniform vec3 u_toLight;
uniform vec3 u_lightColour;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform float u_shadowStrength;
out vec3 v_unshadowed;
out vec3 v_shadowed;
out vec3 v_shadow;
out float v_depth;
out float v_opacity;
// The see-through pass lays its depth with the depth program: the same position, bit for bit.
invariant gl_Position;
void main() {
  vec4 world = a_model * vec4(a_position, 1.0);
  // The cofactor matrix is the inverse transpose up to a scale (the determinant), so normals
  // stay right under non-uniform scales (ground stretched in x and z)
  // for a fraction of the cost of inverse().
  vec3 c0 = a_model[0].xyz, c1 = a_model[1].xyz, c2 = a_model[2].xyz;
  mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
  float handedness = dot(c0, cross(c1, c2)) < 0.0 ? -1.0 : 1.0;
  vec3 n = normalize(cofactor * a_normal) * handedness;
  vec3 colour = a_colour.rgb * mix(vec3(1.0), a_tint.rgb, a_colour.a);
  vec3 ambient = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
  vec3 direct = u_lightColour * max(dot(n, u_toLight), 0.0);
  // In shade the sun's light drops by the shadow strength: the pixel adds the dropped part
  // back as far as it is lit.
  v_unshadowed = colour * (ambient + direct * (1.0 - u_shadowStrength));
  v_shadowed = colour * direct * u_shadowStrength;
  // Looking the shadow up a little off the surface removes acne on slopes. The light's view is
  // orthographic, so the map coordinates interpolate without a division.
  vec4 shadow = u_lightViewProjection * vec4(world.xyz + n * u_normalOffset, 1.0);
  v_shadow = shadow.xyz * 0.5 + 0.5;
  gl_Position = u_viewProjection * world;
  // The projection puts the view depth in w: the haze grows with it.
  v_depth = gl_Position.w;
  // Only the see-through pass reads it: the tint's alpha is an occluder's opacity there.
  v_opacity = a_tint.a;
}
)";

// The see-through variant (SEE_THROUGH defined) draws occluders over what they hide: inside a
// peephole (a circle on screen around what must stay in view) the parts nearer than what it
// keeps in view are blended at the instance's opacity, with a soft rim; elsewhere they are solid.
constexpr char kLitFragmentText[] = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 v_unshadowed;
in vec3 v_shadowed;
in vec3 v_shadow;
in float v_depth;
in float v_opacity;
uniform vec3 u_fogColour;
uniform vec2 u_fogRange;
uniform sampler2DShadow u_shadowMap;
#ifdef SEE_THROUGH
// Peepholes: centre (pixels), radius (pixels), view depth of what each keeps in view.
uniform vec4 u_peepholes[8];
uniform int u_peepholeCount;
#endif
layout(location = 0) out vec4 o_colour;

void main() {
  vec3 p = v_shadow;
  // Linear filtering of the compare texture is a 2x2 percentage-closer filter in one tap: with
  // a shadow texel about a pixel wide on screen, more taps only cost (each is four compares
  // on a CPU rasteriser). Outside the map everything is lit.
  float inside = step(0.0, p.x) * step(p.x, 1.0) * step(0.0, p.y) * step(p.y, 1.0) * step(p.z, 1.0);
  float lit = mix(1.0, texture(u_shadowMap, p), inside);
  vec3 colour = v_unshadowed + v_shadowed * lit;
  float fog = clamp((v_depth - u_fogRange.x) * u_fogRange.y, 0.0, 1.0);
  float alpha = 1.0;
#ifdef SEE_THROUGH
  float open = 0.0;
  for (int i = 0; i < u_peepholeCount; ++i) {
    vec4 hole = u_peepholes[i];
    float across = length(gl_FragCoord.xy - hole.xy) / hole.z;
    open = max(open, (1.0 - smoothstep(0.7, 1.0, across)) * step(v_depth, hole.w));
  }
  alpha = mix(1.0, v_opacity, open);
#endif
  o_colour = vec4(mix(colour, u_fogColour, fog), alpha);
}
)";

// Two sources joined at compile time (a define before a shared body), ending in one '\0'.
template <size_t A, size_t B>
constexpr std::array<char, A + B - 1> Joined(const char (&a)[A], const char (&b)[B]) {
  // The size leaves out one of the two terminators: "ab" (A = 3) and "cd" (B = 3) make 5 chars,
  // which are a, b, c, d and '\0'.
  std::array<char, A + B - 1> out{};
  // Stops one short of A so that a's own '\0' stays out; otherwise a zero byte would sit in the
  // middle of the shader text.
  for (size_t i = 0; i + 1 < A; ++i) out[i] = a[i];
  // Starts on the slot a's terminator would have taken and brings b's terminator along as the last
  // char.
  for (size_t i = 0; i < B; ++i) out[A - 1 + i] = b[i];
  return out;
}
// Kept as a named constant because the view below points into it; a view over a temporary Joined
// result would dangle.
constexpr auto kSeeThroughFragmentText = Joined("#define SEE_THROUGH\n", kLitFragmentText);

constexpr std::string_view kLitFragment(kLitFragmentText, sizeof(kLitFragmentText) - 1);
// This text sizes u_peepholes with a literal 8 of its own, which has to stay equal to
// kMaxPeepholes. The rim runs from 0.7 of the radius to the whole of it: with a radius of 100
// pixels, a fragment 85 pixels out and near enough is half open, so an opacity of 0.4 gives an
// alpha of 0.7. Where peepholes overlap, the most open one counts; they do not add up.
constexpr std::string_view kSeeThroughFragment(kSeeThroughFragmentText.data(),
                                               kSeeThroughFragmentText.size() - 1);

// Slots 0 and 4 are those of kLitVertex, so both programs can read the same vertex layout. Keep
// the brackets: the model matrix is applied first, as in the lit shader, and multiplying the
// matrices first would round differently and break the bit-for-bit match that invariant is there
// for. For that match the uniform must hold the camera's matrix, whatever its name says.
constexpr std::string_view kDepthVertex = R"(
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 4) in mat4 a_model;
uniform mat4 u_lightViewProjection;
invariant gl_Position;
void main() {
  gl_Position = u_lightViewProjection * (a_model * vec4(a_position, 1.0));
}
)";

// Depth comes from the rasterised position, so there is nothing to write here and no colour output
// to declare.
constexpr std::string_view kDepthFragment = R"(
precision highp float;
void main() {
}
)";

// A triangle that covers the screen, made from gl_VertexID so it needs no buffer.
constexpr std::string_view kSkyVertex = R"(
precision highp float;
out vec2 v_ndc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_ndc = p;
  // On the far plane, so that everything drawn before it hides it.
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel on the far plane (the division by w undoes the perspective) and takes the
// direction from the camera to it. The square root makes the colour leave the horizon quickly: a
// height of 0.25 is already half-way to the zenith, while directions below the horizon clamp to
// its colour. The glow expects u_toLight at unit length; 10 degrees off the sun it has fallen to
// about 0.13 of its tint.
constexpr std::string_view kSkyFragment = R"(
precision highp float;
in vec2 v_ndc;
uniform mat4 u_inverseViewProjection;
uniform vec3 u_cameraPosition;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_toLight;
layout(location = 0) out vec4 o_colour;
void main() {
  vec4 far = u_inverseViewProjection * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - u_cameraPosition);
  float up = clamp(dir.y, 0.0, 1.0);
  vec3 colour = mix(u_horizon, u_zenith, sqrt(up));
  // A soft glow around the sun.
  colour += vec3(1.0, 0.95, 0.8) * pow(max(dot(dir, u_toLight), 0.0), 64.0) * 0.35;
  o_colour = vec4(colour, 1.0);
}
)";

// Maps pixels to clip space with y up: in a viewport 1280 wide, x = 320 lands on -0.5. In
// a_params, x picks the shading (0 texture, 1 distance text, 2 solid) and y is the radial amount.
// z is the outline reach for text but, with w, the place inside the image for a radial fill, so a
// text quad must keep y out of the range between -1 and 1.
constexpr std::string_view kUiVertex = R"(
precision highp float;
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
layout(location = 3) in vec4 a_outline;
layout(location = 4) in vec4 a_params;
uniform vec2 u_viewport;
out vec2 v_uv;
out vec4 v_colour;
out vec4 v_outline;
out vec4 v_params;
void main() {
  v_uv = a_uv;
  v_colour = a_colour;
  v_outline = a_outline;
  v_params = a_params;
  gl_Position = vec4(a_position / u_viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Output is premultiplied alpha; textures are premultiplied when they are made.
constexpr std::string_view kUiFragment = R"(
precision highp float;
in vec2 v_uv;
in vec4 v_colour;
in vec4 v_outline;
in vec4 v_params;
uniform sampler2D u_texture;
layout(location = 0) out vec4 o_colour;
void main() {
  vec4 colour = vec4(v_colour.rgb * v_colour.a, v_colour.a);
  // One lookup for every kind of quad, outside the branches: texture filtering and fwidth need
  // their neighbours' values, which divergent branches do not promise, and a rasteriser that
  // shades pixels in groups would pay for a lookup in each branch.
  vec4 texel = texture(u_texture, v_uv);
  float d = texel.r;
  float w = max(fwidth(d) * 0.6, 0.001);
  vec4 result;
  if (v_params.x < 0.5) {
    result = texel * colour;
  } else if (v_params.x < 1.5) {
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    float reach = v_params.z;
    float edge = smoothstep(0.5 - reach - w, 0.5 - reach + w, d);
    vec4 outline = vec4(v_outline.rgb * v_outline.a, v_outline.a) * (reach > 0.0 ? edge : 0.0);
    vec4 inside = colour * fill;
    result = inside + outline * (1.0 - inside.a);
  } else {
    result = colour;
  }
  float amount = v_params.y;
  if (amount < 1.0 && amount > -1.0) {
    vec2 d = v_params.zw - 0.5;
    float turn = atan(d.x, d.y) / 6.2831853;
    if (turn < 0.0) turn += 1.0;
    if (amount < 0.0) turn = 1.0 - turn;
    if (turn > abs(amount)) discard;
  }
  o_colour = result;
}
)";

// The overdraw count's read-out: a screen-covering triangle in one flat value, drawn once per
// stencil bit where that bit is set.
constexpr std::string_view kCountVertex = R"(
precision highp float;
void main() {
  gl_Position = vec4(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0, 0.0, 1.0);
}
)";

// The value goes into red alone, so that is the channel to read the count from.
constexpr std::string_view kCountFragment = R"(
precision highp float;
uniform float u_value;
layout(location = 0) out vec4 o_colour;
void main() {
  o_colour = vec4(u_value, 0.0, 0.0, 1.0);
}
)";

// The vertex stage splits the sunlight: with a strength of 0.6, 0.4 of it goes to v_unshadowed and
// 0.6 to v_shadowed, and a fully lit pixel adds them back to 1. A mirrored model has a negative
// determinant, which turns the cofactor normal round; the handedness factor turns it back.
constexpr RenderShaders::Source kLit{"lit", kLitVertex, kLitFragment};
// Shares kLitVertex, so a mesh is placed and lit alike in both programs and the difference lies in
// the fragment's alpha.
constexpr RenderShaders::Source kSeeThrough{"see_through", kLitVertex, kSeeThroughFragment};
constexpr RenderShaders::Source kDepth{"depth", kDepthVertex, kDepthFragment};
constexpr RenderShaders::Source kSky{"sky", kSkyVertex, kSkyFragment};
constexpr RenderShaders::Source kUi{"ui", kUiVertex, kUiFragment};
constexpr RenderShaders::Source kCount{"count", kCountVertex, kCountFragment};
// A new program needs an entry here and a larger count: too many entries fail to compile, but a
// count larger than the list leaves null pointers at the end.
constexpr std::array<const RenderShaders::Source*, 6> kAll{&kLit, &kSeeThrough, &kDepth,
                                                           &kSky, &kUi,         &kCount};

}  // namespace

// The accessors return references to constants with static storage, so a caller may keep them, and
// the views inside, for the whole run.
const RenderShaders::Source& RenderShaders::Lit() { return kLit; }
const RenderShaders::Source& RenderShaders::SeeThrough() { return kSeeThrough; }
const RenderShaders::Source& RenderShaders::Depth() { return kDepth; }
const RenderShaders::Source& RenderShaders::Sky() { return kSky; }
const RenderShaders::Source& RenderShaders::Ui() { return kUi; }
const RenderShaders::Source& RenderShaders::Count() { return kCount; }
std::span<const RenderShaders::Source* const> RenderShaders::All() { return kAll; }

// The header must come before any other text, also before the define that opens the see-through
// fragment, since GLSL wants #version first.
std::string_view RenderShaders::HeaderForCurrentContext() {
  return gl::IsDesktop() ? kDesktopHeader : kEsHeader;
}

}  // namespace engine
