// GLSL ES 3.00 sources of the GLES3 backend: the lit scene (shadowed, fogged), the shadow
// depth pass, the sky and the canvas. Only RenderBackendGles3.cpp includes this. Main thread.
#pragma once

namespace by::gles_shaders {

// ---- the lit scene ---------------------------------------------------------------------
// Block meshes (u_blocks == 1, vertices as BlockVertex in Mesh.h) give whole-number
// positions, an offset and normal number (a_code) and tile edge numbers (a_uv); the decode
// gives exactly the floats a float mesh of the same faces holds.
#define BY_BLOCK_DECODE \
  "layout(location = 4) in float a_code;\n" \
  "uniform int u_blocks;\n" \
  "uniform vec4 u_tileEdges[64];  // tile edge e at [e / 4][e % 4]\n" \
  "const vec3 kBlockOffsets[4] = vec3[4](vec3(0.0), vec3(0.0, 0.9, 0.0), vec3(0.5, 0.0, 0.0), vec3(0.0, 0.0, 0.5));\n" \
  "const vec3 kBlockNormals[6] = vec3[6](vec3(0.0, 0.0, -1.0), vec3(0.0, 0.0, 1.0), vec3(0.0, 1.0, 0.0),\n" \
  "                                      vec3(0.0, -1.0, 0.0), vec3(1.0, 0.0, 0.0), vec3(-1.0, 0.0, 0.0));\n" \
  "float TileEdge(float e) { int i = int(e); return u_tileEdges[i >> 2][i & 3]; }\n"

// Turns either vertex format into the same outputs, so kSceneFs needs no block case. For block
// meshes a_code packs two numbers: code 10 is binary 01010, so the low three bits pick normal 2
// (up) and the next two pick offset 1 (0.9 higher). The min() keeps normal numbers 6 and 7 inside
// the six-entry table. Tile edge 13 reads u_tileEdges[3][1], and 64 vectors leave room for edges 0
// to 255. The normal offset moves only the shadow lookup, not the drawn position. The #version
// line has to stay first in the string, as GLSL ES demands.
inline const char* kSceneVs = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
)" BY_BLOCK_DECODE R"(
uniform mat4 u_model;
uniform mat3 u_normalMat;
uniform mat4 u_viewProj;
uniform mat4 u_lightViewProj;
uniform float u_normalOffset;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shadowPos;
void main() {
  vec3 pos = a_pos;
  vec3 normal = a_normal;
  vec2 uv = a_uv;
  vec4 color = a_color;
  if (u_blocks == 1) {
    int code = int(a_code);
    pos = a_pos + kBlockOffsets[(code >> 3) & 3];
    normal = kBlockNormals[min(code & 7, 5)];
    uv = vec2(TileEdge(a_uv.x), TileEdge(a_uv.y));
    color = vec4(1.0);
  }
  vec4 w = u_model * vec4(pos, 1.0);
  vec3 n = normalize(u_normalMat * normal);
  v_world = w.xyz;
  v_normal = n;
  v_uv = uv;
  v_color = color;
  // Looking the shadow up a little off the surface keeps a face from shadowing itself.
  v_shadowPos = u_lightViewProj * vec4(w.xyz + n * u_normalOffset, 1.0);
  gl_Position = u_viewProj * w;
}
)";

inline const char* kSceneFs = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
uniform sampler2D u_tex;
uniform sampler2DShadow u_shadowMap;
uniform vec4 u_color;
uniform int u_useTex;
uniform float u_cutoff;     // < 0: no alpha cut
uniform int u_translucent;
uniform int u_lit;
uniform int u_shadowMode;   // 0 none, 1 hard, 2 soft
uniform float u_shadowStrength;
uniform float u_shadowTexel;  // in shadow-map coordinates
uniform vec2 u_shadowFade;    // camera distances where shadows fade out
uniform vec3 u_toLight;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_cameraPos;
uniform vec3 u_fogColor;
uniform vec2 u_fog;  // start, end; end <= start: no fog
uniform int u_medium;  // 1: inside a medium (water), fogged by straight distance and tinted
uniform vec3 u_mediumTint;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shadowPos;
out vec4 o_color;

float ShadowLight(float dist) {
  vec3 p = v_shadowPos.xyz / v_shadowPos.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float s;
  if (u_shadowMode == 1) {
    s = texture(u_shadowMap, p);  // linear compare filtering: a 2 x 2 PCF
  } else {
    float o = u_shadowTexel * 0.75;
    s = 0.25 * (texture(u_shadowMap, p + vec3(-o, -o, 0.0)) + texture(u_shadowMap, p + vec3(o, -o, 0.0)) +
                texture(u_shadowMap, p + vec3(-o, o, 0.0)) + texture(u_shadowMap, p + vec3(o, o, 0.0)));
  }
  return mix(s, 1.0, smoothstep(u_shadowFade.x, u_shadowFade.y, dist));
}

