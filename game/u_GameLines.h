// The lever machine's game screen: money texts, the coin picture's tile in
// the coin atlas. The line operations themselves belong to TMainGame.
#pragma once

#include <cstdint>
#include <string>

namespace game {

// "$12.34" for 1234: whole units, ".", two digits of cents (of |v|).
std::string MoneyText(std::int64_t v);
// MoneyText with a "-" in front of a negative amount.
std::string SignedMoneyText(std::int64_t v);

// A tile of the coin atlas and the texture window that samples it.
struct TCoinTile {
  int Column = 0;
  int Row = 0;
  float ScaleU = 0, ScaleV = 0, OffsetU = 0, OffsetV = 0;
  bool Valid = false;  // points mode outside bet levels 1..8 has no tile
};
TCoinTile CoinTileFor(bool moneyMode, int betLevel);

}  // namespace game
