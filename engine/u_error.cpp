#include "engine/u_error.h"

#include <array>
#include <utility>

#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/program_end.h"

namespace engine {
namespace {

using platform::Cp1252;

// Log text is Windows-1252, so umlauts written here as UTF-8 must each become a single byte.
constexpr auto kOutOfMemory = Cp1252(u8"Nicht genug Speicher.");
constexpr auto kNoD3D = Cp1252(u8"Kann Direct3D nicht starten. Auf korrekt installierte DirectX Version prüfen.");
constexpr auto kNoDevices = Cp1252(u8"Keine kompatiblen Devices gefunden.");
constexpr auto kNoWindowable =
    Cp1252(u8"Das Programm kann nicht im Fenster unter den aktuellen Desktopeinstellungen laufen.");
constexpr auto kNoHardware = Cp1252(u8"Es konnte kein 3D Beschleuniger gefunden werden.");
constexpr auto kHalNotCompatible =
    Cp1252(u8"Das Programm erfordert spezielle Features, die die Grafikkarte nicht unterstützt.");
constexpr auto kNoWindowedHal = Cp1252(u8"Die Grafikkarte kann nicht im Fenstermodus rendern.");
constexpr auto kNoDesktopHal =
    Cp1252(u8"Die Grafikkarte kann mit den aktuellen Desktopeinstellungen nicht im Fenster rendern.");
constexpr auto kNoHalThisMode = Cp1252(
    u8"Das Programm erfordert spezielle Features, die unter den aktuellen Desktopeinstellungen nicht zur "
    u8"Verfügung stehen.");
constexpr auto kMediaNotFound =
    Cp1252(u8"Bestimmte Dateien konnten nicht gefunden werden. Neuinstallation der Anwendung empfohlen.");
constexpr auto kResizeFailed = Cp1252(u8"Das Direct3D Device konnte nicht vergrößert/verkleinert werden.");
constexpr auto kNullRef = Cp1252(u8"Es wird der Referenztreiber benutzt, der allerdings nichts rendern kann.");

// The table keeps views, not copies, so the texts must live as long as the program, as these
// constants do. A code not listed gets the general text.
const std::array<std::pair<HRESULT, std::string_view>, 13> kMessages = {{
    {E_OUTOFMEMORY, kOutOfMemory},
    {D3DAPPERR_NODIRECT3D, kNoD3D},
    {D3DAPPERR_NOCOMPATIBLEDEVICES, kNoDevices},
    {D3DAPPERR_NOWINDOWABLEDEVICES, kNoWindowable},
    {D3DAPPERR_NOHARDWAREDEVICE, kNoHardware},
    {D3DAPPERR_HALNOTCOMPATIBLE, kHalNotCompatible},
    {D3DAPPERR_NOWINDOWEDHAL, kNoWindowedHal},
    {D3DAPPERR_NODESKTOPHAL, kNoDesktopHal},
    {D3DAPPERR_NOHALTHISMODE, kNoHalThisMode},
    {D3DAPPERR_NONZEROREFCOUNT, "NONZEROREFCOUNT"},
    {D3DAPPERR_MEDIANOTFOUND, kMediaNotFound},
    {D3DAPPERR_RESIZEFAILED, kResizeFailed},
    {D3DAPPERR_NULLREFDEVICE, kNullRef},
}};

}  // namespace

std::string TProtokoll::MessageFor(HRESULT code) {
  for (const auto& [c, text] : kMessages) {
    if (c == code) return std::string(text);
  }
  return "Allgemeiner Programmfehler";
}

HRESULT TProtokoll::LogError(HRESULT code, int kind) {
  if (!LogActive) return code;
  static constexpr std::string_view kKinds[] = {"Fehler: ", "", "Warnung: "};
  // A kind outside 0 to 2 gets no prefix instead of reading past kKinds. Kind 2 with E_OUTOFMEMORY
  // gives "Warnung: Nicht genug Speicher."
  const std::string_view prefix = (kind >= 0 && kind <= 2) ? kKinds[kind] : "";
  Text += std::string(prefix) + MessageFor(code) + "\r\n";
  return code;
}

void NoteUnusableFile(std::string_view fileName, std::string_view reason) {
  // Paths are matched without regard to case, as the files are found.
  if (!platform::FirstReport("unusable", fileName)) return;
  platform::NoteOnStderr(std::string(fileName) + ": " + std::string(reason) + ", left out");
}

}  // namespace engine
