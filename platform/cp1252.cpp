/*
 * Converts text between Windows-1252 and UTF-8 at run time, using the table and encoder that the
 * compile-time conversion also uses. Both directions pass through a Unicode code point. Bytes
 * without a meaning become '?' on the way to UTF-8, while the way back throws a GameError.
 */
#include "platform/cp1252.h"

#include "platform/checked.h"

namespace platform {

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    char32_t cp = b;
    // Outside 0x80..0x9F the byte value already is the code point.
    if (b >= 0x80 && b < 0xA0) cp = detail::kCp1252High[b - 0x80] != 0 ? detail::kCp1252High[b - 0x80] : U'?';
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      // Three bytes are enough, as the table's largest entry is 0x2122. Byte 0x80 becomes 0x20AC
      // and is written as E2 82 AC.
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i++]);
    char32_t cp = b;
    int extra = 0;
    if (b >= 0x80) {
      if ((b & 0xE0) == 0xC0) {
        cp = b & 0x1F;
        extra = 1;
      } else if ((b & 0xF0) == 0xE0) {
        cp = b & 0x0F;
        extra = 2;
      } else if ((b & 0xF8) == 0xF0) {
        cp = b & 0x07;
        extra = 3;
      } else {
        // i has already moved past the lead byte, hence the - 1.
        throw GameError("invalid UTF-8 at byte " + std::to_string(i - 1));
      }
    }
    for (int k = 0; k < extra; ++k) {
      if (i >= utf8.size() || (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
        // Here i is the byte that should have continued the sequence, or the text length if it
        // ended early.
        throw GameError("invalid UTF-8 at byte " + std::to_string(i));
      }
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i++]) & 0x3F);
    }
    // The encoder throws a plain string, which suits compile time; callers here get a GameError.
    try {
      out += detail::EncodeCodePoint(cp);
    } catch (const char*) {
      throw GameError("U+" + std::to_string(static_cast<std::uint32_t>(cp)) + " has no Windows-1252 code");
    }
  }
  return out;
}

}  // namespace platform
