// The GLES3 backend: uploads meshes and textures when their version changes, draws the
// shadow map, sky, solid and translucent meshes and the canvas into one frame image (an
// offscreen framebuffer, so screenshots read the finished frame at any time), and copies
// it to the window. Every GL object can be forgotten when the context is lost and is made
// again lazily. Main thread, with the GL context current.
#include <GLES3/gl3.h>
#include <SDL2/SDL_video.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <unordered_map>

#include "platform/render/GlesShaders.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/TileMips.h"
#include "platform/services/Log.h"

namespace by {

namespace {

// Triangles by facing: flat along an axis (the chunks' faces), facing -x, +x, -y, +y, -z,
// +z, then every other one.
enum FacingGroup { kFaceNX, kFacePX, kFaceNY, kFacePY, kFaceNZ, kFacePZ, kFaceOther, kFacingGroups };

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  bool byFacing = false;                  // the index buffer holds the groups in order
  GLsizei groupFirst[kFacingGroups + 1] = {};  // first index of each group, then the end
  // Lowest and highest coordinate along its axis of the faces of each flat group.
  float planeLo[kFaceOther] = {}, planeHi[kFaceOther] = {};
  GLenum indexType = GL_UNSIGNED_INT;  // 16-bit indexes where the vertices allow
  bool blocks = false;                 // BlockVertex data
  int blockTiles = 16;
  size_t blockVertices = 0;            // uploaded block vertices
  // Facing group of each triangle of a block mesh, two per quad, kept from the full upload
  // for index-only uploads once the vertices have gone.
  std::vector<uint8_t> quadFacing;
  std::vector<float> blockPlaneLo, blockPlaneHi;  // the planes of all its faces, from the same upload
  uint64_t version = 0;
  uint64_t draw_version = 0;  // of the index buffer (the drawn subset)
  std::weak_ptr<Mesh> owner;  // the entry goes when the mesh does
};

struct GpuTexture {
  GLuint id = 0;
  uint64_t version = 0;
  int64_t lastUsed = 0;
};

struct Vertex {
  float pos[3];
  float normal[3];
  float uv[2];
  uint8_t color[4];
};

GLuint Compile(GLenum type, const char* src, std::string* err) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (err) *err = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* vs, const char* fs, std::string* err) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, err);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, err);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (err) *err = std::string("program: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// What a draw of the lit scene needs of its program: texture, alpha cut, light, shadow mode,
// blending and whether the camera is under water. A program made for one state has those switches as constants, so it does
// only its own state's work per pixel (software GL runs both sides of a branch), and a
// fragment program without a cut lets the depth test write before shading.
struct SceneState {
  bool tex = true, cut = false, lit = true, translucent = false;
  bool medium = false;  // the camera is inside water
  int shadowMode = 0;   // 0 none, 1 hard, 2 soft
  int Index() const { return ((((medium * 2 + tex) * 2 + cut) * 2 + lit) * 2 + translucent) * 3 + shadowMode; }
  static constexpr int kCount = 96;
};

// The scene's fragment source with the state's switches as constants. A declaration not
// found (the source changed) stays a uniform, which the draw sets as for the general program.
std::string SpecialisedSceneFs(const SceneState& st) {
  std::string src = gles_shaders::kSceneFs;
  auto fix = [&src](const std::string& decl, const std::string& constant) {
    size_t at = src.find(decl);
    if (at != std::string::npos) src.replace(at, decl.size(), constant);
  };
  fix("uniform int u_useTex;", "const int u_useTex = " + std::to_string(st.tex) + ";");
  fix("uniform int u_translucent;", "const int u_translucent = " + std::to_string(st.translucent) + ";");
  fix("uniform int u_lit;", "const int u_lit = " + std::to_string(st.lit) + ";");
  fix("uniform int u_shadowMode;", "const int u_shadowMode = " + std::to_string(st.shadowMode) + ";");
  fix("uniform int u_medium;", "const int u_medium = " + std::to_string(st.medium) + ";");
  if (!st.cut) fix("uniform float u_cutoff;", "const float u_cutoff = -1.0;");
  return src;
}

// The block-mesh uniforms of a program, and what they were last set to.
struct BlockUniforms {
  GLint on = -1, edges = -1;
  int set_on = -1, set_tiles = 0;
  void Locate(GLuint prog) {
    on = glGetUniformLocation(prog, "u_blocks");
    edges = glGetUniformLocation(prog, "u_tileEdges");
    set_on = -1;
    set_tiles = 0;
  }
  // Before a draw with `prog` in use.
  void For(const GpuMesh& g) {
    const int want = g.blocks ? 1 : 0;
    if (want != set_on) glUniform1i(on, want), set_on = want;
    if (g.blocks && g.blockTiles != set_tiles) {
      float e[256];
      for (int i = 0; i < 256; ++i) e[i] = TileEdge(i, g.blockTiles);
      glUniform4fv(edges, 64, e);
      set_tiles = g.blockTiles;
    }
  }
};

// Uniform locations looked up once per program.
struct SceneProgram {
  GLuint id = 0;
  int64_t frame = -1;  // the frame whose frame-wide uniforms it holds
  GLint model, normalMat, viewProj, lightViewProj, normalOffset, tex, shadowMap, color, useTex, cutoff, translucent,
      lit, shadowMode, shadowStrength, shadowTexel, shadowFade, toLight, lightColor, ambient, cameraPos, fogColor, fog,
      medium, mediumTint;
  BlockUniforms blocks;
  void Locate() {
    auto L = [this](const char* n) { return glGetUniformLocation(id, n); };
    blocks.Locate(id);
    model = L("u_model");
    normalMat = L("u_normalMat");
    viewProj = L("u_viewProj");
    lightViewProj = L("u_lightViewProj");
    normalOffset = L("u_normalOffset");
    tex = L("u_tex");
    shadowMap = L("u_shadowMap");
    color = L("u_color");
    useTex = L("u_useTex");
    cutoff = L("u_cutoff");
    translucent = L("u_translucent");
    lit = L("u_lit");
    shadowMode = L("u_shadowMode");
    shadowStrength = L("u_shadowStrength");
    shadowTexel = L("u_shadowTexel");
    shadowFade = L("u_shadowFade");
    toLight = L("u_toLight");
    lightColor = L("u_lightColor");
    ambient = L("u_ambient");
    cameraPos = L("u_cameraPos");
    fogColor = L("u_fogColor");
    fog = L("u_fog");
    medium = L("u_medium");
    mediumTint = L("u_mediumTint");
  }
};

class Gles3Backend : public RenderBackend {
 public:
  ~Gles3Backend() override = default;
  const char* Name() const override { return "gles3"; }

  bool Init(std::string* error) override {
    if (!SDL_GL_GetCurrentContext()) {
      if (error) *error = "no current GL context";
      return false;
    }
    return EnsureResources(error);
  }

  void Shutdown() override {
    if (SDL_GL_GetCurrentContext()) DeleteAll();
    ForgetGpuObjects();
  }

  void ForgetGpuObjects() override {
    meshes_.clear();
    textures_.clear();
    scene_ = {};
    for (SceneProgram& v : variants_) v = {};
    variantFailed_.fill(false);
    current_ = nullptr;
    shadowProg_ = skyProg_ = uiProg_ = 0;
    shadowFbo_ = shadowTex_ = 0;
    shadowSize_ = 0;
    shadowValid_ = false;
    frameFbo_ = frameColor_ = frameDepth_ = 0;
    frameW_ = frameH_ = 0;
    white_ = 0;
    skyVao_ = uiVao_ = uiVbo_ = uiIbo_ = 0;
    ready_ = false;
    hasFrame_ = false;
  }

  size_t residentMeshes() const override { return meshes_.size(); }
  size_t residentTextures() const override { return textures_.size(); }

  void DrawFrame(const FrameData& f, const UiDrawList& ui, RenderStats& stats) override {
    std::string err;
    if (!EnsureResources(&err)) {
      if (!reportedFailure_) Log::Write("renderer gles3: " + err);
      reportedFailure_ = true;
      return;
    }
    ++frame_;
    stats_ = &stats;
    byFacing_ = f.shortcuts;
    int w = f.width > 0 ? f.width : 1, h = f.height > 0 ? f.height : 1;
    EnsureFrameTarget(w, h);
    bool shadows = f.hasCamera && f.hasLight && f.shadows != LightShadows::None;
    if (shadows) DrawShadowMap(f);

    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
    glViewport(0, 0, w, h);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(f.skyHorizon.r, f.skyHorizon.g, f.skyHorizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (f.hasCamera) DrawScene(f, shadows);
    DrawUi(ui, w, h);
    stats.ui_commands = static_cast<int>(ui.cmds.size());
    hasFrame_ = true;
    if (frame_ % 60 == 0) Evict();
#ifdef BY_DEVELOPMENT
    // A GL error is a renderer bug: say so once, in development builds.
    if (GLenum e = glGetError(); e != GL_NO_ERROR && !reportedGlError_) {
      reportedGlError_ = true;
      char buf[64];
      std::snprintf(buf, sizeof buf, "renderer gles3: GL error 0x%04x", e);
      Log::Write(buf);
    }
#endif
    stats_ = nullptr;
  }

  void Present() override {
    if (!hasFrame_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, frameW_, frameH_, 0, 0, frameW_, frameH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override {
    if (!hasFrame_ || !frameFbo_) return false;
    width = frameW_;
    height = frameH_;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return true;
  }

 private:
  // ---- resources -----------------------------------------------------------------------
  bool EnsureResources(std::string* err) {
    if (ready_) return true;
    scene_.id = Link(gles_shaders::kSceneVs, gles_shaders::kSceneFs, err);
    if (!scene_.id) return false;
    scene_.Locate();
    shadowProg_ = Link(gles_shaders::kShadowVs, gles_shaders::kShadowFs, err);
    if (shadowProg_) shadowBlocks_.Locate(shadowProg_);
    skyProg_ = Link(gles_shaders::kSkyVs, gles_shaders::kSkyFs, err);
    uiProg_ = Link(gles_shaders::kUiVs, gles_shaders::kUiFs, err);
    if (!shadowProg_ || !skyProg_ || !uiProg_) return false;
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    SetSampling(false, false);
    glGenVertexArrays(1, &skyVao_);
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    ready_ = true;
    reportedFailure_ = false;
    return true;
  }

  void DeleteAll() {
    for (auto& [m, g] : meshes_) DeleteMesh(g);
    for (auto& [t, g] : textures_) glDeleteTextures(1, &g.id);
    if (scene_.id) glDeleteProgram(scene_.id);
    for (SceneProgram& v : variants_)
      if (v.id) glDeleteProgram(v.id);
    for (GLuint p : {shadowProg_, skyProg_, uiProg_})
      if (p) glDeleteProgram(p);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (frameFbo_) glDeleteFramebuffers(1, &frameFbo_);
    if (frameColor_) glDeleteRenderbuffers(1, &frameColor_);
    if (frameDepth_) glDeleteRenderbuffers(1, &frameDepth_);
    if (white_) glDeleteTextures(1, &white_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
    if (uiVbo_) glDeleteBuffers(1, &uiVbo_);
    if (uiIbo_) glDeleteBuffers(1, &uiIbo_);
  }

  static void DeleteMesh(GpuMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    g = {};
  }

  // Meshes whose owner is gone and textures unused for a while are freed.
  void Evict() {
    for (auto it = meshes_.begin(); it != meshes_.end();)
      if (it->second.owner.expired()) {
        DeleteMesh(it->second);
        it = meshes_.erase(it);
      } else {
        ++it;
      }
    for (auto it = textures_.begin(); it != textures_.end();)
      if (frame_ - it->second.lastUsed > 600) {
        glDeleteTextures(1, &it->second.id);
        it = textures_.erase(it);
      } else {
        ++it;
      }
  }

  void EnsureFrameTarget(int w, int h) {
    if (frameFbo_ && frameW_ == w && frameH_ == h) return;
    if (!frameFbo_) {
      glGenFramebuffers(1, &frameFbo_);
      glGenRenderbuffers(1, &frameColor_);
      glGenRenderbuffers(1, &frameDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, frameColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, frameDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frameColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, frameDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::Write("renderer gles3: frame target incomplete");
    frameW_ = w;
    frameH_ = h;
    hasFrame_ = false;
  }

  void EnsureShadowTarget(int size) {
    if (shadowFbo_ && shadowSize_ == size) return;
    if (!shadowFbo_) {
      glGenFramebuffers(1, &shadowFbo_);
      glGenTextures(1, &shadowTex_);
    }
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear compare filtering gives a 2 x 2 PCF from one lookup.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::Write("renderer gles3: shadow target incomplete");
    shadowSize_ = size;
    shadowValid_ = false;
  }

  static void SetSampling(bool nearest, bool mips) {
    GLint mag = nearest ? GL_NEAREST : GL_LINEAR;
    GLint min = mips ? (nearest ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR) : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }

  // The GL texture of `t`, uploaded again when its version changed.
  GLuint Texture(const Texture2D* t) {
    if (!t || t->width <= 0 || t->height <= 0 || t->pixels.size() < static_cast<size_t>(t->width) * t->height * 4)
      return white_;
    GpuTexture& g = textures_[t];
    g.lastUsed = frame_;
    if (g.id && g.version == t->version()) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (t->tile_size > 0) {
      // An atlas: mip levels made inside each tile (TileMips.h) and capped at one texel
      // per tile, so neither filtering nor distance can mix neighbouring tiles.
      std::vector<MipLevel> levels = BuildTileMips(*t, t->tile_size);
      for (size_t i = 0; i < levels.size(); ++i)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), GL_RGBA8, levels[i].width, levels[i].height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, levels[i].rgba.data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size() - 1));
      SetSampling(t->nearest, levels.size() > 1);
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels.data());
      if (t->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, t->mipmaps ? 1000 : 0);
      SetSampling(t->nearest, t->mipmaps);
    }
    g.version = t->version();
    if (stats_) ++stats_->uploads;
    return g.id;
  }

  // The GL buffers of a mesh, uploaded again when its version changed. A mesh that lets
  // its CPU data go does so once uploaded.
  GpuMesh* MeshBuffers(const std::shared_ptr<Mesh>& mesh) {
    Mesh& m = *mesh;
    GpuMesh& g = meshes_[&m];
    const bool same_owner = g.vao && !g.owner.expired() && g.owner.lock() == mesh;
    if (same_owner && g.version == m.version()) {
      // New hidden quads, or the other order: the indices only.
      if (g.draw_version != m.drawVersion() || g.byFacing != byFacing_) UploadIndices(g, m);
      return &g;
    }
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
    }
    g.owner = mesh;
    g.version = m.version();
    g.blocks = m.blocks;
    g.blockTiles = std::max(1, m.block_tiles);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    for (GLuint a = 0; a < 5; ++a) glDisableVertexAttribArray(a);
    if (m.blocks) {
      // Released (a lost context): nothing to upload until the owner builds it again.
      const size_t n = m.released() ? 0 : std::min(m.block_vertices.size(), m.vertexCount());
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(BlockVertex)), m.block_vertices.data(),
                   GL_STATIC_DRAW);
      glEnableVertexAttribArray(0);
      glEnableVertexAttribArray(2);
      glEnableVertexAttribArray(4);
      glVertexAttribPointer(0, 3, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(BlockVertex),
                            reinterpret_cast<void*>(offsetof(BlockVertex, x)));
      glVertexAttribPointer(4, 1, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(BlockVertex),
                            reinterpret_cast<void*>(offsetof(BlockVertex, code)));
      glVertexAttribPointer(2, 2, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(BlockVertex),
                            reinterpret_cast<void*>(offsetof(BlockVertex, u)));
      g.blockVertices = n;
    } else {
      UploadFloatVertices(m);
    }
    UploadIndices(g, m);
    glBindVertexArray(0);
    if (stats_) ++stats_->uploads;
    if (m.release_after_upload) m.ReleaseCpuData();
    return &g;
  }

  void UploadFloatVertices(const Mesh& m) {
    size_t n = m.vertices.size();
    bool haveNormals = m.normals.size() == n;
    std::vector<Vector3> normals;
    if (!haveNormals) normals = FaceNormals(m);
    std::vector<Vertex> verts(n);
    for (size_t i = 0; i < n; ++i) {
      Vertex& v = verts[i];
      std::memcpy(v.pos, &m.vertices[i], sizeof v.pos);
      const Vector3& nn = haveNormals ? m.normals[i] : normals[i];
      std::memcpy(v.normal, &nn, sizeof v.normal);
      Vector2 uv = i < m.uv.size() ? m.uv[i] : Vector2(0.0f);
      v.uv[0] = uv.x;
      v.uv[1] = uv.y;
      Vector4 c = i < m.colors.size() ? glm::clamp(m.colors[i], 0.0f, 1.0f) : Vector4(1.0f);
      for (int k = 0; k < 4; ++k) v.color[k] = static_cast<uint8_t>(c[k] * 255.0f + 0.5f);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
  }

  // The drawn triangles into the mesh's index buffer, 16-bit where the vertices allow.
  // Triangles naming a vertex that does not exist are dropped, not sent to the GPU. A
  // block mesh's quads follow one pattern, so its indexes are made here, also after its
  // CPU data went. With `byFacing_` the triangles go in facing groups (each in mesh
  // order), so a draw can leave out the groups that face away from the camera.
  void UploadIndices(GpuMesh& g, const Mesh& m) {
    const size_t n = m.blocks ? g.blockVertices : m.vertices.size();
    const std::vector<uint32_t>& hidden = m.hiddenQuads();
    std::vector<uint32_t> idx;
    std::vector<uint8_t> group;  // facing group of each triangle in idx
    for (int k = 0; k < kFaceOther; ++k) {
      g.planeLo[k] = std::numeric_limits<float>::infinity();
      g.planeHi[k] = -std::numeric_limits<float>::infinity();
    }
    auto widen = [&g](int k, const Vector3& a, const Vector3& b, const Vector3& c) {
      if (k == kFaceOther) return;
      for (const Vector3* v : {&a, &b, &c}) {
        g.planeLo[k] = std::min(g.planeLo[k], (*v)[k / 2]);
        g.planeHi[k] = std::max(g.planeHi[k], (*v)[k / 2]);
      }
    };
    bool facing = byFacing_;
    if (m.blocks) {
      const size_t quads = n / 4;
      if (!m.released() && m.block_vertices.size() >= n) {
        // The vertices are here (a full upload): each triangle's facing and the planes, from
        // the positions the shaders decode, kept for later index-only uploads.
        g.quadFacing.assign(quads * 2, kFaceOther);
        auto at = [&m](size_t i) {
          const BlockVertex& b = m.block_vertices[i];
          const float* o = BLOCK_OFFSETS[(b.code >> 3) & 3];
          return Vector3(b.x + o[0], b.y + o[1], b.z + o[2]);
        };
        g.blockPlaneLo.assign(kFaceOther, std::numeric_limits<float>::infinity());
        g.blockPlaneHi.assign(kFaceOther, -std::numeric_limits<float>::infinity());
        for (size_t q = 0; q < quads; ++q) {
          const size_t v = q * 4;
          const Vector3 p0 = at(v), p1 = at(v + 1), p2 = at(v + 2), p3 = at(v + 3);
          g.quadFacing[q * 2] = Facing(p0, p2, p1);
          g.quadFacing[q * 2 + 1] = Facing(p0, p3, p2);
          widen(g.quadFacing[q * 2], p0, p2, p1);
          widen(g.quadFacing[q * 2 + 1], p0, p3, p2);
        }
        for (int k = 0; k < kFaceOther; ++k) {
          g.blockPlaneLo[static_cast<size_t>(k)] = g.planeLo[k];
          g.blockPlaneHi[static_cast<size_t>(k)] = g.planeHi[k];
        }
      } else if (g.quadFacing.size() == quads * 2 && g.blockPlaneLo.size() == kFaceOther) {
        // Hidden quads changed after the vertices went: the planes of all the mesh's faces
        // still bound the drawn ones.
        for (int k = 0; k < kFaceOther; ++k) {
          g.planeLo[k] = g.blockPlaneLo[static_cast<size_t>(k)];
          g.planeHi[k] = g.blockPlaneHi[static_cast<size_t>(k)];
        }
      } else {
        facing = false;  // nothing known of the faces: draw them all
      }
      idx.reserve(quads * 6);
      if (facing) group.reserve(quads * 2);
      size_t h = 0;
      for (size_t q = 0; q < quads; ++q) {
        if (h < hidden.size() && hidden[h] == q * 6) {
          ++h;
          continue;
        }
        const uint32_t v = static_cast<uint32_t>(q * 4);
        idx.insert(idx.end(), {v, v + 2, v + 1, v, v + 3, v + 2});
        if (facing) group.insert(group.end(), {g.quadFacing[q * 2], g.quadFacing[q * 2 + 1]});
      }
    } else {
      const MeshBuffer<int> tris = m.DrawTriangles();
      idx.reserve(tris.size());
      if (facing) group.reserve(tris.size() / 3);
      for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        int a = tris[t], b = tris[t + 1], c = tris[t + 2];
        if (a < 0 || b < 0 || c < 0 || static_cast<size_t>(a) >= n || static_cast<size_t>(b) >= n || static_cast<size_t>(c) >= n)
          continue;
        idx.insert(idx.end(), {static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(c)});
        if (facing) {
          const uint8_t k = Facing(m.vertices[a], m.vertices[b], m.vertices[c]);
          group.push_back(k);
          widen(k, m.vertices[a], m.vertices[b], m.vertices[c]);
        }
      }
    }
    g.byFacing = facing;
    std::fill(std::begin(g.groupFirst), std::end(g.groupFirst), static_cast<GLsizei>(idx.size()));
    if (facing) {
      // A stable counting sort of the triangles by group.
      GLsizei count[kFacingGroups] = {};
      for (uint8_t k : group) count[k] += 3;
      GLsizei at = 0;
      for (int k = 0; k < kFacingGroups; ++k) {
        g.groupFirst[k] = at;
        at += count[k];
      }
      std::vector<uint32_t> sorted(idx.size());
      GLsizei next[kFacingGroups];
      std::copy(std::begin(g.groupFirst), std::begin(g.groupFirst) + kFacingGroups, next);
      for (size_t t = 0; t < group.size(); ++t) {
        std::copy_n(&idx[t * 3], 3, &sorted[static_cast<size_t>(next[group[t]])]);
        next[group[t]] += 3;
      }
      idx.swap(sorted);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    if (n <= 65536) {
      std::vector<uint16_t> small(idx.begin(), idx.end());
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(small.size() * sizeof(uint16_t)), small.data(),
                   GL_STATIC_DRAW);
      g.indexType = GL_UNSIGNED_SHORT;
    } else {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                   GL_STATIC_DRAW);
      g.indexType = GL_UNSIGNED_INT;
    }
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(idx.size());
    g.draw_version = m.drawVersion();
  }

  // The facing group of a triangle: its visible side, (b - a) x (c - a), exactly along an axis.
  static uint8_t Facing(const Vector3& a, const Vector3& b, const Vector3& c) {
    const Vector3 n = glm::cross(b - a, c - a);
    if (n.y == 0.0f && n.z == 0.0f && n.x != 0.0f) return n.x < 0.0f ? kFaceNX : kFacePX;
    if (n.x == 0.0f && n.z == 0.0f && n.y != 0.0f) return n.y < 0.0f ? kFaceNY : kFacePY;
    if (n.x == 0.0f && n.y == 0.0f && n.z != 0.0f) return n.z < 0.0f ? kFaceNZ : kFacePZ;
    return kFaceOther;
  }

  // Normals for a mesh that has none: each vertex gets the sum of its triangles' normals.
  static std::vector<Vector3> FaceNormals(const Mesh& m) {
    std::vector<Vector3> out(m.vertices.size(), Vector3(0.0f));
    size_t n = m.vertices.size();
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
      int a = m.triangles[t], b = m.triangles[t + 1], c = m.triangles[t + 2];
      if (a < 0 || b < 0 || c < 0 || static_cast<size_t>(a) >= n || static_cast<size_t>(b) >= n || static_cast<size_t>(c) >= n)
        continue;
      Vector3 fn = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
      out[a] += fn;
      out[b] += fn;
      out[c] += fn;
    }
    for (auto& v : out) {
      float l = glm::length(v);
      v = l > 1e-12f ? v / l : Vector3(0, 1, 0);
    }
    return out;
  }

  // ---- passes --------------------------------------------------------------------------
  // What the shadow map shows: the light's box and every caster's mesh, version, pose
  // and cutout. Equal to the last frame's, the map is kept instead of drawn again.
  uint64_t ShadowSignature(const FrameData& f) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, size_t n) {
      const auto* b = static_cast<const uint8_t*>(p);
      for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    mix(&f.lightViewProj, sizeof f.lightViewProj);
    mix(&f.shadowResolution, sizeof f.shadowResolution);
    for (const DrawItem& d : f.casters) {
      const Mesh* m = d.mesh->get();
      uint64_t v = m->drawVersion();
      mix(&m, sizeof m);
      mix(&v, sizeof v);
      mix(&d.model, sizeof d.model);
      const Material* mat = d.material;
      mix(&mat, sizeof mat);
      if (mat) {
        float cut = mat->kind == MaterialKind::AlphaCut ? mat->cutoff : -1.0f;
        const Texture2D* t = mat->texture.get();
        uint64_t tv = t ? t->version() : 0;
        mix(&cut, sizeof cut);
        mix(&tv, sizeof tv);
      }
    }
    return h;
  }

  void DrawShadowMap(const FrameData& f) {
    EnsureShadowTarget(f.shadowResolution);
    uint64_t sig = ShadowSignature(f);
    if (shadowValid_ && sig == shadowSignature_) return;
    shadowSignature_ = sig;
    shadowValid_ = true;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Only faces turned away from the light go into the map: a lit surface is then
    // compared against the far side of its own block and never shadows itself, and half
    // the triangles are skipped. Two-sided things (plants, leaves) still cast.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_FRONT);
    // Slope-scaled bias on top, for surfaces that face the light at a grazing angle.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(shadowProg_);
    GLint mvp = glGetUniformLocation(shadowProg_, "u_mvp");
    GLint cutoff = glGetUniformLocation(shadowProg_, "u_cutoff");
    glUniform1i(glGetUniformLocation(shadowProg_, "u_tex"), 0);
    glActiveTexture(GL_TEXTURE0);
    for (const DrawItem& d : f.casters) {
      GpuMesh* g = MeshBuffers(*d.mesh);
      if (!g->indexCount) continue;
      bool cut = d.material && d.material->kind == MaterialKind::AlphaCut && d.material->texture;
      glUniform1f(cutoff, cut ? d.material->cutoff : -1.0f);
      glBindTexture(GL_TEXTURE_2D, cut ? Texture(d.material->texture.get()) : white_);
      Matrix4x4 m = f.lightViewProj * d.model;
      glUniformMatrix4fv(mvp, 1, GL_FALSE, &m[0][0]);
      shadowBlocks_.For(*g);
      glBindVertexArray(g->vao);
      glDrawElements(GL_TRIANGLES, g->indexCount, g->indexType, nullptr);
      CountDraw();
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
  }

  // After the solid meshes, on the far plane, so only pixels nothing covers are shaded.
  void DrawSky(const FrameData& f) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(skyProg_);
    Matrix4x4 inv = glm::inverse(f.viewProj);
    glUniformMatrix4fv(glGetUniformLocation(skyProg_, "u_invViewProj"), 1, GL_FALSE, &inv[0][0]);
    glUniform3fv(glGetUniformLocation(skyProg_, "u_horizon"), 1, &f.skyHorizon[0]);
    glUniform3fv(glGetUniformLocation(skyProg_, "u_top"), 1, &f.skyTop[0]);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    CountDraw();
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
  }

  // The frame-wide uniforms of the lit scene into `p` (once per frame and program).
  void SceneFrameUniforms(SceneProgram& p) {
    const FrameData& f = *frame_data_;
    p.frame = frame_;
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &f.viewProj[0][0]);
    glUniformMatrix4fv(p.lightViewProj, 1, GL_FALSE, &f.lightViewProj[0][0]);
    glUniform1i(p.tex, 0);
    glUniform1i(p.shadowMap, 1);
    Vector3 toLight = -f.lightDir;
    glUniform3fv(p.toLight, 1, &toLight[0]);
    glUniform3fv(p.lightColor, 1, &f.lightColor[0]);
    glUniform3fv(p.ambient, 1, &f.ambient[0]);
    glUniform3fv(p.cameraPos, 1, &f.cameraPos[0]);
    glUniform3fv(p.fogColor, 1, &f.skyHorizon[0]);
    glUniform2f(p.fog, f.fogStart, f.fogEnd);
    glUniform1i(p.medium, f.inMedium ? 1 : 0);
    glUniform3fv(p.mediumTint, 1, &f.mediumTint[0]);
    glUniform1f(p.shadowStrength, f.shadowStrength);
    glUniform1f(p.shadowTexel, shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
    glUniform1f(p.normalOffset, frame_shadows_ ? f.shadowTexelWorld * 1.5f : 0.0f);
    // Shadows fade out over the last part of the light's box instead of ending in a line.
    float reach = std::max(1.0f, f.shadowDistance);
    glUniform2f(p.shadowFade, reach * 0.8f, reach);
  }

  // The program for a draw in state `st`: made for that state when the frame asks for it
  // (linked on first use), else the general one; bound, with this frame's uniforms.
  SceneProgram& UseSceneProgram(const SceneState& st) {
    SceneProgram* p = &scene_;
    if (frame_data_->shortcuts && !variantFailed_[st.Index()]) {
      SceneProgram& v = variants_[st.Index()];
      if (!v.id) {
        std::string err;
        const std::string fs = SpecialisedSceneFs(st);
        v.id = Link(gles_shaders::kSceneVs, fs.c_str(), &err);
        if (v.id) {
          v.Locate();
        } else {
          variantFailed_[st.Index()] = true;
          Log::Write("renderer gles3: a specialised scene program failed, the general one draws instead: " + err);
        }
      }
      if (v.id) p = &v;
    }
    if (p != current_) {
      glUseProgram(p->id);
      current_ = p;
    }
    if (p->frame != frame_) SceneFrameUniforms(*p);
    return *p;
  }

  void DrawScene(const FrameData& f, bool shadows) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // A triangle's visible side is where (p1 - p0) x (p2 - p0) points; with the
    // left-handed projection that side winds clockwise on screen.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    frame_data_ = &f;
    frame_shadows_ = shadows;
    current_ = nullptr;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowTex_ : 0);
    glActiveTexture(GL_TEXTURE0);
    int shadowMode = !shadows ? 0 : f.shadows == LightShadows::Soft ? 2 : 1;

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const DrawItem& d : f.opaque) DrawItemLit(d, shadowMode, false);
    DrawSky(f);
    current_ = nullptr;
    glEnable(GL_CULL_FACE);
    // Translucent after every solid mesh, far to near, testing but not writing depth.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const DrawItem& d : f.translucent) DrawItemLit(d, shadowMode, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    current_ = nullptr;
    frame_data_ = nullptr;
  }

  void DrawItemLit(const DrawItem& d, int shadowMode, bool translucent) {
    GpuMesh* g = MeshBuffers(*d.mesh);
    if (!g->indexCount) return;
    static const Material kDefault;
    const Material& mat = d.material ? *d.material : kDefault;
    SceneState st;
    st.tex = mat.texture != nullptr;
    st.cut = mat.kind == MaterialKind::AlphaCut;
    st.lit = mat.lit;
    st.translucent = translucent;
    st.shadowMode = d.receiveShadows ? shadowMode : 0;
    st.medium = frame_data_->inMedium;
    SceneProgram& p = UseSceneProgram(st);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, &d.model[0][0]);
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(d.model)));
    glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, &nm[0][0]);
    glUniform4fv(p.color, 1, &mat.color[0]);
    glUniform1i(p.useTex, st.tex ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, mat.texture ? Texture(mat.texture.get()) : white_);
    glUniform1f(p.cutoff, st.cut ? mat.cutoff : -1.0f);
    glUniform1i(p.lit, st.lit ? 1 : 0);
    glUniform1i(p.translucent, st.translucent ? 1 : 0);
    glUniform1i(p.shadowMode, st.shadowMode);
    p.blocks.For(*g);
    glBindVertexArray(g->vao);
    const GLsizei index_bytes = g->indexType == GL_UNSIGNED_SHORT ? 2 : 4;
    bool show[kFacingGroups];
    if (!g->byFacing || !FacingGroupsSeen(d, *g, show)) {
      glDrawElements(GL_TRIANGLES, g->indexCount, g->indexType, nullptr);
      CountDraw();
      if (stats_) stats_->triangles += g->indexCount / 3;
      return;
    }
    // Each run of neighbouring groups that can face the camera in one draw.
    for (int k = 0; k < kFacingGroups;) {
      if (!show[k]) {
        ++k;
        continue;
      }
      const GLsizei first = g->groupFirst[k];
      while (k < kFacingGroups && show[k]) ++k;
      const GLsizei count = g->groupFirst[k] - first;
      if (!count) continue;
      glDrawElements(GL_TRIANGLES, count, g->indexType,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(first) * static_cast<uintptr_t>(index_bytes)));
      CountDraw();
      if (stats_) stats_->triangles += count / 3;
    }
  }

  // Which facing groups of a mesh drawn unrotated and unscaled can face the camera: a face
  // toward -x at x = c shows only from x < c; a group none of whose faces can would be
  // culled as back faces anyway. False (draw all) for any other model matrix.
  bool FacingGroupsSeen(const DrawItem& d, const GpuMesh& g, bool show[kFacingGroups]) const {
    const Matrix4x4& M = d.model;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (M[i][j] != (i == j ? 1.0f : 0.0f)) return false;
    const Vector3 cam = frame_data_->cameraPos - Vector3(M[3]);
    const float margin = 0.01f;  // nearly edge-on faces are drawn
    for (int axis = 0; axis < 3; ++axis) {
      show[2 * axis] = cam[axis] < g.planeHi[2 * axis] + margin;
      show[2 * axis + 1] = cam[axis] > g.planeLo[2 * axis + 1] - margin;
    }
    show[kFaceOther] = true;
    return true;
  }

  void DrawUi(const UiDrawList& ui, int w, int h) {
    if (ui.cmds.empty() || ui.vertices.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // Mirrored panels (negative scale) wind the other way; the canvas culls nothing.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProg_);
    glUniform2f(glGetUniformLocation(uiProg_, "u_screen"), static_cast<float>(w), static_cast<float>(h));
    glUniform1i(glGetUniformLocation(uiProg_, "u_tex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.vertices.size() * sizeof(UiVertex)), ui.vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.indices.size() * sizeof(uint32_t)), ui.indices.data(),
                 GL_STREAM_DRAW);
    for (const UiDrawCmd& c : ui.cmds) {
      if (!c.index_count || c.first_index + c.index_count > ui.indices.size()) continue;
      glBindTexture(GL_TEXTURE_2D, Texture(c.texture));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.index_count), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(c.first_index) * sizeof(uint32_t)));
      CountDraw();
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }

  bool ready_ = false;
  bool reportedFailure_ = false;
  [[maybe_unused]] bool reportedGlError_ = false;  // development builds only
  bool hasFrame_ = false;
  int64_t frame_ = 0;
  RenderStats* stats_ = nullptr;
  void CountDraw() {
    if (stats_) ++stats_->draw_calls;
  }
  SceneProgram scene_;  // the general program: every switch a uniform
  std::array<SceneProgram, SceneState::kCount> variants_{};
  std::array<bool, SceneState::kCount> variantFailed_{};
  SceneProgram* current_ = nullptr;  // bound now, in the scene pass
  bool byFacing_ = true;  // index buffers in facing groups (the frame's shortcuts)
  const FrameData* frame_data_ = nullptr;
  bool frame_shadows_ = false;
  GLuint shadowProg_ = 0, skyProg_ = 0, uiProg_ = 0;
  BlockUniforms shadowBlocks_;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  bool shadowValid_ = false;
  uint64_t shadowSignature_ = 0;
  GLuint frameFbo_ = 0, frameColor_ = 0, frameDepth_ = 0;
  int frameW_ = 0, frameH_ = 0;
  GLuint white_ = 0;
  GLuint skyVao_ = 0, uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Texture2D*, GpuTexture> textures_;
};

}  // namespace

std::unique_ptr<RenderBackend> MakeGles3Backend() { return std::make_unique<Gles3Backend>(); }

}  // namespace by
