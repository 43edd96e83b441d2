#include <gtest/gtest.h>

#include "tests/support/program_state.h"

namespace {

// Every test starts from the program-wide state of a fresh process, so that
// the whole binary passes in one process and in any order (--gtest_shuffle).
class FreshProgramStateBeforeEachTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { testsupport::ResetProgramState(); }
};

}  // namespace

int main(int argc, char** argv) {
  testsupport::NoteFreshProgramState();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProgramStateBeforeEachTest);
  return RUN_ALL_TESTS();
}
