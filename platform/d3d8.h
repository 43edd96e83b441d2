// A Direct3D 8 style graphics object and device as abstract interfaces.
//
// The engine draws through IDirect3DDevice8 exactly as it would on Direct3D 8;
// the enum values, defaults and result codes are Direct3D's. Two backends
// implement it: the OpenGL 2.1 device (gl_device.h) and the recording device
// (recording_device.h) that draws nothing and remembers what was asked.
//
// Resources are shared: CreateTexture / CreateVertexBuffer / CreateIndexBuffer
// hand out std::shared_ptr, and binding one to the device (SetTexture,
// SetStreamSource, SetIndices) keeps a reference, as AddRef does on Direct3D.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/d3d8_types.h"

// Declared outside the namespace on purpose: inside, it would name a new type platform::SDL_Window
// that does not match SDL's own.
struct SDL_Window;

namespace platform {

// ---------------------------------------------------------------- results
using HRESULT = std::int32_t;

// The codes have the top bit set and do not fit a positive int32, so the cast makes them negative:
// 0x80004005 becomes -2147467259. SUCCEEDED and FAILED depend on that sign.
constexpr HRESULT MakeResult(std::uint32_t code) { return static_cast<HRESULT>(code); }

constexpr HRESULT S_OK = 0;
// Positive, so it counts as success in SUCCEEDED although it differs from D3D_OK. Test results
// with the helpers rather than by comparing with D3D_OK.
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT D3D_OK = 0;
constexpr HRESULT E_FAIL = MakeResult(0x80004005u);
constexpr HRESULT E_NOTIMPL = MakeResult(0x80004001u);
constexpr HRESULT E_OUTOFMEMORY = MakeResult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = MakeResult(0x80070057u);
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = MakeResult(0x88760818u);
constexpr HRESULT D3DERR_DRIVERINTERNALERROR = MakeResult(0x88760827u);
constexpr HRESULT D3DERR_NOTFOUND = MakeResult(0x88760866u);
constexpr HRESULT D3DERR_MOREDATA = MakeResult(0x88760867u);
// Lost and "not reset" are separate steps: a lost device has to be waited for, and one that is not
// reset can be given a Reset.
constexpr HRESULT D3DERR_DEVICELOST = MakeResult(0x88760868u);
constexpr HRESULT D3DERR_DEVICENOTRESET = MakeResult(0x88760869u);
constexpr HRESULT D3DERR_NOTAVAILABLE = MakeResult(0x8876086Au);
constexpr HRESULT D3DERR_INVALIDDEVICE = MakeResult(0x88760865u);
constexpr HRESULT D3DERR_INVALIDCALL = MakeResult(0x8876086Cu);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = MakeResult(0x8876017Cu);
constexpr HRESULT D3DXERR_INVALIDDATA = MakeResult(0x88760B59u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// ---------------------------------------------------------------- enums
using HWND = SDL_Window*;

// Channel letters run from the highest bit down, so A8R8G8B8 is the value 0xAARRGGBB, which
// little-endian memory stores as B, G, R, A. An X marks unused bits. The numbers have gaps and do
// not suit a dense table.
enum D3DFORMAT : std::uint32_t {
  D3DFMT_UNKNOWN = 0,
  D3DFMT_R8G8B8 = 20,
  D3DFMT_A8R8G8B8 = 21,
  D3DFMT_X8R8G8B8 = 22,
  D3DFMT_R5G6B5 = 23,
  D3DFMT_X1R5G5B5 = 24,
  D3DFMT_A1R5G5B5 = 25,
  D3DFMT_A4R4G4B4 = 26,
  D3DFMT_A8 = 28,
  D3DFMT_L8 = 50,
  D3DFMT_A8L8 = 51,
  // The D formats from here on are for depth buffers: D24S8 has 24 depth and 8 stencil bits, D24X8
  // has no stencil.
  D3DFMT_D16_LOCKABLE = 70,
  D3DFMT_D32 = 71,
  D3DFMT_D15S1 = 73,
  D3DFMT_D24S8 = 75,
  D3DFMT_D24X8 = 77,
  D3DFMT_D24X4S4 = 79,
  D3DFMT_D16 = 80,
  // The last three describe buffer contents rather than pixels and appear as the Format of buffer
  // descriptions.
  D3DFMT_VERTEXDATA = 100,
  D3DFMT_INDEX16 = 101,
  D3DFMT_INDEX32 = 102,
};

enum D3DDEVTYPE : std::uint32_t { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3 };

// The value is the sample count itself; 1 is not used and 0 means no multisampling.
enum D3DMULTISAMPLE_TYPE : std::uint32_t {
  D3DMULTISAMPLE_NONE = 0,
  D3DMULTISAMPLE_2_SAMPLES = 2,
  D3DMULTISAMPLE_3_SAMPLES = 3,
  D3DMULTISAMPLE_4_SAMPLES = 4,
  D3DMULTISAMPLE_5_SAMPLES = 5,
  D3DMULTISAMPLE_6_SAMPLES = 6,
  D3DMULTISAMPLE_7_SAMPLES = 7,
  D3DMULTISAMPLE_8_SAMPLES = 8,
  D3DMULTISAMPLE_9_SAMPLES = 9,
  D3DMULTISAMPLE_10_SAMPLES = 10,
  D3DMULTISAMPLE_11_SAMPLES = 11,
  D3DMULTISAMPLE_12_SAMPLES = 12,
  D3DMULTISAMPLE_13_SAMPLES = 13,
  D3DMULTISAMPLE_14_SAMPLES = 14,
  D3DMULTISAMPLE_15_SAMPLES = 15,
  D3DMULTISAMPLE_16_SAMPLES = 16,
};

enum D3DSWAPEFFECT : std::uint32_t {
  // After Present the back buffer content is undefined in this mode, so a frame must not rely on
  // pixels left from the one before.
  D3DSWAPEFFECT_DISCARD = 1,
  D3DSWAPEFFECT_FLIP = 2,
  D3DSWAPEFFECT_COPY = 3,
  D3DSWAPEFFECT_COPY_VSYNC = 4,
};

// The pool decides what survives a device loss. Default-pool buffers have to be released before
// Reset and created again after it; Direct3D restores managed resources itself.
enum D3DPOOL : std::uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2, D3DPOOL_SCRATCH = 3 };

enum D3DRESOURCETYPE : std::uint32_t {
  D3DRTYPE_SURFACE = 1,
  D3DRTYPE_VOLUME = 2,
  D3DRTYPE_TEXTURE = 3,
  D3DRTYPE_VOLUMETEXTURE = 4,
  D3DRTYPE_CUBETEXTURE = 5,
  D3DRTYPE_VERTEXBUFFER = 6,
  D3DRTYPE_INDEXBUFFER = 7,
};

// Usage flags.
constexpr DWORD D3DUSAGE_RENDERTARGET = 0x1;
constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x2;
// A promise not to read through the lock, which lets the buffer live in memory that is slow or
// impossible to read back.
constexpr DWORD D3DUSAGE_WRITEONLY = 0x8;
constexpr DWORD D3DUSAGE_SOFTWAREPROCESSING = 0x10;
constexpr DWORD D3DUSAGE_DONOTCLIP = 0x20;
constexpr DWORD D3DUSAGE_POINTS = 0x40;
// In Direct3D the discard and no-overwrite locks belong to buffers created with this usage.
constexpr DWORD D3DUSAGE_DYNAMIC = 0x200;

// Lock flags.
constexpr DWORD D3DLOCK_READONLY = 0x10;
constexpr DWORD D3DLOCK_NOSYSLOCK = 0x800;
// The caller promises to leave alone any data that earlier draws may still be using, so the lock
// need not wait for them. Typically used to append to a partly filled buffer.
constexpr DWORD D3DLOCK_NOOVERWRITE = 0x1000;
// Gives up the whole old content, so everything drawn afterwards must be written again. A common
// pattern appends with NOOVERWRITE and discards when the buffer is full.
constexpr DWORD D3DLOCK_DISCARD = 0x2000;

// Behaviour flags of CreateDevice.
constexpr DWORD D3DCREATE_FPU_PRESERVE = 0x2;
constexpr DWORD D3DCREATE_MULTITHREADED = 0x4;
// Direct3D accepts this together with hardware vertex processing, not with the software or mixed
// kind.
constexpr DWORD D3DCREATE_PUREDEVICE = 0x10;
// This flag and the next two exclude each other: CreateDevice expects exactly one of them.
constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr DWORD D3DCREATE_MIXED_VERTEXPROCESSING = 0x80;

// Presentation intervals (D3DPRESENT_PARAMETERS::FullScreen_PresentationInterval;
// taken in a window too). The default and ONE wait for the display's refresh;
// IMMEDIATE presents at once, for tests that drive many frames.
constexpr UINT D3DPRESENT_INTERVAL_DEFAULT = 0x0;
constexpr UINT D3DPRESENT_INTERVAL_ONE = 0x1;
constexpr UINT D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000;

// Capability bits the engine looks at.
constexpr DWORD D3DCAPS2_CANRENDERWINDOWED = 0x80000;
constexpr DWORD D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;
// A capability bit to test in DevCaps. The flag to pass to CreateDevice is D3DCREATE_PUREDEVICE,
// which has another value.
constexpr DWORD D3DDEVCAPS_PUREDEVICE = 0x100000;
constexpr DWORD D3DPMISCCAPS_CULLNONE = 0x10;
constexpr DWORD D3DPMISCCAPS_CULLCW = 0x20;
constexpr DWORD D3DPMISCCAPS_CULLCCW = 0x40;
constexpr DWORD D3DPMISCCAPS_NULLREFERENCE = 0x1000;
constexpr DWORD D3DPTEXTURECAPS_PERSPECTIVE = 0x1;
// A restriction rather than an ability: when set, texture sides must be powers of two, so a 100 x
// 60 picture needs a 128 x 64 texture.
constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x2;
constexpr DWORD D3DPTEXTURECAPS_ALPHA = 0x4;
// Also a restriction: width and height must be equal.
constexpr DWORD D3DPTEXTURECAPS_SQUAREONLY = 0x20;
constexpr DWORD D3DPTEXTURECAPS_MIPMAP = 0x4000;
constexpr DWORD D3DPTFILTERCAPS_MINFPOINT = 0x100;
constexpr DWORD D3DPTFILTERCAPS_MINFLINEAR = 0x200;
constexpr DWORD D3DPTFILTERCAPS_MIPFPOINT = 0x10000;
constexpr DWORD D3DPTFILTERCAPS_MIPFLINEAR = 0x20000;
constexpr DWORD D3DPTFILTERCAPS_MAGFPOINT = 0x1000000;
constexpr DWORD D3DPTFILTERCAPS_MAGFLINEAR = 0x2000000;
// Each of these bits is 1 shifted left by the matching D3DTEXTUREOP value less one: MODULATE is 4,
// so its bit is 0x8.
constexpr DWORD D3DTEXOPCAPS_DISABLE = 0x1;
constexpr DWORD D3DTEXOPCAPS_SELECTARG1 = 0x2;
constexpr DWORD D3DTEXOPCAPS_SELECTARG2 = 0x4;
constexpr DWORD D3DTEXOPCAPS_MODULATE = 0x8;
constexpr DWORD D3DTEXOPCAPS_MODULATE2X = 0x10;
constexpr DWORD D3DTEXOPCAPS_MODULATE4X = 0x20;
constexpr DWORD D3DTEXOPCAPS_ADD = 0x40;
// The same scheme applied to D3DBLEND: SRCALPHA is 5, giving 0x10, and SRCALPHASAT is 11, giving
// 0x400.
constexpr DWORD D3DPBLENDCAPS_SRCALPHA = 0x10;
constexpr DWORD D3DPBLENDCAPS_INVSRCALPHA = 0x20;
constexpr DWORD D3DPBLENDCAPS_SRCALPHASAT = 0x400;
constexpr DWORD D3DVTXPCAPS_TEXGEN = 0x1;
constexpr DWORD D3DVTXPCAPS_DIRECTIONALLIGHTS = 0x8;

// The numbers are sparse but can index a table of kRenderStateCount entries directly. Values
// travel as DWORD, whatever their real type: flags, enum values, colours or float bits.
enum D3DRENDERSTATETYPE : std::uint32_t {
  D3DRS_ZENABLE = 7,
  D3DRS_FILLMODE = 8,
  D3DRS_SHADEMODE = 9,
  D3DRS_LINEPATTERN = 10,
  D3DRS_ZWRITEENABLE = 14,
  D3DRS_ALPHATESTENABLE = 15,
  D3DRS_LASTPIXEL = 16,
  D3DRS_SRCBLEND = 19,
  D3DRS_DESTBLEND = 20,
  D3DRS_CULLMODE = 22,
  D3DRS_ZFUNC = 23,
  // Compared with the pixel's alpha on a scale of 0 to 255, using the function set in
  // D3DRS_ALPHAFUNC.
  D3DRS_ALPHAREF = 24,
  D3DRS_ALPHAFUNC = 25,
  D3DRS_DITHERENABLE = 26,
  D3DRS_ALPHABLENDENABLE = 27,
  D3DRS_FOGENABLE = 28,
  D3DRS_SPECULARENABLE = 29,
  D3DRS_ZVISIBLE = 30,
  D3DRS_FOGCOLOR = 34,
  D3DRS_FOGTABLEMODE = 35,
  // Start, end and density of the fog are floats passed as bit patterns: 1.0 is 0x3F800000, and
  // passing the integer 1 would mean a number close to zero.
  D3DRS_FOGSTART = 36,
  D3DRS_FOGEND = 37,
  D3DRS_FOGDENSITY = 38,
  D3DRS_EDGEANTIALIAS = 40,
  // A small integer from 0 to 16 in Direct3D 8, not a float. Higher values bring coplanar polygons
  // to the front.
  D3DRS_ZBIAS = 47,
  D3DRS_RANGEFOGENABLE = 48,
  D3DRS_STENCILENABLE = 52,
  D3DRS_STENCILFAIL = 53,
  D3DRS_STENCILZFAIL = 54,
  D3DRS_STENCILPASS = 55,
  D3DRS_STENCILFUNC = 56,
  D3DRS_STENCILREF = 57,
  D3DRS_STENCILMASK = 58,
  D3DRS_STENCILWRITEMASK = 59,
  // The constant colour that a texture stage reads through D3DTA_TFACTOR.
  D3DRS_TEXTUREFACTOR = 60,
  // Consecutive, so the state for coordinate set n is D3DRS_WRAP0 + n.
  D3DRS_WRAP0 = 128,
  D3DRS_WRAP1 = 129,
  D3DRS_WRAP2 = 130,
  D3DRS_WRAP3 = 131,
  D3DRS_WRAP4 = 132,
  D3DRS_WRAP5 = 133,
  D3DRS_WRAP6 = 134,
  D3DRS_WRAP7 = 135,
  D3DRS_CLIPPING = 136,
  // Has no effect on pre-transformed vertices, which skip transform and lighting and keep their
  // own diffuse colour.
  D3DRS_LIGHTING = 137,
  D3DRS_AMBIENT = 139,
  D3DRS_FOGVERTEXMODE = 140,
  D3DRS_COLORVERTEX = 141,
  D3DRS_LOCALVIEWER = 142,
  D3DRS_NORMALIZENORMALS = 143,
  // The four source states take a D3DMATERIALCOLORSOURCE and matter while D3DRS_COLORVERTEX is on.
  // They choose between the material and the colours stored in the vertex.
  D3DRS_DIFFUSEMATERIALSOURCE = 145,
  D3DRS_SPECULARMATERIALSOURCE = 146,
  D3DRS_AMBIENTMATERIALSOURCE = 147,
  D3DRS_EMISSIVEMATERIALSOURCE = 148,
  D3DRS_VERTEXBLEND = 151,
  D3DRS_CLIPPLANEENABLE = 152,
  D3DRS_SOFTWAREVERTEXPROCESSING = 153,
  D3DRS_POINTSIZE = 154,
  D3DRS_POINTSIZE_MIN = 155,
  D3DRS_POINTSPRITEENABLE = 156,
  D3DRS_POINTSCALEENABLE = 157,
  D3DRS_POINTSCALE_A = 158,
  D3DRS_POINTSCALE_B = 159,
  D3DRS_POINTSCALE_C = 160,
  D3DRS_MULTISAMPLEANTIALIAS = 161,
  D3DRS_MULTISAMPLEMASK = 162,
  D3DRS_PATCHEDGESTYLE = 163,
  D3DRS_PATCHSEGMENTS = 164,
  D3DRS_DEBUGMONITORTOKEN = 165,
  D3DRS_POINTSIZE_MAX = 166,
  D3DRS_INDEXEDVERTEXBLENDENABLE = 167,
  // Takes the D3DCOLORWRITEENABLE bits combined. With 0 no colour is written, while depth and
  // stencil can still change.
  D3DRS_COLORWRITEENABLE = 168,
  D3DRS_TWEENFACTOR = 170,
  D3DRS_BLENDOP = 171,
  D3DRS_POSITIONORDER = 172,
  D3DRS_NORMALORDER = 173,
};
// Render states are numbered below this bound.
constexpr std::uint32_t kRenderStateCount = 174;

// Filtering and addressing are set per stage here, not on the texture, so they stay in force when
// another texture is bound to that stage.
enum D3DTEXTURESTAGESTATETYPE : std::uint32_t {
  D3DTSS_COLOROP = 1,
  D3DTSS_COLORARG1 = 2,
  D3DTSS_COLORARG2 = 3,
  D3DTSS_ALPHAOP = 4,
  D3DTSS_ALPHAARG1 = 5,
  D3DTSS_ALPHAARG2 = 6,
  D3DTSS_BUMPENVMAT00 = 7,
  D3DTSS_BUMPENVMAT01 = 8,
  D3DTSS_BUMPENVMAT10 = 9,
  D3DTSS_BUMPENVMAT11 = 10,
  D3DTSS_TEXCOORDINDEX = 11,
  D3DTSS_ADDRESSU = 13,
  D3DTSS_ADDRESSV = 14,
  D3DTSS_BORDERCOLOR = 15,
  D3DTSS_MAGFILTER = 16,
  D3DTSS_MINFILTER = 17,
  D3DTSS_MIPFILTER = 18,
  D3DTSS_MIPMAPLODBIAS = 19,
  D3DTSS_MAXMIPLEVEL = 20,
  D3DTSS_MAXANISOTROPY = 21,
  D3DTSS_BUMPENVLSCALE = 22,
  D3DTSS_BUMPENVLOFFSET = 23,
  D3DTSS_TEXTURETRANSFORMFLAGS = 24,
  D3DTSS_ADDRESSW = 25,
  D3DTSS_COLORARG0 = 26,
  D3DTSS_ALPHAARG0 = 27,
  D3DTSS_RESULTARG = 28,
};
// One more than the highest number, 28, so a state can index a table row directly; the unused
// slots 0 and 12 are part of the count.
constexpr std::uint32_t kTextureStageStateCount = 29;
constexpr std::uint32_t kMaxTextureStages = 8;

// The cascade ends at the first stage whose colour operation is DISABLE; later stages are then
// ignored. MODULATE multiplies its two arguments, and the 2X and 4X forms scale the product to
// allow brightening.
enum D3DTEXTUREOP : DWORD {
  D3DTOP_DISABLE = 1,
  D3DTOP_SELECTARG1 = 2,
  D3DTOP_SELECTARG2 = 3,
  D3DTOP_MODULATE = 4,
  D3DTOP_MODULATE2X = 5,
  D3DTOP_MODULATE4X = 6,
  D3DTOP_ADD = 7,
  // Adds and then subtracts 0.5, so an argument of 0.5 leaves the other one unchanged.
  D3DTOP_ADDSIGNED = 8,
  D3DTOP_ADDSIGNED2X = 9,
  D3DTOP_SUBTRACT = 10,
  D3DTOP_ADDSMOOTH = 11,
  D3DTOP_BLENDDIFFUSEALPHA = 12,
  D3DTOP_BLENDTEXTUREALPHA = 13,
  D3DTOP_BLENDFACTORALPHA = 14,
  D3DTOP_BLENDTEXTUREALPHAPM = 15,
  D3DTOP_BLENDCURRENTALPHA = 16,
  D3DTOP_PREMODULATE = 17,
  D3DTOP_DOTPRODUCT3 = 24,
  // This operation and LERP need a third operand, taken from D3DTSS_COLORARG0 or D3DTSS_ALPHAARG0.
  D3DTOP_MULTIPLYADD = 25,
  D3DTOP_LERP = 26,
};

// Texture argument selectors and modifiers.
constexpr DWORD D3DTA_SELECTMASK = 0x0F;
constexpr DWORD D3DTA_DIFFUSE = 0x00;
// The result of the stage before; in stage 0 it means the diffuse colour.
constexpr DWORD D3DTA_CURRENT = 0x01;
constexpr DWORD D3DTA_TEXTURE = 0x02;
constexpr DWORD D3DTA_TFACTOR = 0x03;
constexpr DWORD D3DTA_SPECULAR = 0x04;
constexpr DWORD D3DTA_TEMP = 0x05;
// Modifiers are combined with a selector: an inverted texture is 0x02 | 0x10 = 0x12, and
// D3DTA_SELECTMASK recovers 0x02.
constexpr DWORD D3DTA_COMPLEMENT = 0x10;
constexpr DWORD D3DTA_ALPHAREPLICATE = 0x20;

// D3DTSS_TEXCOORDINDEX: low bits the coordinate set, high bits the generation.
constexpr DWORD D3DTSS_TCI_PASSTHRU = 0x00000;
// From here on coordinates are computed from the vertex in camera space instead of read from it.
// They usually need a texture matrix to bring them into the 0 to 1 range.
constexpr DWORD D3DTSS_TCI_CAMERASPACENORMAL = 0x10000;
constexpr DWORD D3DTSS_TCI_CAMERASPACEPOSITION = 0x20000;
constexpr DWORD D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR = 0x30000;

enum D3DTEXTURETRANSFORMFLAGS : DWORD {
  D3DTTFF_DISABLE = 0,
  D3DTTFF_COUNT1 = 1,
  D3DTTFF_COUNT2 = 2,
  D3DTTFF_COUNT3 = 3,
  D3DTTFF_COUNT4 = 4,
  // A flag added to a count: COUNT3 | PROJECTED is 259 and divides the first two coordinates by
  // the third.
  D3DTTFF_PROJECTED = 256,
};

enum D3DTEXTUREFILTERTYPE : DWORD {
  // As the mip filter this switches mipmapping off, leaving the largest level in use.
  D3DTEXF_NONE = 0,
  D3DTEXF_POINT = 1,
  D3DTEXF_LINEAR = 2,
  D3DTEXF_ANISOTROPIC = 3,
};

// For a coordinate of 1.25, WRAP samples at 0.25, MIRROR at 0.75 and CLAMP at the edge, 1.0.
// BORDER returns the colour in D3DTSS_BORDERCOLOR.
enum D3DTEXTUREADDRESS : DWORD {
  D3DTADDRESS_WRAP = 1,
  D3DTADDRESS_MIRROR = 2,
  D3DTADDRESS_CLAMP = 3,
  D3DTADDRESS_BORDER = 4,
  D3DTADDRESS_MIRRORONCE = 5,
};

// The result is source * SRCBLEND + destination * DESTBLEND. With SRCALPHA and INVSRCALPHA, a
// source of 200 at alpha 0.25 over 40 gives 50 + 30 = 80.
enum D3DBLEND : DWORD {
  D3DBLEND_ZERO = 1,
  D3DBLEND_ONE = 2,
  D3DBLEND_SRCCOLOR = 3,
  D3DBLEND_INVSRCCOLOR = 4,
  D3DBLEND_SRCALPHA = 5,
  D3DBLEND_INVSRCALPHA = 6,
  D3DBLEND_DESTALPHA = 7,
  D3DBLEND_INVDESTALPHA = 8,
  D3DBLEND_DESTCOLOR = 9,
  D3DBLEND_INVDESTCOLOR = 10,
  // Valid as a source factor: the smaller of source alpha and one minus destination alpha.
  D3DBLEND_SRCALPHASAT = 11,
  D3DBLEND_BOTHSRCALPHA = 12,
  D3DBLEND_BOTHINVSRCALPHA = 13,
};

enum D3DBLENDOP : DWORD {
  D3DBLENDOP_ADD = 1,
  // Source minus destination; REVSUBTRACT swaps the two.
  D3DBLENDOP_SUBTRACT = 2,
  D3DBLENDOP_REVSUBTRACT = 3,
  D3DBLENDOP_MIN = 4,
  D3DBLENDOP_MAX = 5,
};

// Names the winding that is thrown away, not the one that is kept. Mirroring a model reverses its
// winding, so the mode has to change with it.
enum D3DCULL : DWORD { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };

// The new value stands on the left: LESSEQUAL passes a pixel whose depth is at most the stored
// one. The alpha test compares the pixel's alpha with the reference in the same way.
enum D3DCMPFUNC : DWORD {
  D3DCMP_NEVER = 1,
  D3DCMP_LESS = 2,
  D3DCMP_EQUAL = 3,
  D3DCMP_LESSEQUAL = 4,
  D3DCMP_GREATER = 5,
  D3DCMP_NOTEQUAL = 6,
  D3DCMP_GREATEREQUAL = 7,
  D3DCMP_ALWAYS = 8,
};

enum D3DSTENCILOP : DWORD {
  D3DSTENCILOP_KEEP = 1,
  D3DSTENCILOP_ZERO = 2,
  D3DSTENCILOP_REPLACE = 3,
  // The SAT forms stop at the limit, while INCR and DECR wrap around: with 8 stencil bits, 255
  // plus one stays 255 here and becomes 0 with INCR.
  D3DSTENCILOP_INCRSAT = 4,
  D3DSTENCILOP_DECRSAT = 5,
  D3DSTENCILOP_INVERT = 6,
  D3DSTENCILOP_INCR = 7,
  D3DSTENCILOP_DECR = 8,
};

enum D3DFILLMODE : DWORD { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
enum D3DSHADEMODE : DWORD { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2, D3DSHADE_PHONG = 3 };
enum D3DZBUFFERTYPE : DWORD { D3DZB_FALSE = 0, D3DZB_TRUE = 1, D3DZB_USEW = 2 };
// LINEAR uses start and end, the EXP modes use density. With start 10 and end 50, a point at
// distance 20 keeps (50 - 20) / (50 - 10) = 0.75 of its own colour.
enum D3DFOGMODE : DWORD { D3DFOG_NONE = 0, D3DFOG_EXP = 1, D3DFOG_EXP2 = 2, D3DFOG_LINEAR = 3 };
enum D3DMATERIALCOLORSOURCE : DWORD { D3DMCS_MATERIAL = 0, D3DMCS_COLOR1 = 1, D3DMCS_COLOR2 = 2 };

constexpr DWORD D3DCOLORWRITEENABLE_RED = 0x1;
constexpr DWORD D3DCOLORWRITEENABLE_GREEN = 0x2;
constexpr DWORD D3DCOLORWRITEENABLE_BLUE = 0x4;
constexpr DWORD D3DCOLORWRITEENABLE_ALPHA = 0x8;

// The numbers are widely spaced, so a table needs a mapping. The matrix of texture stage n is
// D3DTS_TEXTURE0 + n. Direct3D multiplies row vectors in the order world, view, projection.
enum D3DTRANSFORMSTATETYPE : std::uint32_t {
  D3DTS_VIEW = 2,
  D3DTS_PROJECTION = 3,
  D3DTS_TEXTURE0 = 16,
  D3DTS_TEXTURE1 = 17,
  D3DTS_TEXTURE2 = 18,
  D3DTS_TEXTURE3 = 19,
  D3DTS_TEXTURE4 = 20,
  D3DTS_TEXTURE5 = 21,
  D3DTS_TEXTURE6 = 22,
  D3DTS_TEXTURE7 = 23,
  D3DTS_WORLD = 256,
};

// Draw calls count primitives, not vertices. Ten triangles take 30 vertices as a list and 12 as a
// strip or fan; ten lines take 20 as a list and 11 as a strip.
enum D3DPRIMITIVETYPE : std::uint32_t {
  D3DPT_POINTLIST = 1,
  D3DPT_LINELIST = 2,
  D3DPT_LINESTRIP = 3,
  D3DPT_TRIANGLELIST = 4,
  D3DPT_TRIANGLESTRIP = 5,
  D3DPT_TRIANGLEFAN = 6,
};

enum D3DLIGHTTYPE : std::uint32_t { D3DLIGHT_POINT = 1, D3DLIGHT_SPOT = 2, D3DLIGHT_DIRECTIONAL = 3 };

// Flexible vertex format bits.
constexpr DWORD D3DFVF_XYZ = 0x002;
// Replaces D3DFVF_XYZ rather than adding to it: the position is already in screen pixels and
// carries a fourth float, the reciprocal of w.
constexpr DWORD D3DFVF_XYZRHW = 0x004;
constexpr DWORD D3DFVF_NORMAL = 0x010;
constexpr DWORD D3DFVF_PSIZE = 0x020;
constexpr DWORD D3DFVF_DIFFUSE = 0x040;
constexpr DWORD D3DFVF_SPECULAR = 0x080;
// The texture bits form a number, not flags: the count of coordinate sets shifted left by 8.
// Combining TEX1 and TEX2 would therefore ask for three sets.
constexpr DWORD D3DFVF_TEX1 = 0x100;
constexpr DWORD D3DFVF_TEX2 = 0x200;
// The two formats the game draws: pre-transformed screen vertices (x, y, z,
// rhw, diffuse, u, v: 28 bytes) and lit model vertices (position, normal,
// diffuse, u, v: 36 bytes).
constexpr DWORD kFvfScreenVertex = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;         // 0x144
// Fields lie in the vertex in a fixed order, whatever the order of the bits here: 12 bytes of
// position, 12 of normal, 4 of colour and 8 of coordinates make 36.
constexpr DWORD kFvfModelVertex = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;  // 0x152
// Bytes per vertex of a format, 0 for a format the devices do not draw.
UINT FvfStride(DWORD fvf);

constexpr DWORD D3DCLEAR_TARGET = 0x1;
constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;
// Direct3D rejects this flag when the depth buffer has no stencil bits.
constexpr DWORD D3DCLEAR_STENCIL = 0x4;

constexpr UINT D3DADAPTER_DEFAULT = 0;

// Render states hold floats as their bit patterns.
DWORD FloatToDword(float f);
float DwordToFloat(DWORD d);

// ---------------------------------------------------------------- records
struct D3DDISPLAYMODE {
  UINT Width = 0;
  UINT Height = 0;
  UINT RefreshRate = 0;
  D3DFORMAT Format = D3DFMT_UNKNOWN;
  // Refresh rate and format take part in the comparison, so the same resolution at 60 and 75 Hz
  // counts as two modes.
  friend bool operator==(const D3DDISPLAYMODE&, const D3DDISPLAYMODE&) = default;
};

struct D3DADAPTER_IDENTIFIER8 {
  std::string Driver;
  std::string Description;
  DWORD VendorId = 0;
  DWORD DeviceId = 0;
};

// Starts with zeros, which read as "no capability" and "limit 0", so a backend must fill in
// whatever it supports.
struct D3DCAPS8 {
  D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
  UINT AdapterOrdinal = 0;
  DWORD Caps = 0;
  DWORD Caps2 = 0;
  DWORD Caps3 = 0;
  DWORD PresentationIntervals = 0;
  DWORD CursorCaps = 0;
  DWORD DevCaps = 0;
  DWORD PrimitiveMiscCaps = 0;
  DWORD RasterCaps = 0;
  DWORD ZCmpCaps = 0;
  DWORD SrcBlendCaps = 0;
  DWORD DestBlendCaps = 0;
  DWORD AlphaCmpCaps = 0;
  DWORD ShadeCaps = 0;
  DWORD TextureCaps = 0;
  DWORD TextureFilterCaps = 0;
  DWORD CubeTextureFilterCaps = 0;
  DWORD VolumeTextureFilterCaps = 0;
  DWORD TextureAddressCaps = 0;
  DWORD VolumeTextureAddressCaps = 0;
  DWORD LineCaps = 0;
  DWORD MaxTextureWidth = 0;
  DWORD MaxTextureHeight = 0;
  DWORD MaxVolumeExtent = 0;
  DWORD MaxTextureRepeat = 0;
  DWORD MaxTextureAspectRatio = 0;
  DWORD MaxAnisotropy = 0;
  float MaxVertexW = 0;
  float GuardBandLeft = 0, GuardBandTop = 0, GuardBandRight = 0, GuardBandBottom = 0;
  float ExtentsAdjust = 0;
  DWORD StencilCaps = 0;
  DWORD FVFCaps = 0;
  DWORD TextureOpCaps = 0;
  DWORD MaxTextureBlendStages = 0;
  DWORD MaxSimultaneousTextures = 0;
  DWORD VertexProcessingCaps = 0;
  DWORD MaxActiveLights = 0;
  DWORD MaxUserClipPlanes = 0;
  DWORD MaxVertexBlendMatrices = 0;
  DWORD MaxVertexBlendMatrixIndex = 0;
  float MaxPointSize = 0;
  DWORD MaxPrimitiveCount = 0;
  DWORD MaxVertexIndex = 0;
  DWORD MaxStreams = 0;
  DWORD MaxStreamStride = 0;
  DWORD VertexShaderVersion = 0;
  DWORD MaxVertexShaderConst = 0;
  DWORD PixelShaderVersion = 0;
  float MaxPixelShaderValue = 0;
};

struct D3DPRESENT_PARAMETERS {
  UINT BackBufferWidth = 0;
  UINT BackBufferHeight = 0;
  D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
  UINT BackBufferCount = 0;
  D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
  D3DSWAPEFFECT SwapEffect = D3DSWAPEFFECT_DISCARD;
  HWND hDeviceWindow = nullptr;
  bool Windowed = false;
  // When true the device makes its own depth buffer, and AutoDepthStencilFormat has to name a
  // depth format; otherwise that field is ignored.
  bool EnableAutoDepthStencil = false;
  D3DFORMAT AutoDepthStencilFormat = D3DFMT_UNKNOWN;
  DWORD Flags = 0;
  // Direct3D requires 0 here for a windowed device.
  UINT FullScreen_RefreshRateInHz = 0;
  UINT FullScreen_PresentationInterval = 0;
};

struct D3DSURFACE_DESC {
  D3DFORMAT Format = D3DFMT_UNKNOWN;
  D3DRESOURCETYPE Type = D3DRTYPE_SURFACE;
  DWORD Usage = 0;
  D3DPOOL Pool = D3DPOOL_DEFAULT;
  UINT Size = 0;
  D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
  UINT Width = 0;
  UINT Height = 0;
};

struct D3DVERTEXBUFFER_DESC {
  D3DFORMAT Format = D3DFMT_VERTEXDATA;
  D3DRESOURCETYPE Type = D3DRTYPE_VERTEXBUFFER;
  DWORD Usage = 0;
  D3DPOOL Pool = D3DPOOL_DEFAULT;
  UINT Size = 0;
  DWORD FVF = 0;
};

struct D3DINDEXBUFFER_DESC {
  D3DFORMAT Format = D3DFMT_INDEX16;
  D3DRESOURCETYPE Type = D3DRTYPE_INDEXBUFFER;
  DWORD Usage = 0;
  D3DPOOL Pool = D3DPOOL_DEFAULT;
  UINT Size = 0;
};

// By default the depth range is the full 0 to 1 but the size is empty, so Width and Height must be
// set. A narrower range such as 0 to 0.1 keeps what is drawn in front of the rest.
struct D3DVIEWPORT8 {
  DWORD X = 0, Y = 0, Width = 0, Height = 0;
  float MinZ = 0, MaxZ = 1;
  friend bool operator==(const D3DVIEWPORT8&, const D3DVIEWPORT8&) = default;
};

struct D3DMATERIAL8 {
  D3DCOLORVALUE Diffuse, Ambient, Specular, Emissive;
  float Power = 0;
};

// Which fields count depends on Type: a directional light uses Direction and ignores Position,
// Range and attenuation; a point light uses those and ignores Direction.
struct D3DLIGHT8 {
  D3DLIGHTTYPE Type = D3DLIGHT_DIRECTIONAL;
  D3DCOLORVALUE Diffuse, Specular, Ambient;
  D3DVECTOR Position;
  D3DVECTOR Direction;  // the direction the light travels, in world space
  float Range = 0;
  float Falloff = 0;
  // Brightness at distance d is 1 / (A0 + A1 * d + A2 * d * d): 1, 0.1 and 0 halve it at 10. At
  // least one must be set for a point or spot light, since all zeros give a division by zero.
  float Attenuation0 = 0, Attenuation1 = 0, Attenuation2 = 0;
  // Full cone angles in radians: Theta bounds the bright inner cone and must not exceed Phi, the
  // outer one.
  float Theta = 0, Phi = 0;
};

// Step from row to row by Pitch instead of the width: in a 32-bit format the pixel in column x of
// row y starts at y * Pitch + x * 4 bytes from pBits.
struct D3DLOCKED_RECT {
  std::int32_t Pitch = 0;  // bytes per row
  void* pBits = nullptr;
};

// ---------------------------------------------------------------- resources
// Texture levels in D3DFMT_A8R8G8B8 hold the bytes B, G, R, A per pixel.
class IDirect3DTexture8 {
 public:
  virtual ~IDirect3DTexture8() = default;
  // Level 0 is the full size and each further level halves both sides down to 1, so 256 x 64 is
  // followed by 128 x 32.
  virtual DWORD GetLevelCount() const = 0;
  virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC& desc) const = 0;
  // Pitch is Width * 4 for 32-bit formats; the new content reaches the
  // device at UnlockRect. A lock is for writing the whole level: what an
  // earlier lock wrote may be gone (the OpenGL backend keeps only its copy).
  virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT& locked, DWORD flags) = 0;
  // Must follow each successful LockRect of the same level; pBits is not to be used afterwards.
  virtual HRESULT UnlockRect(UINT level) = 0;
};

