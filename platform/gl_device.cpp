// The Direct3D 8 device over OpenGL 2.1 fixed function.
//
// Where the two differ in a way the picture shows:
// - D3DX row-vector matrices have the memory layout of GL's column-major
//   ones, so they load unchanged; MODELVIEW is World x View.
// - Direct3D's clip z runs 0..w, GL's -w..w: the projection gets z' = 2z - w.
// - "Cull counter-clockwise" keeps clockwise faces: glFrontFace(GL_CW).
// - A light's direction is where it travels, in world space; GL wants the
//   position (-d, 0), given while MODELVIEW holds only the view matrix.
// - Global ambient comes from D3DRS_AMBIENT (black by default, GL says 0.2).
// - Lit diffuse comes from the vertex colour (GL_COLOR_MATERIAL) when
//   D3DRS_COLORVERTEX is on, D3DRS_DIFFUSEMATERIALSOURCE is COLOR1 and the
//   format carries a diffuse colour; otherwise from the material. Colour
//   tracking overwrites GL's material, so it is given again when tracking ends.
// - Vertex colours are stored B, G, R, A: GL_BGRA colour arrays.
// - A two-coordinate texture transform feeds (u, v, 1) on Direct3D and
//   (s, t, 0, 1) on GL; the matrix is rebuilt so that its third row acts as
//   the offset. Generated coordinates (camera-space normal) feed (x, y, z, 1)
//   on both.
// - Disabling a stage disables every stage above it; an enabled stage
//   without a texture reads white.
// - Filters and addressing are per stage on Direct3D and per texture on GL:
//   they are applied at draw time; GL_TEXTURE_MAX_LEVEL keeps textures with
//   fewer levels complete.
// - Clear ignores the write masks; the back buffer has no alpha (reads 1).
#include "platform/gl_device.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/d3dx_math.h"
#include "platform/device_base.h"

namespace platform {

namespace {

// ---------------------------------------------------------------- GL entry points
struct GlFunctions {
  // Pointers to functions beyond those declared for direct linking, null until Load has run with a
  // current context.
  PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
  PFNGLCLIENTACTIVETEXTUREARBPROC ClientActiveTexture = nullptr;
  PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
  PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC RenderbufferStorageMultisample = nullptr;
  PFNGLGETRENDERBUFFERPARAMETERIVPROC GetRenderbufferParameteriv = nullptr;
  PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
  PFNGLBLENDEQUATIONPROC BlendEquation = nullptr;

  // Looks the functions up by name and stops at the first one that is missing. The lambda takes
  // its cast from the type of the pointer it fills. CreateGlDirect3D gives up when this returns
  // false, so devices can call the pointers without testing them.
  bool Load() {
    auto get = [](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_GL_GetProcAddress(name));
      return fn != nullptr;
    };
    return get(ActiveTexture, "glActiveTexture") && get(ClientActiveTexture, "glClientActiveTexture") &&
           get(GenFramebuffers, "glGenFramebuffers") && get(DeleteFramebuffers, "glDeleteFramebuffers") &&
           get(BindFramebuffer, "glBindFramebuffer") && get(FramebufferRenderbuffer, "glFramebufferRenderbuffer") &&
           get(CheckFramebufferStatus, "glCheckFramebufferStatus") && get(GenRenderbuffers, "glGenRenderbuffers") &&
           get(DeleteRenderbuffers, "glDeleteRenderbuffers") && get(BindRenderbuffer, "glBindRenderbuffer") &&
           get(RenderbufferStorageMultisample, "glRenderbufferStorageMultisample") &&
           get(GetRenderbufferParameteriv, "glGetRenderbufferParameteriv") &&
           get(BlitFramebuffer, "glBlitFramebuffer") && get(BlendEquation, "glBlendEquation");
  }
};

// The one GL context of the run and what every device shares.
struct GlShared {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  GlFunctions gl;
  GLint maxTextureSize = 0;
  GLint textureUnits = 1;
  GLint maxLights = 8;
  GLuint white = 0;  // 1x1 white texture for stages without one
  const void* currentTarget = nullptr;  // device whose framebuffer is bound
  const void* currentDrawer = nullptr;  // device whose states GL holds
  std::uint64_t textureUploads = 0;     // uploads rebind unit 0's texture
  bool colorMaterial = false;           // GL_COLOR_MATERIAL tracks the diffuse
  std::map<int, bool> sampleSupport;
  bool texturesDeleted = false;  // since the last draw
  bool paced = true;  // presents wait for the display's refresh
  TFramePacer pacer;  // where the swap itself does not wait

  // Direct3D's default interval waits for the retrace: swap interval 1, or
  // adaptive (late frames are not held for the next retrace) where offered.
  void SetPresentationInterval(UINT interval) {
    paced = interval != D3DPRESENT_INTERVAL_IMMEDIATE;
    if (!paced) {
      SDL_GL_SetSwapInterval(0);
    } else if (SDL_GL_SetSwapInterval(-1) != 0) {
      SDL_GL_SetSwapInterval(1);
    }
  }

  // The software rasterizer lets go of a deleted texture's storage only once
  // a draw has bound other textures in its place and that draw has finished.
  // A machine change deletes and makes a whole set of textures with no draw
  // between, so both sets stood in memory at once (some 35 MB more at the
  // chooser). Before a new texture takes storage, a draw that writes no
  // pixel, with every unit on the white texture, and a finish let the
  // deleted ones go; neither the draw nor the finish does it alone. The new
  // texture's upload makes the next draw bind the device's stages again.
  void ReleaseDeletedTextures() {
    if (!texturesDeleted) return;
    texturesDeleted = false;
    for (GLint unit = 0; unit < textureUnits; ++unit) {
      gl.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
      glBindTexture(GL_TEXTURE_2D, white);
    }
    gl.ActiveTexture(GL_TEXTURE0);
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glStencilMask(0);
    glBegin(GL_TRIANGLES);
    glVertex3f(0, 0, 0);
    glVertex3f(1, 0, 0);
    glVertex3f(0, 1, 0);
    glEnd();
    glPopAttrib();
    glFinish();
  }

  int RefreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
  }

  // The white texture goes first, while the context that owns it still exists. Devices, textures
  // and the Direct3D object hold this struct by shared_ptr, so the context outlasts them.
  ~GlShared() {
    if (context) {
      if (white) glDeleteTextures(1, &white);
      SDL_GL_DeleteContext(context);
    }
  }

  // Asks the driver by making a small multisampled renderbuffer and reading back how many samples
  // it got. GL may grant more than was asked, and then the count is refused: a request for 3
  // answered with 4 is not support for 3. Counts up to 1 need no multisampling and pass at once.
  bool SamplesSupported(int samples) {
    if (samples <= 1) return true;
    const auto found = sampleSupport.find(samples);
    if (found != sampleSupport.end()) return found->second;
    GLuint rb = 0;
    gl.GenRenderbuffers(1, &rb);
    gl.BindRenderbuffer(GL_RENDERBUFFER, rb);
    // Empties the error queue, so that the test after the allocation sees only that call's error.
    while (glGetError() != GL_NO_ERROR) {
    }
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGB8, 16, 16);
    // Stays 0 when the allocation fails, which can't equal a count of 2 or more.
    GLint got = 0;
    if (glGetError() == GL_NO_ERROR) gl.GetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &got);
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.DeleteRenderbuffers(1, &rb);
    const bool ok = got == samples;
    sampleSupport[samples] = ok;
    return ok;
  }
};

