// Result codes and the texts of the log: the framework's own codes, the
// general text for every other one, Windows-1252 bytes, and a log that stays
// silent while it is not active.
#include <gtest/gtest.h>

#include "engine/u_error.h"

using namespace engine;

namespace {

TEST(ResultCodes, TextsByCodeInWindows1252) {
  struct Case { HRESULT code; std::string text; };
  const Case cases[] = {
      {E_OUTOFMEMORY, "Nicht genug Speicher."},
      {D3DAPPERR_NOCOMPATIBLEDEVICES, "Keine kompatiblen Devices gefunden."},
      {D3DAPPERR_NONZEROREFCOUNT, "NONZEROREFCOUNT"},
      {D3DAPPERR_RESIZEFAILED, "Das Direct3D Device konnte nicht vergr\xF6\xDF" "ert/verkleinert werden."},
      {D3DAPPERR_NODIRECT3D, "Kann Direct3D nicht starten. Auf korrekt installierte DirectX Version pr\xFC" "fen."},
      {E_FAIL, "Allgemeiner Programmfehler"},
      {MakeCode(0x82000002), "Allgemeiner Programmfehler"},
      {S_OK, "Allgemeiner Programmfehler"},
  };
  for (const Case& c : cases) EXPECT_EQ(TProtokoll::MessageFor(c.code), c.text) << std::hex << c.code;
  EXPECT_TRUE(Failed(D3DAPPERR_NULLREFDEVICE));
  EXPECT_TRUE(Succeeded(1));
}

TEST(ResultCodes, AnInactiveLogRecordsNothingButPassesTheCodeOn) {
  TProtokoll log;
  log.SetWindow(&log);
  EXPECT_EQ(log.LogError(D3DAPPERR_RESIZEFAILED, kLogError), D3DAPPERR_RESIZEFAILED);
  EXPECT_TRUE(log.Text.empty());
  log.LogActive = true;
  log.LogError(D3DAPPERR_NONZEROREFCOUNT, kLogWarning);
  EXPECT_NE(log.Text.find("NONZEROREFCOUNT"), std::string::npos);
  log.Deactivate();
  EXPECT_FALSE(log.LogActive);
}

}  // namespace