class IDirect3DVertexBuffer8 {
 public:
  virtual ~IDirect3DVertexBuffer8() = default;
  // size 0 locks the whole buffer from offset on.
  virtual HRESULT Lock(UINT offset, UINT size, std::span<std::byte>& data, DWORD flags) = 0;
  // The span from Lock is invalid after this. BufferLock makes the call by itself at the end of
  // its scope.
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC& desc) const = 0;
};

// 16-bit indices.
class IDirect3DIndexBuffer8 {
 public:
  virtual ~IDirect3DIndexBuffer8() = default;
  // Offset and size are bytes, not indices: index n starts at byte 2 * n.
  virtual HRESULT Lock(UINT offset, UINT size, std::span<std::byte>& data, DWORD flags) = 0;
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC& desc) const = 0;
};

using TexturePtr = std::shared_ptr<IDirect3DTexture8>;
using VertexBufferPtr = std::shared_ptr<IDirect3DVertexBuffer8>;
using IndexBufferPtr = std::shared_ptr<IDirect3DIndexBuffer8>;

// Locks a vertex or index buffer for the lifetime of the object.
//   BufferLock lock(*vb, 0, 0, D3DLOCK_DISCARD);
//   if (lock.ok()) std::memcpy(lock.data().data(), ...);
template <class Buffer>
class BufferLock {
 public:
  // Holds a plain pointer and no reference, so the buffer must outlive the lock.
  BufferLock(Buffer& buffer, UINT offset, UINT size, DWORD flags) : buffer_(&buffer) {
    result_ = buffer.Lock(offset, size, data_, flags);
    // Clearing the pointer records the failure: ok() turns false and the destructor does not
    // unlock what was never locked.
    if (FAILED(result_)) buffer_ = nullptr;
  }
  ~BufferLock() {
    // Close the scope before drawing from the buffer, because the unlock happens here. Its result
    // is dropped, as a destructor cannot return one.
    if (buffer_) buffer_->Unlock();
  }
  // A copy would unlock the same buffer a second time.
  BufferLock(const BufferLock&) = delete;
  BufferLock& operator=(const BufferLock&) = delete;
  bool ok() const { return buffer_ != nullptr; }
  HRESULT result() const { return result_; }
  // Use the span after ok() has returned true and while this object exists.
  std::span<std::byte> data() const { return data_; }