// ---------------------------------------------------------------- textures
class GlTexture final : public MemoryTexture {
 public:
  GlTexture(std::shared_ptr<GlShared> shared, UINT width, UINT height, UINT levels, D3DFORMAT format, D3DPOOL pool)
      : MemoryTexture(width, height, levels, format, pool), shared_(std::move(shared)), format_(format) {
    shared_->ReleaseDeletedTextures();
    glGenTextures(1, &name_);
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels) - 1);
    for (UINT level = 0; level < levels; ++level) Upload(level);
    ++shared_->textureUploads;
  }
  ~GlTexture() override {
    glDeleteTextures(1, &name_);
    shared_->texturesDeleted = true;
  }

  GLuint Name() const { return name_; }

  // Filters and addressing of the stage that samples it, set only on change.
  void ApplySampling(GLint minFilter, GLint magFilter, GLint wrapS, GLint wrapT, const GLfloat border[4]) {
    // The parameters go to whatever texture is bound to the active unit, so the caller must bind
    // this one first. The cached values start at -1, which equals none of the modes passed in, and
    // so the first call sets all four.
    const std::array<GLint, 4> wanted{minFilter, magFilter, wrapS, wrapT};
    if (wanted != sampling_) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
      sampling_ = wanted;
    }
    // The border colour isn't part of the cached values, so it is given on each call that uses a
    // border mode.
    if (wrapS == GL_CLAMP_TO_BORDER || wrapT == GL_CLAMP_TO_BORDER) {
      glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    }
  }

 protected:
  // Sends the whole level again after an unlock. Binding here disturbs the active unit, and the
  // counter tells the devices so.
  void LevelChanged(UINT level) override {
    glBindTexture(GL_TEXTURE_2D, name_);
    Upload(level);
    ++shared_->textureUploads;
  }

 private:
  // Defines the level anew from the bytes in memory. An X8R8G8B8 texture gets a format without
  // alpha, so its alpha samples as 1 whatever the unused byte holds; with alpha stored, that byte
  // would take part in blending and the alpha test.
  void Upload(UINT level) {
    D3DSURFACE_DESC desc;
    GetLevelDesc(level, desc);
    // Rows follow each other without gaps. At 4 bytes per pixel they meet the alignment of 4 at
    // any width, and the row length of 0 means the width itself.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), format_ == D3DFMT_X8R8G8B8 ? GL_RGB8 : GL_RGBA8,
                 static_cast<GLsizei>(desc.Width), static_cast<GLsizei>(desc.Height), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 LevelBytes(level).data());
  }

  std::shared_ptr<GlShared> shared_;
  D3DFORMAT format_;
  GLuint name_ = 0;
  std::array<GLint, 4> sampling_{-1, -1, -1, -1};
};

// ---------------------------------------------------------------- mapping tables
GLenum BlendFactor(DWORD b) {
  switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
  }
}

// D3DCMP_ALWAYS and unknown values take the default and let everything pass.
GLenum CompareFunc(DWORD c) {
  switch (c) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

// The names cross over: GL_INCR and GL_DECR stop at the ends of the range and so serve the SAT
// operations, while Direct3D's plain INCR and DECR wrap around. With 8 bits, 255 stays 255 under
// INCRSAT and becomes 0 under INCR.
GLenum StencilOp(DWORD op) {
  switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
  }
}

// Subtract is source less destination on both sides. GL_MIN and GL_MAX take no notice of the blend
// factors.
GLenum BlendEquationFor(DWORD op) {
  switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

// Clamping uses GL_CLAMP_TO_EDGE because the older GL_CLAMP mixes the border colour into the edges
// under linear filtering.
GLint WrapMode(DWORD a) {
  switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
  }
}

// Direct3D has separate filters within a level and between levels; GL has one value for both.
// Linear with point mips gives GL_LINEAR_MIPMAP_NEAREST, and linear without mips gives GL_LINEAR,
// which reads only the base level. Anisotropic counts as linear.
GLint MinFilter(DWORD min, DWORD mip) {
  const bool linear = min == D3DTEXF_LINEAR || min == D3DTEXF_ANISOTROPIC;
  switch (mip) {
    case D3DTEXF_POINT: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case D3DTEXF_LINEAR:
    case D3DTEXF_ANISOTROPIC: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    default: return linear ? GL_LINEAR : GL_NEAREST;
  }
}

GLenum PrimitiveMode(D3DPRIMITIVETYPE t) {
  switch (t) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
  }
}

// GL_TEXTURE means the texture of the unit being set up. On unit 0 GL_PREVIOUS is the primary
// colour, which agrees with Direct3D, where the current value at stage 0 is the diffuse colour.
GLenum ArgSource(DWORD arg) {
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
    case D3DTA_SPECULAR: return GL_PRIMARY_COLOR;
    case D3DTA_TEXTURE: return GL_TEXTURE;
    case D3DTA_TFACTOR: return GL_CONSTANT;
    default: return GL_PREVIOUS;  // current, temp
  }
}

