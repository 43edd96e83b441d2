// Scrambled data files: every byte offset by one keystream byte, the stream
// seeded by a key derived from the base key and the file's own path.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace engine {

// The built-in base key, a build setting shared by the program and the data tool.
inline constexpr std::int32_t kDefaultFileKey = SLOT_FILE_KEY;
static_assert(kDefaultFileKey != 0, "the file key must be non-zero");

// The base key of all scrambled files; set once at start-up.
extern std::int32_t FileKey;

inline constexpr std::uint8_t kModeScramble = 0;
inline constexpr std::uint8_t kModeUnscramble = 1;

class TEncrypt {
 public:
  // 0 when Base is 0; else Base + S or Base - S, S the weighted sum of the
  // path's upper-cased characters; the arithmetic wraps at 32 bits.
  static std::int32_t DeriveKey(std::string_view name, std::int32_t base, bool addSum);
  // Mode 0 adds the keystream of Key, mode 1 subtracts it, other modes do nothing.
  static void Apply(std::span<std::uint8_t> data, std::uint8_t mode, std::int32_t key, bool useTable);
  static void ApplyIfKeyed(std::span<std::uint8_t> data, std::uint8_t mode, std::int32_t key, bool useTable);

  // Reads the whole list file; FileError when it is missing.
  void LoadList(std::string_view fileName, std::uint8_t mode, platform::TStringList& list, std::int32_t key,
                bool useTable, bool keyFromName) const;
  // Writes the list, CR LF after each line, replacing an existing file.
  void SaveList(std::string_view fileName, std::uint8_t mode, const platform::TStringList& list, std::int32_t key,
                bool useTable, bool keyFromName) const;
  void ListFiles(std::string_view mask, platform::TStringList& list) const;
};

extern TEncrypt Encryptor;

// A whole file read with the arguments every loader of scrambled files takes:
// the key derived from the path when keyFromName, the keystream applied in
// the given mode unless the key is 0.
platform::Bytes LoadFileBytes(std::string_view fileName, std::uint8_t mode, std::int32_t key, bool useTable,
                              bool keyFromName);
// The plain bytes of a scrambled file (derive the key from the path, read, unscramble).
platform::Bytes LoadScrambledFile(std::string_view path, std::int32_t base = FileKey);
// Scrambles the bytes under the path's key and writes them atomically.
void SaveScrambledFile(std::string_view path, std::span<const std::uint8_t> plain, std::int32_t base = FileKey);
// Plain bytes to scrambled bytes (or back) for a path, in memory.
platform::Bytes ScrambleBytes(std::string_view path, std::span<const std::uint8_t> plain, std::int32_t base,
                              std::uint8_t mode);

}  // namespace engine
