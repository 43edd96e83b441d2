// Result codes of the engine and the log that knows their texts. A code of 0
// or above is success, a negative one failure. The log is never switched on in
// this game, so reporting a code records nothing; callers act on the codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/d3d8.h"

namespace engine {

using platform::E_FAIL;
using platform::E_OUTOFMEMORY;
using platform::HRESULT;
using platform::S_OK;

constexpr HRESULT MakeCode(std::uint32_t value) { return static_cast<HRESULT>(value); }

inline constexpr HRESULT D3DAPPERR_NODIRECT3D = MakeCode(0x82000001);
inline constexpr HRESULT D3DAPPERR_NOCOMPATIBLEDEVICES = MakeCode(0x82000003);
inline constexpr HRESULT D3DAPPERR_NOWINDOWABLEDEVICES = MakeCode(0x82000004);
inline constexpr HRESULT D3DAPPERR_NOHARDWAREDEVICE = MakeCode(0x82000005);
inline constexpr HRESULT D3DAPPERR_HALNOTCOMPATIBLE = MakeCode(0x82000006);
inline constexpr HRESULT D3DAPPERR_NOWINDOWEDHAL = MakeCode(0x82000007);
inline constexpr HRESULT D3DAPPERR_NODESKTOPHAL = MakeCode(0x82000008);
inline constexpr HRESULT D3DAPPERR_NOHALTHISMODE = MakeCode(0x82000009);
inline constexpr HRESULT D3DAPPERR_NONZEROREFCOUNT = MakeCode(0x8200000A);
inline constexpr HRESULT D3DAPPERR_MEDIANOTFOUND = MakeCode(0x8200000B);
inline constexpr HRESULT D3DAPPERR_RESIZEFAILED = MakeCode(0x8200000C);
inline constexpr HRESULT D3DAPPERR_NULLREFDEVICE = MakeCode(0x8200000D);

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

// Kinds of log lines.
inline constexpr int kLogError = 0;
inline constexpr int kLogLine = 1;
inline constexpr int kLogWarning = 2;

class TProtokoll {
 public:
  TProtokoll() = default;

  void SetWindow(const void* wnd) { LogWnd = wnd; }
  // The message text of a code, Windows-1252 bytes.
  static std::string MessageFor(HRESULT code);
  // Forms the message and writes it to the log when the log is active; returns code.
  HRESULT LogError(HRESULT code, int kind);
  void Deactivate() { LogActive = false; }

  const void* LogWnd = nullptr;
  bool LogActive = false;
  // Lines written while active (the log file is never opened in this game).
  std::string Text;
};

// A data file the engine could not use and goes on without (a damaged
// picture or mesh): one line on stderr naming it and the reason, once per file
// while one engine lives (a new engine forgets the files noted before).
void NoteUnusableFile(std::string_view fileName, std::string_view reason);

}  // namespace engine
