/*
 * Scrambles and unscrambles whole files and string lists by adding or subtracting a keystream.
 * Loading and saving first settle the key, derived from the path or taken as given, then pass the
 * bytes through ApplyIfKeyed, which leaves them alone for key 0. A file reads back only when both
 * sides use the same base, the same spelling of the path and opposite modes.
 */
#include "engine/u_Encrypt.h"

namespace engine {

// The header's default arguments read this at each call, so a new value changes the key of later
// loads and saves that name no base.
std::int32_t FileKey = kDefaultFileKey;
TEncrypt Encryptor;

// Example: "ab" with base 100 sums 1 * 65 + 2 * 66 = 197 and gives -97, or 297 with addSum. Only a
// to z are folded, so another slash or folder prefix changes the key.
std::int32_t TEncrypt::DeriveKey(std::string_view name, std::int32_t base, bool addSum) {
  if (base == 0) return 0;
  std::uint32_t sum = 0;
  std::uint32_t position = 1;
  for (char ch : name) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    sum += position * c;
    ++position;
  }
  const auto b = static_cast<std::uint32_t>(base);
  return static_cast<std::int32_t>(addSum ? b + sum : b - sum);
}

// Key 1 makes the first state 0x08088406 and so k = 8: byte 250 scrambles to 2, and 2 - 8 wraps
// back to 250.
void TEncrypt::Apply(std::span<std::uint8_t> data, std::uint8_t mode, std::int32_t key, bool /*useTable*/) {
  if (mode != kModeScramble && mode != kModeUnscramble) return;
  std::uint32_t s = static_cast<std::uint32_t>(key);
  for (auto& b : data) {
    s = s * 134775813u + 1u;
    const auto k = static_cast<std::uint8_t>(s >> 24);
    b = mode == kModeScramble ? static_cast<std::uint8_t>(b + k) : static_cast<std::uint8_t>(b - k);
  }
}

void TEncrypt::ApplyIfKeyed(std::span<std::uint8_t> data, std::uint8_t mode, std::int32_t key, bool useTable) {
  if (key != 0) Apply(data, mode, key, useTable);
}

void TEncrypt::LoadList(std::string_view fileName, std::uint8_t mode, platform::TStringList& list, std::int32_t key,
                        bool useTable, bool keyFromName) const {
  list = platform::SplitLines(LoadFileBytes(fileName, mode, key, useTable, keyFromName));
}

void TEncrypt::SaveList(std::string_view fileName, std::uint8_t mode, const platform::TStringList& list,
                        std::int32_t key, bool useTable, bool keyFromName) const {
  const std::string text = platform::JoinLines(list);
  platform::Bytes data(text.begin(), text.end());
  // The sum is subtracted here as in LoadFileBytes; the two must match or a saved list won't read
  // back.
  const std::int32_t k = keyFromName ? DeriveKey(fileName, key, false) : key;
  ApplyIfKeyed(data, mode, k, useTable);
  platform::WriteFileAtomic(fileName, data);
}

void TEncrypt::ListFiles(std::string_view mask, platform::TStringList& list) const {
  list = platform::ListFiles(mask);
}

platform::Bytes ScrambleBytes(std::string_view path, std::span<const std::uint8_t> plain, std::int32_t base,
                              std::uint8_t mode) {
  platform::Bytes out(plain.begin(), plain.end());
  TEncrypt::ApplyIfKeyed(out, mode, TEncrypt::DeriveKey(path, base, false), false);
  return out;
}

platform::Bytes LoadFileBytes(std::string_view fileName, std::uint8_t mode, std::int32_t key, bool useTable,
                              bool keyFromName) {
  platform::Bytes data = platform::ReadWholeFile(fileName);
  const std::int32_t k = keyFromName ? TEncrypt::DeriveKey(fileName, key, false) : key;
  TEncrypt::ApplyIfKeyed(data, mode, k, useTable);
  return data;
}

platform::Bytes LoadScrambledFile(std::string_view path, std::int32_t base) {
  return LoadFileBytes(path, kModeUnscramble, base, false, true);
}

void SaveScrambledFile(std::string_view path, std::span<const std::uint8_t> plain, std::int32_t base) {
  platform::WriteFileAtomic(path, ScrambleBytes(path, plain, base, kModeScramble));
}

}  // namespace engine