void main() {
  vec4 base = u_color * v_color;
  if (u_useTex == 1) base *= texture(u_tex, v_uv);
  if (u_cutoff >= 0.0 && base.a < u_cutoff) discard;
  float dist = distance(v_world, u_cameraPos);
  vec3 rgb = base.rgb;
  if (u_lit == 1) {
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, u_toLight), 0.0);
    float sh = 1.0;
    if (u_shadowMode > 0 && ndl > 0.0) sh = mix(1.0, ShadowLight(dist), u_shadowStrength);
    // Sky light from above: tops a little brighter than sides, sides than bottoms.
    float sky = 0.8 + 0.2 * (n.y * 0.5 + 0.5);
    // A surface is never lit brighter than its own colour: a bright texture (snow, sand)
    // keeps its detail instead of clipping to white.
    rgb *= min(u_ambient * sky + u_lightColor * (ndl * sh), vec3(1.0));
  }
  // Fog by distance along the ground: a world's edge is a line on the map, at any height.
  float ground = distance(v_world.xz, u_cameraPos.xz);
  if (u_medium == 1) {
    ground = dist;
    rgb *= u_mediumTint;
  }
  if (u_fog.y > u_fog.x) rgb = mix(rgb, u_fogColor, clamp((ground - u_fog.x) / (u_fog.y - u_fog.x), 0.0, 1.0));
  o_color = vec4(rgb, u_translucent == 1 ? base.a : 1.0);
}
)";

// ---- shadow depth ----------------------------------------------------------------------
inline const char* kShadowVs = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 2) in vec2 a_uv;
)" BY_BLOCK_DECODE R"(
uniform mat4 u_mvp;
out vec2 v_uv;
void main() {
  vec3 pos = a_pos;
  vec2 uv = a_uv;
  if (u_blocks == 1) {
    pos = a_pos + kBlockOffsets[(int(a_code) >> 3) & 3];
    uv = vec2(TileEdge(a_uv.x), TileEdge(a_uv.y));
  }
  v_uv = uv;
  gl_Position = u_mvp * vec4(pos, 1.0);
}
)";

// Depth is what this pass is for, so the colour is a constant and the real work is the discard:
// with a cutoff of 0.5, a texel of alpha 0.3 leaves no depth and light passes through the hole. A
// negative cutoff ends the test before the texture is read, so solid casters don't depend on what
// u_tex holds.
inline const char* kShadowFs = R"(#version 300 es
precision mediump float;
uniform sampler2D u_tex;
uniform float u_cutoff;  // < 0: solid
in vec2 v_uv;
out vec4 o_color;
void main() {
  if (u_cutoff >= 0.0 && texture(u_tex, v_uv).a < u_cutoff) discard;
  o_color = vec4(1.0);
}
)";

// ---- sky -------------------------------------------------------------------------------
inline const char* kSkyVs = R"(#version 300 es
uniform mat4 u_invViewProj;
out vec4 v_near;
out vec4 v_far;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  // Homogeneous points vary linearly across the screen; the divide happens per pixel.
  v_near = u_invViewProj * vec4(p, -1.0, 1.0);
  v_far = u_invViewProj * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn only where nothing else is
}
)";

inline const char* kSkyFs = R"(#version 300 es
precision highp float;
uniform vec3 u_horizon;
uniform vec3 u_top;
in vec4 v_near;
in vec4 v_far;
out vec4 o_color;
void main() {
  vec3 dir = normalize(v_far.xyz / v_far.w - v_near.xyz / v_near.w);
  // Flat at the horizon (no visible kink where the sky meets the fog), deepest overhead.
  o_color = vec4(mix(u_horizon, u_top, smoothstep(0.0, 0.7, dir.y)), 1.0);
}
)";

// ---- canvas ----------------------------------------------------------------------------
inline const char* kUiVs = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The texture is always sampled, so a plain-coloured shape needs a white texel to keep its vertex
// colour. Alphas multiply too: 0.5 times 0.5 gives 0.25. The colour is not multiplied by that
// alpha here, so the blend state has to do it.
inline const char* kUiFs = R"(#version 300 es
precision mediump float;
uniform sampler2D u_tex;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() { o_color = texture(u_tex, v_uv) * v_color; }
)";

#undef BY_BLOCK_DECODE

}  // namespace by::gles_shaders
