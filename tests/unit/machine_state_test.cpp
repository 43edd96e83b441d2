#include <gtest/gtest.h>

#include "state/u_MachineState.h"
#include "state/u_Variables.h"

namespace {

// The records start zero-filled: a value-initialised record equals a fresh one
// in every field the games compare on.
TEST(MachineState, StartsZeroFilledWithItsBounds) {
  const game::TMachineState fresh{};
  EXPECT_EQ(fresh.Credit, 0);
  EXPECT_EQ(fresh.BetLevelEnabled[1], 0);
  EXPECT_EQ(fresh.BetLevelEnabled[8], 0);
  EXPECT_THROW((void)fresh.BetLevelEnabled[0], platform::GameError);
  EXPECT_EQ(fresh.SpecialCodePays[91], 0);
  EXPECT_THROW((void)fresh.SpecialCodePays[90], platform::GameError);
  EXPECT_THROW((void)fresh.AnywherePays[91], platform::GameError);
  EXPECT_THROW((void)fresh.TrayCoinX[0], platform::GameError);
  EXPECT_TRUE(fresh.CheatList.empty());
  EXPECT_FALSE(fresh.ProtocolFile.IsOpen());
  EXPECT_EQ(shell::GameMode, 0);
  EXPECT_EQ(shell::FrameTick, 0);
  EXPECT_EQ(&shell::MachineState, &game::MachineState);
  EXPECT_EQ(shell::gmExitSlides, 250);
  EXPECT_EQ(shell::mpMachineChooser, 49);
}

}  // namespace