 private:
  Buffer* buffer_;
  HRESULT result_ = E_FAIL;
  std::span<std::byte> data_;
};

// ---------------------------------------------------------------- device
class IDirect3DDevice8 {
 public:
  virtual ~IDirect3DDevice8() = default;

  // --- lifecycle
  // D3D_OK, D3DERR_DEVICELOST (frames are skipped) or D3DERR_DEVICENOTRESET
  // (Reset now).
  virtual HRESULT TestCooperativeLevel() = 0;
  // Applies new presentation parameters and puts every render state,
  // texture-stage state, transform, light, material, binding and the viewport
  // back to Direct3D's defaults. Fails with D3DERR_INVALIDCALL while a
  // default-pool buffer made by this device is still alive, and with
  // D3DERR_DEVICELOST while the device is lost. Any other failure leaves
  // the device "not reset" until a reset succeeds.
  virtual HRESULT Reset(D3DPRESENT_PARAMETERS& params) = 0;
  // Shows the back buffer (the whole of it) in the window.
  virtual HRESULT Present() = 0;
  // Shows the last presented picture once more, also while the device is
  // lost: X keeps no picture of a window that was covered, so one uncovered
  // while the program renders no frames shows it again this way.
  virtual HRESULT PresentAgain() = 0;
  virtual HRESULT GetDeviceCaps(D3DCAPS8& caps) const = 0;
  virtual HRESULT GetDisplayMode(D3DDISPLAYMODE& mode) const = 0;
  // Description of back buffer 0.
  virtual HRESULT GetBackBufferDesc(D3DSURFACE_DESC& desc) const = 0;
  virtual HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS& params) const = 0;
  // The back buffer as 0xAARRGGBB values, top row first (screenshots and
  // tests). D3DERR_NOTAVAILABLE on a device that draws nothing.
  virtual HRESULT GetBackBufferData(std::vector<D3DCOLOR>& pixels, UINT& width, UINT& height) = 0;

  // Device loss. The window reports focus changes; a full-screen device
  // loses itself when the focus goes and becomes resettable when it returns.
  virtual void NotifyFocus(bool focused) = 0;
  // Test hook: the device is lost at once; it turns "not reset" at the next
  // NotifyFocus(true) or MarkResettable().
  virtual void SimulateDeviceLost() = 0;
  // Moves a lost device on without a focus change: TestCooperativeLevel then answers
  // D3DERR_DEVICENOTRESET and Reset can be tried.
  virtual void MarkResettable() = 0;

  // --- resources
  virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                TexturePtr& texture) = 0;
  // A zero length is D3DERR_INVALIDCALL.
  virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, VertexBufferPtr& buffer) = 0;
  // Only D3DFMT_INDEX16.
  virtual HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IndexBufferPtr& buffer) = 0;

  // --- frame
  virtual HRESULT BeginScene() = 0;
  // Closes the scene opened by BeginScene. Drawing belongs between the two, and Present comes
  // after.
  virtual HRESULT EndScene() = 0;
  // Empty rects clear the whole viewport. Ignores the colour and depth write
  // masks, as Direct3D does.
  virtual HRESULT Clear(std::span<const D3DRECT> rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) = 0;

  // --- state
  virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix) = 0;
  virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX& matrix) const = 0;
  // Reset puts the viewport back to its default, so a custom one has to be set again afterwards,
  // as do the other states in this section.
  virtual HRESULT SetViewport(const D3DVIEWPORT8& viewport) = 0;
  virtual HRESULT GetViewport(D3DVIEWPORT8& viewport) const = 0;
  virtual HRESULT SetMaterial(const D3DMATERIAL8& material) = 0;
  virtual HRESULT GetMaterial(D3DMATERIAL8& material) const = 0;
  // Light indices 0 to 7.
  virtual HRESULT SetLight(DWORD index, const D3DLIGHT8& light) = 0;
  virtual HRESULT GetLight(DWORD index, D3DLIGHT8& light) const = 0;
  // Describing a light with SetLight does not switch it on. It takes this call as well, and
  // D3DRS_LIGHTING, for the light to show.
  virtual HRESULT LightEnable(DWORD index, bool enable) = 0;
  virtual HRESULT GetLightEnable(DWORD index, bool& enable) const = 0;
  // Pass float states through FloatToDword; a plain conversion would hand over the rounded number
  // instead of its bits.
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
  virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD& value) const = 0;
  // Stages 0 to 7; a null texture unbinds.
  virtual HRESULT SetTexture(DWORD stage, TexturePtr texture) = 0;
  // The pointer handed out shares ownership, so keeping it keeps the texture alive even after it
  // is unbound.
  virtual HRESULT GetTexture(DWORD stage, TexturePtr& texture) const = 0;
  virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) = 0;
  virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD& value) const = 0;

  // --- drawing
  // Stream 0 only.
  virtual HRESULT SetStreamSource(UINT stream, VertexBufferPtr buffer, UINT stride) = 0;
  virtual HRESULT GetStreamSource(UINT stream, VertexBufferPtr& buffer, UINT& stride) const = 0;
  // The base is added to each index when drawing: index 5 with a base of 100 fetches vertex 105.
  // This lets several models share one vertex buffer with indices counted from 0.
  virtual HRESULT SetIndices(IndexBufferPtr buffer, UINT baseVertexIndex) = 0;
  // The fixed-function vertex format (0x144 or 0x152).
  virtual HRESULT SetVertexShader(DWORD fvf) = 0;
  virtual HRESULT GetVertexShader(DWORD& fvf) const = 0;
  // Reads VertexCountFor(type, primitiveCount) vertices from stream 0, starting at startVertex, so
  // the stream and the vertex format must be set first.
  virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) = 0;
  // minIndex and numVertices state the range of vertices used, before the base is added;
  // startIndex is a position in the index buffer. A quad with indices 0, 1, 2, 2, 1, 3 has
  // minIndex 0, numVertices 4 and primitiveCount 2.
  virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                       UINT primitiveCount) = 0;
  // Vertices from memory, stride bytes apart; unbinds stream 0 afterwards as
  // Direct3D does.
  virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, std::span<const std::byte> vertices,
                                  UINT stride) = 0;
};

