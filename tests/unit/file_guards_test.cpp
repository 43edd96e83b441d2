// The files layer against files that are no ordinary data: one far larger
// than any the game reads, a folder that cannot be listed, and a data folder
// another copy of the game holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/checked.h"
#include "platform/files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(FileGuards, AFileBeyondTheLimitIsAFileErrorNamingIt) {
  testsupport::TempDir dir;
  struct Case {
    std::uintmax_t size;
    bool read;
  };
  for (const Case c : {Case{0, true}, Case{platform::kMaxWholeFileBytes, true},
                       Case{platform::kMaxWholeFileBytes + 1, false}, Case{std::uintmax_t{3} << 30, false}}) {
    std::ofstream("BIG.TXT").close();
    fs::resize_file("BIG.TXT", c.size);  // sparse: no disk used
    if (c.read) {
      EXPECT_EQ(platform::ReadWholeFile("big.txt").size(), c.size);
    } else {
      try {
        platform::ReadWholeFile("big.txt");
        ADD_FAILURE() << c.size << " bytes were read";
      } catch (const platform::FileError& e) {
        EXPECT_EQ(std::string(e.what()), "big.txt: file too large: over 64 MB");
      }
    }
  }
}

TEST(FileGuards, AFolderThatCannotBeListedSaysWhyOnce) {
  testsupport::TempDir dir;
  std::ofstream("Machines").close();  // a file where the folder belongs
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(platform::ListFiles("Machines\\*.txt").empty());
  EXPECT_TRUE(platform::ListFiles("MACHINES\\*.txt").empty());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "quentara: the folder Machines cannot be listed: Not a directory\n");
}

TEST(FileGuards, OneCopyOfTheGameHoldsTheDataFolder) {
  testsupport::TempDir dir;
  fs::create_directories("DATAS");
  {
    const platform::TFolderLock first("DATAS");
    EXPECT_FALSE(first.Busy());
    // A lock of its own open file, as another process takes it.
    const platform::TFolderLock second("DATAS");
    EXPECT_TRUE(second.Busy());
  }
  const platform::TFolderLock afterTheFirstEnded("DATAS");
  EXPECT_FALSE(afterTheFirstEnded.Busy());
  // No lock file can be made: the game goes on.
  const platform::TFolderLock nowhere("NO SUCH FOLDER");
  EXPECT_FALSE(nowhere.Busy());
}

}  // namespace