// GL's alpha combiner accepts only alpha operands, so the alpha case is decided before the colour
// one. For colour, TEXTURE with COMPLEMENT gives one minus the colour; adding ALPHAREPLICATE gives
// one minus the alpha in all channels.
GLenum ArgOperand(DWORD arg, bool alpha) {
  const bool complement = arg & D3DTA_COMPLEMENT;
  if (alpha || (arg & D3DTA_ALPHAREPLICATE)) return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
  return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

// Translates one stage operation into the colour or alpha combiner of the active unit, which must
// be in GL_COMBINE mode for this to count. Plain modulate is the starting point and the switch
// changes only what differs. MODULATE2X of 0.5 and 0.5, for example, is 0.25 times the scale 2, so
// 0.5.
void SetCombine(bool alpha, DWORD op, DWORD arg1, DWORD arg2) {
  const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
  const GLenum scaleName = alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
  const GLenum src[3] = {alpha ? GLenum{GL_SRC0_ALPHA} : GLenum{GL_SRC0_RGB},
                         alpha ? GLenum{GL_SRC1_ALPHA} : GLenum{GL_SRC1_RGB},
                         alpha ? GLenum{GL_SRC2_ALPHA} : GLenum{GL_SRC2_RGB}};
  const GLenum opnd[3] = {alpha ? GLenum{GL_OPERAND0_ALPHA} : GLenum{GL_OPERAND0_RGB},
                          alpha ? GLenum{GL_OPERAND1_ALPHA} : GLenum{GL_OPERAND1_RGB},
                          alpha ? GLenum{GL_OPERAND2_ALPHA} : GLenum{GL_OPERAND2_RGB}};
  GLenum mode = GL_MODULATE;
  GLfloat scale = 1.0f;
  // Working copies, because GL_REPLACE reads only source 0: to select argument 2 it has to be
  // moved into the first slot.
  DWORD a0 = arg1, a1 = arg2;
  GLenum blendSource = 0;
  switch (op) {
    case D3DTOP_DISABLE:  // alpha off while colour is on: pass the alpha through
      mode = GL_REPLACE;
      a0 = D3DTA_CURRENT;
      break;
    case D3DTOP_SELECTARG1: mode = GL_REPLACE; break;
    case D3DTOP_SELECTARG2:
      mode = GL_REPLACE;
      a0 = arg2;
      break;
    case D3DTOP_MODULATE2X: scale = 2.0f; break;
    case D3DTOP_MODULATE4X: scale = 4.0f; break;
    case D3DTOP_ADD: mode = GL_ADD; break;
    // Both sides compute arg1 + arg2 - 0.5, so 0.75 and 0.5 give 0.75.
    case D3DTOP_ADDSIGNED: mode = GL_ADD_SIGNED; break;
    case D3DTOP_ADDSIGNED2X:
      mode = GL_ADD_SIGNED;
      scale = 2.0f;
      break;
    case D3DTOP_SUBTRACT: mode = GL_SUBTRACT; break;
    // The blend operations differ only in whose alpha does the weighting. GL_INTERPOLATE computes
    // a0 * f + a1 * (1 - f), as Direct3D does with arg1 and arg2: with f = 0.25, values 1 and 0
    // give 0.25.
    case D3DTOP_BLENDDIFFUSEALPHA: blendSource = GL_PRIMARY_COLOR; break;
    case D3DTOP_BLENDTEXTUREALPHA: blendSource = GL_TEXTURE; break;
    case D3DTOP_BLENDFACTORALPHA: blendSource = GL_CONSTANT; break;
    case D3DTOP_BLENDCURRENTALPHA: blendSource = GL_PREVIOUS; break;
    default: break;  // modulate
  }
  if (blendSource) mode = GL_INTERPOLATE;
  glTexEnvi(GL_TEXTURE_ENV, combine, static_cast<GLint>(mode));
  glTexEnvi(GL_TEXTURE_ENV, src[0], static_cast<GLint>(ArgSource(a0)));
  glTexEnvi(GL_TEXTURE_ENV, opnd[0], static_cast<GLint>(ArgOperand(a0, alpha)));
  glTexEnvi(GL_TEXTURE_ENV, src[1], static_cast<GLint>(ArgSource(a1)));
  glTexEnvi(GL_TEXTURE_ENV, opnd[1], static_cast<GLint>(ArgOperand(a1, alpha)));
  if (blendSource) {
    glTexEnvi(GL_TEXTURE_ENV, src[2], static_cast<GLint>(blendSource));
    glTexEnvi(GL_TEXTURE_ENV, opnd[2], GL_SRC_ALPHA);
  }
  // Written for every operation, also when it is 1, since a doubling left by an earlier state
  // would otherwise stay in force.
  glTexEnvf(GL_TEXTURE_ENV, scaleName, scale);
}

void ColorArray(const D3DCOLORVALUE& c, GLfloat out[4]) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

// Replaces the matrix of the current matrix mode, so the mode must be chosen before the call.
void LoadMatrix(const D3DMATRIX& m) { glLoadMatrixf(&m.m[0][0]); }

// z' = 2z - w after the projection: Direct3D's 0..w depth in GL's -w..w.
D3DXMATRIX DepthFix() {
  // Vectors are rows, so z' = z * m[2][2] + w * m[3][2]. With w = 4, z = 0 becomes -4 and z = 4
  // becomes 4, the two ends of GL's range.
  D3DXMATRIX f = D3DXMatrixIdentity();
  f.m[2][2] = 2.0f;
  f.m[3][2] = -1.0f;
  return f;
}

// Pixel coordinates, y down, z 0..1 -> clip space.
D3DXMATRIX ScreenOrtho(UINT w, UINT h) {
  // For a 640x480 target, x = 640 gives 640 * 2 / 640 - 1 = 1, y = 0 gives 1 (top) and y = 480
  // gives -1 (bottom). Depth 0 and 1 become -1 and 1. w stays 1, so nothing is divided by
  // distance.
  D3DXMATRIX m = D3DXMatrixIdentity();
  m.m[0][0] = 2.0f / static_cast<float>(w);
  m.m[1][1] = -2.0f / static_cast<float>(h);
  m.m[2][2] = 2.0f;
  m.m[3][0] = -1.0f;
  m.m[3][1] = 1.0f;
  m.m[3][2] = -1.0f;
  return m;
}

// ---------------------------------------------------------------- device
class GlDevice final : public DeviceBase {
 public:
  // Makes no render targets. MakeTargets has to follow, as it does in CreateDevice, where its
  // error can be returned; until then fbo_ is 0 and presenting or reading back gives
  // D3DERR_INVALIDCALL.
  GlDevice(std::shared_ptr<GlShared> shared, UINT adapter, const D3DCAPS8& caps, const D3DDISPLAYMODE& mode,
           const D3DPRESENT_PARAMETERS& params)
      : DeviceBase(adapter, caps, mode, params), shared_(std::move(shared)) {}

  ~GlDevice() override {
    DestroyTargets();
    if (shared_->currentTarget == this) shared_->currentTarget = nullptr;
  }

  // A zero back-buffer size takes the window's, an unknown format 32 bits.
  static void CompleteParameters(const GlShared& shared, D3DPRESENT_PARAMETERS& params) {
    // One zero is enough to replace both sizes: 800x0 in a 1024x768 window becomes 1024x768. The
    // minimum of 1 keeps the size valid when the window has no drawable area.
    if (params.BackBufferWidth == 0 || params.BackBufferHeight == 0) {
      int w = 0, h = 0;
      SDL_GL_GetDrawableSize(shared.window, &w, &h);
      params.BackBufferWidth = static_cast<UINT>(std::max(w, 1));
      params.BackBufferHeight = static_cast<UINT>(std::max(h, 1));
    }
    if (params.BackBufferFormat == D3DFMT_UNKNOWN) params.BackBufferFormat = D3DFMT_X8R8G8B8;
  }

  // Makes the render targets for the parameters; used at creation and reset.
  HRESULT MakeTargets(D3DPRESENT_PARAMETERS& params) {
    CompleteParameters(*shared_, params);
    const auto maxSize = static_cast<UINT>(shared_->maxTextureSize);
    if (params.BackBufferWidth > maxSize || params.BackBufferHeight > maxSize) return D3DERR_INVALIDCALL;
    const int samples = params.MultiSampleType >= D3DMULTISAMPLE_2_SAMPLES ? static_cast<int>(params.MultiSampleType)
                                                                             : 0;
    if (params.MultiSampleType == 1 || !shared_->SamplesSupported(samples)) return D3DERR_INVALIDCALL;

    DestroyTargets();
    auto& gl = shared_->gl;
    const auto w = static_cast<GLsizei>(params.BackBufferWidth), h = static_cast<GLsizei>(params.BackBufferHeight);
    while (glGetError() != GL_NO_ERROR) {
    }
    auto makeTarget = [&](GLuint& fbo, GLuint& color, GLuint& depth, int n, bool withDepth) {
      gl.GenFramebuffers(1, &fbo);
      gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
      gl.GenRenderbuffers(1, &color);
      gl.BindRenderbuffer(GL_RENDERBUFFER, color);
      gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGB8, w, h);
      gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
      if (withDepth) {
        gl.GenRenderbuffers(1, &depth);
        gl.BindRenderbuffer(GL_RENDERBUFFER, depth);
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH24_STENCIL8, w, h);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
      }
      return gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    bool ok = makeTarget(fbo_, color_, depth_, samples, params.EnableAutoDepthStencil);
    if (ok && samples > 0) ok = makeTarget(resolveFbo_, resolveColor_, resolveDepth_, 0, false);
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    if (!ok || glGetError() != GL_NO_ERROR) {
      DestroyTargets();
      return D3DERR_OUTOFVIDEOMEMORY;
    }
    width_ = params.BackBufferWidth;
    height_ = params.BackBufferHeight;
    multisampled_ = samples > 0;
    shared_->SetPresentationInterval(params.FullScreen_PresentationInterval);
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    shared_->currentTarget = this;
    return D3D_OK;
  }

  // Copies the finished picture out, top row first, as 32-bit colours. The order is resolve, read,
  // turn over, then bind the drawing target again.
  HRESULT GetBackBufferData(std::vector<D3DCOLOR>& pixels, UINT& width, UINT& height) override {
    if (!fbo_) return D3DERR_INVALIDCALL;
    auto& gl = shared_->gl;
    // The scissor rectangle also cuts framebuffer blits, so it must be off before Resolve.
    glDisable(GL_SCISSOR_TEST);
    const GLuint source = Resolve();
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
    width = width_;
    height = height_;
    std::vector<D3DCOLOR> flipped(std::size_t{width_} * height_);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // BGRA in the reversed packed type puts alpha in the top byte and blue in the lowest, which is
    // the layout of D3DCOLOR on any byte order. Alpha reads as 255.
    glReadPixels(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, flipped.data());
    pixels.resize(flipped.size());
    for (UINT y = 0; y < height_; ++y) {  // GL's rows run bottom up
      // At a height of 480, row 0 of the result comes from row 479 of what GL delivered.
      std::memcpy(&pixels[std::size_t{y} * width_], &flipped[std::size_t{height_ - 1 - y} * width_],
                  std::size_t{width_} * sizeof(D3DCOLOR));
    }
    // Resolve and the read binding leave the read and draw framebuffers apart; this joins them
    // again.
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    shared_->currentTarget = this;
    return D3D_OK;
  }

 protected:
  HRESULT ApplyPresentParameters(D3DPRESENT_PARAMETERS& params) override { return MakeTargets(params); }

  HRESULT MakeTexture(UINT width, UINT height, UINT levels, D3DFORMAT format, D3DPOOL pool,
                      TexturePtr& texture) override {
    texture = std::make_shared<GlTexture>(shared_, width, height, levels, format, pool);
    return D3D_OK;
  }

  HRESULT DoPresent() override {
    if (!fbo_) return D3DERR_INVALIDCALL;
    auto& gl = shared_->gl;
    glDisable(GL_SCISSOR_TEST);
    const GLuint source = Resolve();
    // Stretched over the size really shown, read afresh each time: a window
    // manager may resize the window at any time after a mode change.
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(shared_->window, &dw, &dh);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool same = static_cast<UINT>(dw) == width_ && static_cast<UINT>(dh) == height_;
    gl.BlitFramebuffer(0, 0, static_cast<GLint>(width_), static_cast<GLint>(height_), 0, 0, dw, dh,
                       GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(shared_->window);
    if (shared_->paced) shared_->pacer.AfterPresent(shared_->RefreshRate());
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    shared_->currentTarget = this;
    return D3D_OK;
  }

  // Clears the given rectangles, or the whole viewport when there are none, using glClear under a
  // scissor. The value and the write mask are set only for the buffers named in flags.
  HRESULT DoClear(std::span<const D3DRECT> rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override {
    BindTarget();
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
      mask |= GL_COLOR_BUFFER_BIT;
      // glClear obeys the write masks where Direct3D's Clear doesn't, so each buffer's mask is
      // opened first.
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glClearColor(static_cast<float>(ColorRed(color)) / 255.0f, static_cast<float>(ColorGreen(color)) / 255.0f,
                   static_cast<float>(ColorBlue(color)) / 255.0f, static_cast<float>(ColorAlpha(color)) / 255.0f);
    }
    if (flags & D3DCLEAR_ZBUFFER) {
      mask |= GL_DEPTH_BUFFER_BIT;
      glDepthMask(GL_TRUE);
      glClearDepth(std::clamp(z, 0.0f, 1.0f));
    }
    if (flags & D3DCLEAR_STENCIL) {
      mask |= GL_STENCIL_BUFFER_BIT;
      glStencilMask(0xFFFFFFFFu);
      glClearStencil(static_cast<GLint>(stencil));
    }
    // Nothing was asked for, so no mask has been changed and the states needn't be marked.
    if (mask == 0) return D3D_OK;
    const D3DVIEWPORT8& vp = Viewport();
    // Cuts the rectangle to the viewport and counts its rows from the bottom. At a height of 480,
    // rows 10 to 30 become a scissor at 450 with height 20. The sums are made in 64 bits so that X
    // + Width can't wrap around.
    auto clearRect = [&](std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
      x1 = std::max<std::int64_t>(x1, vp.X);
      y1 = std::max<std::int64_t>(y1, vp.Y);
      x2 = std::min<std::int64_t>(x2, std::int64_t{vp.X} + vp.Width);
      y2 = std::min<std::int64_t>(y2, std::int64_t{vp.Y} + vp.Height);
      // A rectangle outside the viewport or turned inside out is skipped; glScissor reports an
      // error for negative sizes.
      if (x2 <= x1 || y2 <= y1) return;
      glScissor(static_cast<GLint>(x1), static_cast<GLint>(height_ - y2), static_cast<GLsizei>(x2 - x1),
                static_cast<GLsizei>(y2 - y1));
      glClear(mask);
    };
    glEnable(GL_SCISSOR_TEST);
    if (rects.empty()) {
      clearRect(vp.X, vp.Y, std::int64_t{vp.X} + vp.Width, std::int64_t{vp.Y} + vp.Height);
    } else {
      for (const D3DRECT& r : rects) clearRect(r.x1, r.y1, r.x2, r.y2);
    }
    // Draws run without a scissor, so it mustn't stay on.
    glDisable(GL_SCISSOR_TEST);
    MarkDirty(kDirtyPipeline);  // the masks were forced on
    return D3D_OK;
  }

  // Brings GL up to date with the changed states and then draws. The order is target, pipeline
  // states, texture stages, matrices and lights, diffuse source, vertex arrays. Stages come before
  // matrices because they need MODELVIEW for themselves.
  HRESULT DoDraw(const CheckedDraw& draw) override {
    BindTarget();
    // Taking the bits also clears them, so whatever they name has to be applied in this call.
    std::uint32_t dirty = TakeDirty();
    if (shared_->currentDrawer != this) {  // another device's draws left their states
      shared_->currentDrawer = this;
      dirty = kDirtyAll;
    }
    const bool screen = (draw.fvf & D3DFVF_XYZRHW) != 0;
    // Going between screen and world vertices changes matrices, lighting and texture generation at
    // once, so everything is applied again. An upload has only upset a texture binding, for which
    // the stages are enough.
    if (screen != lastScreen_ || shared_->textureUploads != lastUploads_) {
      dirty |= screen != lastScreen_ ? kDirtyAll : kDirtyStages;
      lastScreen_ = screen;
      lastUploads_ = shared_->textureUploads;
    }
    if (dirty & kDirtyPipeline) ApplyPipelineStates();
    if (dirty & kDirtyStages) {
      // ApplyStages gives its eye planes under an identity MODELVIEW. That overwrites the drawing
      // matrix, which is why kDirtyStages also triggers the matrix branches below.
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      units_ = ApplyStages(screen);
    }
    if (screen) {
      if (dirty & (kDirtyTransforms | kDirtyStages | kDirtyLights)) {
        // Screen vertices are already in pixels of the whole target, so the viewport set by the
        // game isn't used to place them and the full depth range applies.
        glViewport(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_));
        glDepthRange(0.0, 1.0);
        glMatrixMode(GL_PROJECTION);
        LoadMatrix(ScreenOrtho(width_, height_));
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
      }
    } else if (dirty & (kDirtyTransforms | kDirtyStages | kDirtyLights)) {
      const D3DVIEWPORT8& vp = Viewport();
      // GL measures the viewport from the bottom edge: with a target of 480 rows, Y = 100 and
      // Height = 200 give 480 - 100 - 200 = 180.
      glViewport(static_cast<GLint>(vp.X), static_cast<GLint>(height_ - vp.Y - vp.Height),
                 static_cast<GLsizei>(vp.Width), static_cast<GLsizei>(vp.Height));
      glDepthRange(vp.MinZ, vp.MaxZ);
      glMatrixMode(GL_PROJECTION);
      // With row vectors the right-hand matrix acts last, so the depth change is made on the
      // projected result.
      LoadMatrix(D3DXMatrixMultiply(Projection(), DepthFix()));
      glMatrixMode(GL_MODELVIEW);
      // GL transforms light positions by MODELVIEW at the moment they are given. The view alone
      // must therefore be loaded for the lights, and World x View only afterwards.
      if (dirty & kDirtyLights) {
        LoadMatrix(View());
        ApplyLighting();
      }
      LoadMatrix(D3DXMatrixMultiply(World(), View()));
    }
    // Asked at each world-space draw because the answer depends on that draw's vertex format.
    // Screen draws have lighting off and take the vertex colour directly.
    if (!screen) ApplyDiffuseSource(draw.fvf);
    const int units = units_;
    SetArrays(draw, units);
    const GLenum mode = PrimitiveMode(draw.type);
    // The arrays point into the caller's memory and GL reads them during these calls, so the
    // vertices and indices need to stay valid only until they return.
    if (draw.indices.empty()) {
      glDrawArrays(mode, 0, static_cast<GLsizei>(draw.vertexCount));
    } else {
      glDrawElements(mode, static_cast<GLsizei>(draw.indices.size()), GL_UNSIGNED_SHORT, draw.indices.data());
    }
    return D3D_OK;
  }

 private:
  void BindTarget() {
    if (shared_->currentTarget != this) {
      shared_->gl.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
      shared_->currentTarget = this;
    }
  }

  // The single-sample picture: the multisampled target resolved, or the
  // target itself.
  GLuint Resolve() {
    // Without multisampling the drawing target can be read directly and no copy is made.
    if (!multisampled_) return fbo_;
    auto& gl = shared_->gl;
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    const auto w = static_cast<GLint>(width_), h = static_cast<GLint>(height_);
    // Source and destination rectangles are equal because GL doesn't allow scaling while it
    // resolves samples.
    gl.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    shared_->currentTarget = nullptr;
    return resolveFbo_;
  }

  // Frees whatever exists and sets the names to 0, so a second call, or one after a half-finished
  // build, does nothing with names already gone.
  void DestroyTargets() {
    auto& gl = shared_->gl;
    for (GLuint* rb : {&color_, &depth_, &resolveColor_, &resolveDepth_}) {
      if (*rb) gl.DeleteRenderbuffers(1, rb);
      *rb = 0;
    }
    for (GLuint* fb : {&fbo_, &resolveFbo_}) {
      if (*fb) gl.DeleteFramebuffers(1, fb);
      *fb = 0;
    }
    // Deleting the bound framebuffer makes GL fall back to the window's, so this device can no
    // longer count as bound.
    if (shared_->currentTarget == this) shared_->currentTarget = nullptr;
    width_ = height_ = 0;
    multisampled_ = false;
  }

  void Enable(GLenum cap, bool on) {
    if (on) glEnable(cap);
    else glDisable(cap);
  }

  // Sends all render states of the pipeline group again, whichever of them changed; ApplyStages,
  // ApplyLighting and ApplyDiffuseSource handle the rest.
  void ApplyPipelineStates() {
    const DWORD cull = RenderState(D3DRS_CULLMODE);
    if (cull == D3DCULL_NONE) {
      glDisable(GL_CULL_FACE);
    } else {
      // Direct3D culls the named winding; GL keeps the front faces.
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      glFrontFace(cull == D3DCULL_CCW ? GL_CW : GL_CCW);
    }
    // Without a depth buffer of its own the target can't be tested. Switching the test off in GL
    // also stops depth writes, whatever the mask says.
    const bool depth = RenderState(D3DRS_ZENABLE) != D3DZB_FALSE && Params().EnableAutoDepthStencil;
    Enable(GL_DEPTH_TEST, depth);
    glDepthFunc(CompareFunc(RenderState(D3DRS_ZFUNC)));
    glDepthMask(RenderState(D3DRS_ZWRITEENABLE) ? GL_TRUE : GL_FALSE);

    Enable(GL_BLEND, RenderState(D3DRS_ALPHABLENDENABLE) != 0);
    GLenum src = BlendFactor(RenderState(D3DRS_SRCBLEND));
    GLenum dst = BlendFactor(RenderState(D3DRS_DESTBLEND));
    // These two source values set both factors and override D3DRS_DESTBLEND. BlendFactor has
    // turned them into GL_ONE above, so the pair must be replaced before glBlendFunc.
    if (RenderState(D3DRS_SRCBLEND) == D3DBLEND_BOTHSRCALPHA) {
      src = GL_SRC_ALPHA;
      dst = GL_ONE_MINUS_SRC_ALPHA;
    } else if (RenderState(D3DRS_SRCBLEND) == D3DBLEND_BOTHINVSRCALPHA) {
      src = GL_ONE_MINUS_SRC_ALPHA;
      dst = GL_SRC_ALPHA;
    }
    glBlendFunc(src, dst);
    shared_->gl.BlendEquation(BlendEquationFor(RenderState(D3DRS_BLENDOP)));

    Enable(GL_ALPHA_TEST, RenderState(D3DRS_ALPHATESTENABLE) != 0);
    // Direct3D's reference is a byte and GL's a fraction: 128 becomes 128 / 255, about 0.502.
    // Higher bits are dropped.
    glAlphaFunc(CompareFunc(RenderState(D3DRS_ALPHAFUNC)),
                static_cast<GLfloat>(RenderState(D3DRS_ALPHAREF) & 0xFF) / 255.0f);

    const DWORD writes = RenderState(D3DRS_COLORWRITEENABLE);
    glColorMask(writes & D3DCOLORWRITEENABLE_RED ? GL_TRUE : GL_FALSE,
                writes & D3DCOLORWRITEENABLE_GREEN ? GL_TRUE : GL_FALSE,
                writes & D3DCOLORWRITEENABLE_BLUE ? GL_TRUE : GL_FALSE,
                writes & D3DCOLORWRITEENABLE_ALPHA ? GL_TRUE : GL_FALSE);

    // As with depth, this needs the automatic depth-stencil buffer. Function, operations and write
    // mask are left as they are while the test is off, since they have no effect then.
    const bool stencil = RenderState(D3DRS_STENCILENABLE) != 0 && Params().EnableAutoDepthStencil;
    Enable(GL_STENCIL_TEST, stencil);
    if (stencil) {
      glStencilFunc(CompareFunc(RenderState(D3DRS_STENCILFUNC)), static_cast<GLint>(RenderState(D3DRS_STENCILREF)),
                    RenderState(D3DRS_STENCILMASK));
      glStencilOp(StencilOp(RenderState(D3DRS_STENCILFAIL)), StencilOp(RenderState(D3DRS_STENCILZFAIL)),
                  StencilOp(RenderState(D3DRS_STENCILPASS)));
      glStencilMask(RenderState(D3DRS_STENCILWRITEMASK));
    }

    const DWORD fill = RenderState(D3DRS_FILLMODE);
    glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
    glShadeModel(RenderState(D3DRS_SHADEMODE) == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
    Enable(GL_DITHER, RenderState(D3DRS_DITHERENABLE) != 0);
    // Both the target and the render state must ask for it.
    Enable(GL_MULTISAMPLE, multisampled_ && RenderState(D3DRS_MULTISAMPLEANTIALIAS) != 0);
    Enable(GL_NORMALIZE, RenderState(D3DRS_NORMALIZENORMALS) != 0);
    glDisable(GL_FOG);
  }

  // All four conditions must hold. Without lighting the vertex colour reaches the pixel directly
  // and no tracking is needed; without a diffuse colour in the format there is nothing to track.
  bool DiffuseFromVertex(DWORD fvf) const {
    return RenderState(D3DRS_LIGHTING) != 0 && RenderState(D3DRS_COLORVERTEX) != 0 &&
           RenderState(D3DRS_DIFFUSEMATERIALSOURCE) == D3DMCS_COLOR1 && (fvf & D3DFVF_DIFFUSE) != 0;
  }

  void ApplyDiffuseSource(DWORD fvf) {
    const bool fromVertex = DiffuseFromVertex(fvf);
    // The recorded value matches the GL switch, so most draws end here without a GL call.
    if (fromVertex == shared_->colorMaterial) return;
    shared_->colorMaterial = fromVertex;
    if (fromVertex) {
      // The tracked property is named before tracking is enabled. The other way round, GL would at
      // once copy the current colour into its default choice, ambient as well as diffuse.
      glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
      glEnable(GL_COLOR_MATERIAL);
      return;
    }
    glDisable(GL_COLOR_MATERIAL);
    // While tracking was on, GL ignored diffuse values given by ApplyLighting, so the current
    // material's colour has to be sent now.
    GLfloat c[4];
    ColorArray(Material().Diffuse, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
  }

  // Called with MODELVIEW holding the view matrix: light positions and
  // directions are given in world space and land in eye space.
  void ApplyLighting() {
    // Lights and material are left alone here, as they don't count while lighting is off.
    if (!RenderState(D3DRS_LIGHTING)) {
      glDisable(GL_LIGHTING);
      return;
    }
    glEnable(GL_LIGHTING);
    const bool specular = RenderState(D3DRS_SPECULARENABLE) != 0;
    // GL has no switch for specular light, so it is turned off by making both the light's and the
    // material's specular colours black.
    const GLfloat zero[4] = {0, 0, 0, 0};
    GLfloat c[4];
    ColorArray(ColorValueFromColor(RenderState(D3DRS_AMBIENT)), c);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, RenderState(D3DRS_LOCALVIEWER) ? 1 : 0);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    // Bounded by what GL offers as well as by the device's own array.
    const int lights = std::min<int>(kMaxLights, shared_->maxLights);
    for (int i = 0; i < lights; ++i) {
      const GLenum id = GL_LIGHT0 + static_cast<GLenum>(i);
      if (!LightOn(static_cast<DWORD>(i))) {
        glDisable(id);
        continue;
      }
      const D3DLIGHT8& l = Light(static_cast<DWORD>(i));
      glEnable(id);
      ColorArray(l.Diffuse, c);
      glLightfv(id, GL_DIFFUSE, c);
      ColorArray(l.Ambient, c);
      glLightfv(id, GL_AMBIENT, c);
      if (specular) ColorArray(l.Specular, c);
      glLightfv(id, GL_SPECULAR, specular ? c : zero);
      if (l.Type == D3DLIGHT_DIRECTIONAL) {
        // A light shining down, direction (0, -1, 0), becomes position (0, 1, 0, 0), straight
        // overhead. The 0 at the end marks it as infinitely far away.
        const GLfloat pos[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0.0f};
        glLightfv(id, GL_POSITION, pos);
        // The slot may have held a spot or point light before. A cutoff of 180 removes the cone,
        // which would also limit a directional light.
        glLightf(id, GL_SPOT_CUTOFF, 180.0f);
        glLightf(id, GL_CONSTANT_ATTENUATION, 1.0f);
        glLightf(id, GL_LINEAR_ATTENUATION, 0.0f);
        glLightf(id, GL_QUADRATIC_ATTENUATION, 0.0f);
      } else {
        const GLfloat pos[4] = {l.Position.x, l.Position.y, l.Position.z, 1.0f};
        glLightfv(id, GL_POSITION, pos);
        // Brightness is divided by a0 + a1 * d + a2 * d * d, as in Direct3D: with 1, 0.1 and 0, a
        // point at distance 10 gets half the light.
        glLightf(id, GL_CONSTANT_ATTENUATION, l.Attenuation0);
        glLightf(id, GL_LINEAR_ATTENUATION, l.Attenuation1);
        glLightf(id, GL_QUADRATIC_ATTENUATION, l.Attenuation2);
        if (l.Type == D3DLIGHT_SPOT) {
          const GLfloat dir[3] = {l.Direction.x, l.Direction.y, l.Direction.z};
          glLightfv(id, GL_SPOT_DIRECTION, dir);
          // Phi is the full cone in radians, GL's cutoff the angle from axis to edge in degrees:
          // pi / 3 is 60 degrees and gives 30. Apart from 180, GL accepts only 0 to 90.
          glLightf(id, GL_SPOT_CUTOFF, std::clamp(D3DXToDegree(l.Phi) / 2.0f, 0.0f, 90.0f));
          glLightf(id, GL_SPOT_EXPONENT, std::clamp(l.Falloff, 0.0f, 128.0f));
        } else {
          glLightf(id, GL_SPOT_CUTOFF, 180.0f);
        }
      }
    }
    const D3DMATERIAL8& m = Material();
    ColorArray(m.Diffuse, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
    ColorArray(m.Ambient, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, c);
    if (specular) ColorArray(m.Specular, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular ? c : zero);
    ColorArray(m.Emissive, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, c);
    // GL accepts a shininess from 0 to 128 and would reject a larger power, leaving the old value
    // in force.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.Power, 0.0f, 128.0f));
  }

  // Stages up to the first disabled one; disabling a stage disables every
  // stage above it.
  int EnabledStageCount() const {
    // Only the colour operation decides. With modulate, disable, modulate the count is 1 and the
    // third stage is ignored; with stage 0 disabled it is 0 and the vertex or lit colour is drawn
    // untextured.
    const int maxUnits = std::min<int>(static_cast<int>(kMaxTextureStages), shared_->textureUnits);
    int enabled = 0;
    while (enabled < maxUnits && StageState(static_cast<DWORD>(enabled), D3DTSS_COLOROP) != D3DTOP_DISABLE) ++enabled;
    return enabled;
  }

  // Texture units for the enabled stages; returns how many are on. Runs
  // with MODELVIEW at identity (eye-linear planes are taken in eye space).
  int ApplyStages(bool screen) {
    // Sets up one GL unit per enabled stage and switches off units that were on before. Going from
    // 3 stages to 1 sets unit 0, turns off 1 and 2 and stops at 3. lastUnits_ starts at the
    // maximum, so the first call visits every unit.
    auto& gl = shared_->gl;
    const int enabled = EnabledStageCount();
    GLfloat factor[4];
    ColorArray(ColorValueFromColor(RenderState(D3DRS_TEXTUREFACTOR)), factor);
    for (int unit = 0; unit < shared_->textureUnits && unit < static_cast<int>(kMaxTextureStages); ++unit) {
      gl.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
      const auto stage = static_cast<DWORD>(unit);
      if (unit >= enabled) {
        if (unit >= lastUnits_) break;  // already off
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_R);
        continue;
      }
      glEnable(GL_TEXTURE_2D);
      // Null for an empty stage and for a texture of another class; both use the white texture,
      // which leaves a modulated colour unchanged.
      auto* tex = dynamic_cast<GlTexture*>(BoundTexture(stage).get());
      if (tex) {
        // The binding comes first because ApplySampling changes the bound texture.
        glBindTexture(GL_TEXTURE_2D, tex->Name());
        GLfloat border[4];
        ColorArray(ColorValueFromColor(StageState(stage, D3DTSS_BORDERCOLOR)), border);
        const DWORD mag = StageState(stage, D3DTSS_MAGFILTER);
        tex->ApplySampling(MinFilter(StageState(stage, D3DTSS_MINFILTER), StageState(stage, D3DTSS_MIPFILTER)),
                           mag == D3DTEXF_LINEAR || mag == D3DTEXF_ANISOTROPIC ? GL_LINEAR : GL_NEAREST,
                           WrapMode(StageState(stage, D3DTSS_ADDRESSU)), WrapMode(StageState(stage, D3DTSS_ADDRESSV)),
                           border);
      } else {
        glBindTexture(GL_TEXTURE_2D, shared_->white);
      }
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
      // GL_CONSTANT is read from each unit's own colour, whereas Direct3D has one texture factor
      // for all stages, so it is repeated for each unit.
      glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
      SetCombine(false, StageState(stage, D3DTSS_COLOROP), StageState(stage, D3DTSS_COLORARG1),
                 StageState(stage, D3DTSS_COLORARG2));
      SetCombine(true, StageState(stage, D3DTSS_ALPHAOP), StageState(stage, D3DTSS_ALPHAARG1),
                 StageState(stage, D3DTSS_ALPHAARG2));

      // The upper half of this state holds the way coordinates are generated, the lower half a
      // coordinate index. Screen vertices bring finished coordinates, so generation is off for
      // them.
      const DWORD generation = screen ? D3DTSS_TCI_PASSTHRU : (StageState(stage, D3DTSS_TEXCOORDINDEX) & 0xFFFF0000u);
      ApplyTexGen(generation);
      ApplyTextureMatrix(stage, generation != D3DTSS_TCI_PASSTHRU);
    }
    lastUnits_ = enabled;
    // Unit 0 is made active again because texture uploads bind on the active unit.
    gl.ActiveTexture(GL_TEXTURE0);
    return enabled;
  }

  static void ApplyTexGen(DWORD generation) {
    if (generation == D3DTSS_TCI_PASSTHRU) {
      glDisable(GL_TEXTURE_GEN_S);
      glDisable(GL_TEXTURE_GEN_T);
      glDisable(GL_TEXTURE_GEN_R);
      return;
    }
    // Camera-space normals are the default; reflection and position replace it below.
    GLint mode = GL_NORMAL_MAP;
    if (generation == D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR) mode = GL_REFLECTION_MAP;
    if (generation == D3DTSS_TCI_CAMERASPACEPOSITION) {
      mode = GL_EYE_LINEAR;
      // GL multiplies these planes by the inverse of MODELVIEW when they are given. Under identity
      // they stay as they are and s, t and r become the camera-space x, y and z.
      const GLfloat planes[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
      glTexGenfv(GL_S, GL_EYE_PLANE, planes[0]);
      glTexGenfv(GL_T, GL_EYE_PLANE, planes[1]);
      glTexGenfv(GL_R, GL_EYE_PLANE, planes[2]);
    }
    for (GLenum coord : {GL_S, GL_T, GL_R}) glTexGeni(coord, GL_TEXTURE_GEN_MODE, mode);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_GEN_R);
  }

  // Direct3D keeps the matrix while the flags are off; it acts only while
  // they ask for coordinates.
  void ApplyTextureMatrix(DWORD stage, bool generated) {
    // The texture matrix belongs to the active unit, so ApplyStages must have selected that unit.
    // The mode is put back at the end for the callers that load MODELVIEW next.
    glMatrixMode(GL_TEXTURE);
    // The low byte says how many coordinates are wanted; flag bits above it are dropped.
    const DWORD flags = StageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS) & 0xFF;
    if (flags == D3DTTFF_DISABLE) {
      glLoadIdentity();
    } else {
      const D3DMATRIX& t = TextureTransform(stage);
      D3DXMATRIX g;  // acts on GL's (s, t, r, q)
      // Only the columns that produce s and t are taken over, since a two-dimensional texture
      // reads no others.
      for (int c = 0; c < 2; ++c) {
        g.m[0][c] = t.m[0][c];
        g.m[1][c] = t.m[1][c];
        if (generated) {  // (x, y, z, 1) on both sides
          g.m[2][c] = t.m[2][c];
          g.m[3][c] = t.m[3][c];
        } else {  // Direct3D's (u, v, 1): the offset row is its third
          g.m[2][c] = 0.0f;
          // For plain coordinates GL supplies r = 0 and q = 1, so the offset must sit in the
          // fourth row to take effect. With scale 2 and offset 0.25, u = 0.5 gives 0.5 * 2 + 0.25
          // = 1.25.
          g.m[3][c] = t.m[2][c];
        }
      }
      g.m[3][3] = 1.0f;  // q' = 1: no projection
      LoadMatrix(g);
    }
    glMatrixMode(GL_MODELVIEW);
  }

  // Points GL at the vertices for one draw. The pointers go into caller memory that may differ
  // each time, so they are set again on every draw.
  void SetArrays(const CheckedDraw& draw, int units) {
    auto& gl = shared_->gl;
    const auto stride = static_cast<GLsizei>(draw.stride);
    const std::byte* base = draw.vertices;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    std::size_t colorOffset = 0, texOffset = 0;
    // A screen vertex has x, y, z and rhw in 16 bytes, then 4 bytes of colour, then the
    // coordinates at 20. Other draws are read as position (12 bytes), normal (12), colour at 24
    // and coordinates at 28.
    if (draw.fvf == kFvfScreenVertex) {
      glVertexPointer(3, GL_FLOAT, stride, base);  // rhw is not needed for flat quads
      glDisableClientState(GL_NORMAL_ARRAY);
      colorOffset = 16;
      texOffset = 20;
    } else {
      glVertexPointer(3, GL_FLOAT, stride, base);
      glEnableClientState(GL_NORMAL_ARRAY);
      glNormalPointer(GL_FLOAT, stride, base + 12);
      colorOffset = 24;
      texOffset = 28;
    }
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, base + colorOffset);
    const int maxUnits = std::min<int>(static_cast<int>(kMaxTextureStages), shared_->textureUnits);
    for (int unit = 0; unit < maxUnits; ++unit) {
      // Stops once units are neither needed now nor left on by the last draw. An array left
      // enabled would be read at the next draw through an old pointer.
      if (unit >= units && unit >= lastArrayUnits_) break;
      gl.ClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
      if (unit < units) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        // Every unit reads the same pair of coordinates; differences between stages come from
        // their texture matrix and generation.
        glTexCoordPointer(2, GL_FLOAT, stride, base + texOffset);
      } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      }
    }
    lastArrayUnits_ = units;
    gl.ClientActiveTexture(GL_TEXTURE0);
  }

  // Keeps the context alive while the destructor frees the targets.
  std::shared_ptr<GlShared> shared_;
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  GLuint resolveFbo_ = 0, resolveColor_ = 0, resolveDepth_ = 0;
  // Size of the present targets, 0 when there are none. It is also used to turn Direct3D's
  // top-down rows into GL's bottom-up ones.
  UINT width_ = 0, height_ = 0;
  bool multisampled_ = false;
  int lastUnits_ = static_cast<int>(kMaxTextureStages);
  int units_ = 0;
  bool lastScreen_ = false;
  // The value of the shared upload counter at this device's last draw.
  std::uint64_t lastUploads_ = 0;
  int lastArrayUnits_ = static_cast<int>(kMaxTextureStages);
};

