// Screen texts are single-byte Windows-1252. Source files are UTF-8, so every
// literal with letters outside ASCII goes through Cp1252() and is converted
// while compiling: Cp1252(u8"Zurück").View() holds the byte 252 for the u.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

template <std::size_t N>
struct Cp1252Text {
  std::array<char, N> bytes{};
  std::size_t size = 0;
  constexpr std::string_view View() const { return {bytes.data(), size}; }
  std::string Str() const { return std::string(View()); }
  constexpr operator std::string_view() const { return View(); }
};

namespace detail {
// Code points of the bytes 0x80..0x9F in Windows-1252 (0 where undefined).
inline constexpr char32_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

constexpr char EncodeCodePoint(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (int i = 0; i < 32; ++i) {
    if (kCp1252High[i] == cp && cp != 0) return static_cast<char>(0x80 + i);
  }
  throw "character has no Windows-1252 code";  // a compile error in constant evaluation
}
}  // namespace detail

template <std::size_t N>
consteval Cp1252Text<N> Cp1252(const char8_t (&utf8)[N]) {
  Cp1252Text<N> out;
  std::size_t i = 0;
  while (i + 1 < N) {  // the last element is the terminating zero
    const auto b = static_cast<unsigned char>(utf8[i]);
    char32_t cp = 0;
    int extra = 0;
    if (b < 0x80) { cp = b; }
    else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; extra = 1; }
    else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; extra = 2; }
    else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; extra = 3; }
    else { throw "invalid UTF-8"; }
    ++i;
    for (int k = 0; k < extra; ++k, ++i) {
      if (i + 1 >= N) throw "truncated UTF-8";
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    }
    out.bytes[out.size++] = detail::EncodeCodePoint(cp);
  }
  return out;
}

// Converts UTF-8 text read at run time (data sources) to Windows-1252;
// GameError for invalid UTF-8 or a character Windows-1252 does not have.
std::string Utf8ToCp1252(std::string_view utf8);

// Converts Windows-1252 bytes to UTF-8, for messages printed on a terminal.
std::string Cp1252ToUtf8(std::string_view text);

}  // namespace platform
