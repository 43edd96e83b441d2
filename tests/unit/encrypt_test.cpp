/*
 * Checks the path-based scrambling from the key up to whole files. A key is derived from a base
 * number and the file's path, it seeds a generator, and the top byte of each state scrambles one
 * byte. Reading back therefore needs the same base and the same path, apart from letter case.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/u_Encrypt.h"
#include "platform/checked.h"
#include "platform/random.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::TEncrypt;

// "AB" weighs 1 * 65 + 2 * 66 = 197. The flag set to true adds the sum instead of subtracting it,
// and a base of 0 stays 0.
TEST(Encrypt, DerivedKeyIsBaseMinusWeightedSumOfUpperCasedPath) {
  EXPECT_EQ(TEncrypt::DeriveKey("AB", 1000, false), 1000 - 197);
  EXPECT_EQ(TEncrypt::DeriveKey("ab", 1000, false), 1000 - 197);
  EXPECT_EQ(TEncrypt::DeriveKey("AB", 1000, true), 1000 + 197);
  EXPECT_EQ(TEncrypt::DeriveKey("AB", 0, false), 0);
  // Only a..z are upper-cased; the backslash and the dot count with their own codes.
  EXPECT_EQ(TEncrypt::DeriveKey("a\\b.c", 0x7FFFFFFF, false),
            0x7FFFFFFF - (1 * 65 + 2 * 92 + 3 * 66 + 4 * 46 + 5 * 67));
  EXPECT_NE(TEncrypt::DeriveKey("MACHINES\\X.CFG", 5000, false), TEncrypt::DeriveKey("MACHINES/X.CFG", 5000, false));
  // Wraps at 32 bits instead of overflowing.
  EXPECT_EQ(TEncrypt::DeriveKey("A", INT32_MIN, false), static_cast<std::int32_t>(0x80000000u - 65u));
}

TEST(Encrypt, KeystreamBytesAreTopBytesOfTheGenerator) {
  // K = 1: s1 = 134775814 = 0x08088406 -> 0x08; s2 = s1 * 134775813 + 1 mod 2^32.
  std::uint8_t bytes[3] = {0, 0, 0};
  // Scrambling zeros lays the keystream bare.
  TEncrypt::Apply(bytes, engine::kModeScramble, 1, false);
  const std::uint32_t s1 = 134775814u;
  const std::uint32_t s2 = s1 * 134775813u + 1u;
  const std::uint32_t s3 = s2 * 134775813u + 1u;
  EXPECT_EQ(bytes[0], 0x08);
  EXPECT_EQ(bytes[1], s2 >> 24);
  EXPECT_EQ(bytes[2], s3 >> 24);
  // Unscrambling takes it back; any other mode leaves bytes alone.
  TEncrypt::Apply(bytes, 7, 1, false);
  EXPECT_EQ(bytes[0], 0x08);
  TEncrypt::Apply(bytes, engine::kModeUnscramble, 1, false);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[2], 0);
}

TEST(Encrypt, RoundTripAndWrongPath) {
  platform::Bytes plain(1000);
  for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 7);
  const auto scrambled = engine::ScrambleBytes("MUSIC\\0.OGG", plain, 12345, engine::kModeScramble);
  EXPECT_NE(scrambled, plain);
  EXPECT_EQ(engine::ScrambleBytes("music\\0.ogg", scrambled, 12345, engine::kModeUnscramble), plain);
  // The leading dot and backslash shift each letter's position and so its weight, giving another
  // key.
  EXPECT_NE(engine::ScrambleBytes(".\\MUSIC\\0.OGG", scrambled, 12345, engine::kModeUnscramble), plain);
}

TEST(Encrypt, ListsRoundTripThroughFilesAndLeaveTheRandomSequenceAlone) {
  testsupport::TempDir dir;
  platform::LcgRandom reference(99);
  platform::LcgRandom used(99);
  // used and reference share a seed. If saving or loading drew a number, second would no longer be
  // the reference's second value.
  platform::SetRandomSource(&used);
  const auto first = platform::Random(1000);
  engine::Encryptor.SaveList("LIST.TXT", engine::kModeScramble, {"one", "", "drei"}, 4242, false, true);
  platform::TStringList back;
  // The lower-case name must find the file saved as LIST.TXT.
  engine::Encryptor.LoadList("list.txt", engine::kModeUnscramble, back, 4242, false, true);
  const auto second = platform::Random(1000);
  // used is a local, so the global source must let go of it before the test ends.
  platform::SetRandomSource(nullptr);
  EXPECT_EQ(back, (platform::TStringList{"one", "", "drei"}));
  EXPECT_EQ(first, reference.Next(1000));
  EXPECT_EQ(second, reference.Next(1000));

  engine::Encryptor.SaveList("EMPTY.TXT", engine::kModeScramble, {}, 4242, false, true);
  EXPECT_EQ(std::filesystem::file_size("EMPTY.TXT"), 0u);
  engine::Encryptor.LoadList("EMPTY.TXT", engine::kModeUnscramble, back, 4242, false, true);
  // back still held three lines, so loading replaces its contents.
  EXPECT_TRUE(back.empty());
  EXPECT_THROW(engine::Encryptor.LoadList("MISSING.TXT", 1, back, 4242, false, true), platform::FileError);
}

}  // namespace