using DevicePtr = std::shared_ptr<IDirect3DDevice8>;

// ---------------------------------------------------------------- object
class IDirect3D8 {
 public:
  virtual ~IDirect3D8() = default;
  virtual UINT GetAdapterCount() const = 0;
  virtual HRESULT GetAdapterIdentifier(UINT adapter, D3DADAPTER_IDENTIFIER8& id) const = 0;
  // Modes of any format, in the adapter's order.
  virtual UINT GetAdapterModeCount(UINT adapter) const = 0;
  // The mode number runs from 0 to GetAdapterModeCount less one, and neighbouring entries may
  // differ in nothing but refresh rate or format.
  virtual HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE& out) const = 0;
  virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE& mode) const = 0;
  virtual HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                                  bool windowed) const = 0;
  // adapterFormat is the display mode's format and checkFormat the candidate. Usage and resource
  // type say what it is wanted for: D3DUSAGE_DEPTHSTENCIL with D3DRTYPE_SURFACE asks about a depth
  // buffer.
  virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                    D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) const = 0;
  virtual HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, bool windowed,
                                             D3DMULTISAMPLE_TYPE multiSample) const = 0;
  // A depth format that passes CheckDeviceFormat may still not work with a given render target, so
  // ask this second, before CreateDevice.
  virtual HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                         D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) const = 0;
  // Answers before any device exists, so the caller can choose the vertex processing flags for
  // CreateDevice from DevCaps.
  virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8& caps) const = 0;
  // The device is created on this adapter ordinal; its caps carry it.
  virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                               D3DPRESENT_PARAMETERS& params, DevicePtr& device) = 0;
};

using Direct3DPtr = std::shared_ptr<IDirect3D8>;

// Vertices each kind of primitive needs.
UINT VertexCountFor(D3DPRIMITIVETYPE type, UINT primitiveCount);
// Direct3D's value of every render state after device creation and reset.
DWORD DefaultRenderState(D3DRENDERSTATETYPE state, const D3DPRESENT_PARAMETERS& params);
// The stage matters: in Direct3D the colour operation starts as MODULATE in stage 0 and DISABLE in
// the others, and the coordinate index starts as the stage number.
DWORD DefaultTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type);
// "D3DRS_LIGHTING", "D3DTSS_COLOROP"...; the number for unknown values.
std::string RenderStateName(D3DRENDERSTATETYPE state);
std::string TextureStageStateName(D3DTEXTURESTAGESTATETYPE type);
// S_OK and D3D_OK are both 0, so the name cannot tell which of them the code used.
std::string ResultName(HRESULT hr);

}  // namespace platform