// ---------------------------------------------------------------- object
struct Adapter {
  D3DDISPLAYMODE desktop;
  std::vector<D3DDISPLAYMODE> modes;
  std::string name;
};

D3DFORMAT DesktopFormat(Uint32 sdlFormat) {
  switch (SDL_BITSPERPIXEL(sdlFormat)) {
    case 15: return D3DFMT_X1R5G5B5;
    case 16: return D3DFMT_R5G6B5;
    default: return D3DFMT_X8R8G8B8;  // 24-bit X desktops count as 32
  }
}

bool IsDisplayFormat(D3DFORMAT f) {
  return f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 || f == D3DFMT_X8R8G8B8 || f == D3DFMT_A8R8G8B8;
}

bool IsDepthFormat(D3DFORMAT f) {
  return f == D3DFMT_D16 || f == D3DFMT_D24X8 || f == D3DFMT_D24S8 || f == D3DFMT_D32;
}

class GlDirect3D final : public IDirect3D8 {
 public:
  explicit GlDirect3D(std::shared_ptr<GlShared> shared) : shared_(std::move(shared)) {
    // SDL may report no display or a negative error; one adapter is listed even then, with the
    // values of the window.
    const int displays = std::max(SDL_GetNumVideoDisplays(), 1);
    for (int i = 0; i < displays; ++i) {
      SDL_DisplayMode dm{};
      Adapter a;
      if (SDL_GetDesktopDisplayMode(i, &dm) != 0) {
        int w = 0, h = 0;
        SDL_GetWindowSize(shared_->window, &w, &h);
        dm.w = w;
        dm.h = h;
        dm.format = SDL_PIXELFORMAT_RGB888;
      }
      a.desktop = {static_cast<UINT>(dm.w), static_cast<UINT>(dm.h), static_cast<UINT>(dm.refresh_rate),
                   DesktopFormat(dm.format)};
      a.modes = GlDisplayModes(a.desktop.Width, a.desktop.Height);
      const char* name = SDL_GetDisplayName(i);
      a.name = name ? name : "display";
      adapters_.push_back(std::move(a));
    }
    // Worked out once, since the limits come from the one context and are the same for all
    // adapters.
    caps_ = MakeCaps();
  }

  UINT GetAdapterCount() const override { return static_cast<UINT>(adapters_.size()); }

  HRESULT GetAdapterIdentifier(UINT adapter, D3DADAPTER_IDENTIFIER8& id) const override {
    if (adapter >= adapters_.size()) return D3DERR_INVALIDCALL;
    id = {};
    id.Driver = "OpenGL";
    // glGetString needs a current context and returns null on failure, for which a fixed name
    // stands in.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    id.Description = (renderer ? std::string(renderer) : std::string("OpenGL")) + " on " + adapters_[adapter].name;
    return D3D_OK;
  }

  UINT GetAdapterModeCount(UINT adapter) const override {
    return adapter < adapters_.size() ? static_cast<UINT>(adapters_[adapter].modes.size()) : 0;
  }

  HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE& out) const override {
    if (adapter >= adapters_.size() || mode >= adapters_[adapter].modes.size()) return D3DERR_INVALIDCALL;
    out = adapters_[adapter].modes[mode];
    return D3D_OK;
  }

  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE& mode) const override {
    if (adapter >= adapters_.size()) return D3DERR_INVALIDCALL;
    mode = adapters_[adapter].desktop;
    return D3D_OK;
  }

  HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                          bool windowed) const override {
    if (adapter >= adapters_.size() || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    if (!IsDisplayFormat(displayFormat) || !IsDisplayFormat(backBufferFormat)) return D3DERR_NOTAVAILABLE;
    // A windowed device shares the desktop, so the display format must be the desktop's own. A
    // full-screen one may name any display format.
    if (windowed && displayFormat != adapters_[adapter].desktop.Format) return D3DERR_NOTAVAILABLE;
    return D3D_OK;
  }

  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                            D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) const override {
    if (adapter >= adapters_.size() || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    if (!IsDisplayFormat(adapterFormat)) return D3DERR_NOTAVAILABLE;
    // Depth-stencil use is answered for surfaces alone. Everything else is limited to the two
    // 32-bit formats, which agree with the 4-byte pixels that GlTexture uploads.
    if (usage & D3DUSAGE_DEPTHSTENCIL) {
      return resourceType == D3DRTYPE_SURFACE && IsDepthFormat(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    return checkFormat == D3DFMT_A8R8G8B8 || checkFormat == D3DFMT_X8R8G8B8 ? D3D_OK : D3DERR_NOTAVAILABLE;
  }

  HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, bool,
                                     D3DMULTISAMPLE_TYPE multiSample) const override {
    if (adapter >= adapters_.size() || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    if (!IsDisplayFormat(surfaceFormat) && !IsDepthFormat(surfaceFormat)) return D3DERR_NOTAVAILABLE;
    // No multisampling is accepted before the range test. A type's number is its sample count, so
    // it can be handed to the probe directly.
    if (multiSample == D3DMULTISAMPLE_NONE) return D3D_OK;
    if (multiSample < D3DMULTISAMPLE_2_SAMPLES || multiSample > D3DMULTISAMPLE_16_SAMPLES) return D3DERR_NOTAVAILABLE;
    return shared_->SamplesSupported(static_cast<int>(multiSample)) ? D3D_OK : D3DERR_NOTAVAILABLE;
  }

  HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT renderTargetFormat,
                                 D3DFORMAT depthStencilFormat) const override {
    if (adapter >= adapters_.size() || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    return IsDisplayFormat(adapterFormat) && IsDisplayFormat(renderTargetFormat) && IsDepthFormat(depthStencilFormat)
               ? D3D_OK
               : D3DERR_NOTAVAILABLE;
  }

  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8& caps) const override {
    if (adapter >= adapters_.size() || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    caps = caps_;
    // The adapter number is the one value that differs between adapters.
    caps.AdapterOrdinal = adapter;
    return D3D_OK;
  }

  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND, DWORD, D3DPRESENT_PARAMETERS& params,
                       DevicePtr& device) override {
    // Cleared first, so that after any failure the caller holds no device.
    device.reset();
    if (adapter >= adapters_.size() || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    // A windowed device with no format takes the desktop's. In full screen CompleteParameters
    // fills in X8R8G8B8 instead.
    if (params.Windowed && params.BackBufferFormat == D3DFMT_UNKNOWN) {
      params.BackBufferFormat = adapters_[adapter].desktop.Format;
    }
    // Completed in a copy: the size taken from the window reaches the caller only when the device
    // has been made.
    D3DPRESENT_PARAMETERS wanted = params;
    GlDevice::CompleteParameters(*shared_, wanted);
    auto made = std::make_shared<GlDevice>(shared_, adapter, caps_, adapters_[adapter].desktop, wanted);
    const HRESULT hr = made->MakeTargets(wanted);
    if (FAILED(hr)) return hr;
    params = wanted;
    device = std::move(made);
    return D3D_OK;
  }

 private:
  D3DCAPS8 MakeCaps() const {
    const auto units = static_cast<DWORD>(std::min<int>(shared_->textureUnits, static_cast<int>(kMaxTextureStages)));
    D3DCAPS8 caps = FixedFunctionCaps(static_cast<DWORD>(shared_->maxTextureSize), units,
                                      static_cast<DWORD>(std::min(shared_->maxLights, 8)));
    caps.MaxPointSize = 64.0f;
    return caps;
  }

  std::shared_ptr<GlShared> shared_;
  std::vector<Adapter> adapters_;
  D3DCAPS8 caps_;
};

}  // namespace

// Offers a fixed list of 4:3 sizes in 16 and 32 bits, as far as both sides fit the desktop. At
// 1920x1080 the largest is 1400x1050, as 1600x1200 is too high, so six sizes give 12 modes. A
// desktop smaller than 640x480 gives none.
std::vector<D3DDISPLAYMODE> GlDisplayModes(UINT desktopWidth, UINT desktopHeight) {
  static constexpr std::pair<UINT, UINT> kSizes[] = {{640, 480},   {800, 600},   {1024, 768},  {1152, 864},
                                                     {1280, 960},  {1400, 1050}, {1600, 1200}, {1920, 1440},
                                                     {2048, 1536}, {2560, 1920}, {3200, 2400}, {4096, 3072}};
  std::vector<D3DDISPLAYMODE> modes;
  for (const auto& [w, h] : kSizes) {
    if (w > desktopWidth || h > desktopHeight) continue;
    modes.push_back({w, h, 60, D3DFMT_R5G6B5});
    modes.push_back({w, h, 60, D3DFMT_X8R8G8B8});
  }
  return modes;
}

// Makes the context, checks that it can do what the devices need and prepares the shared white
// texture. Any failure returns null, and the shared struct then deletes a context already made.
Direct3DPtr CreateGlDirect3D(HWND window) {
  if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return nullptr;
  auto shared = std::make_shared<GlShared>();
  shared->window = window;
  shared->context = SDL_GL_CreateContext(window);
  if (!shared->context) return nullptr;
  // The context must be current before functions are looked up or GL is asked anything.
  if (SDL_GL_MakeCurrent(window, shared->context) != 0 || !shared->gl.Load()) return nullptr;
  int major = 0, minor = 0;
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // Two numbers are read from the start of the text: "2.1" gives 21 and passes, "1.5" gives 15 and
  // is refused.
  if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2 || major * 10 + minor < 21) return nullptr;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &shared->maxTextureSize);
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &shared->textureUnits);
  glGetIntegerv(GL_MAX_LIGHTS, &shared->maxLights);
  // Keeps at least one unit should the query give nothing.
  shared->textureUnits = std::max(shared->textureUnits, 1);
  const std::uint32_t white = 0xFFFFFFFFu;
  glGenTextures(1, &shared->white);
  glBindTexture(GL_TEXTURE_2D, shared->white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // The texture has a single level, and this tells GL not to expect more.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
  glBindTexture(GL_TEXTURE_2D, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  return std::make_shared<GlDirect3D>(std::move(shared));
}

}  // namespace platform
