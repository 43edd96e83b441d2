#include "platform/program_end.h"

#include <cstdio>
#include <set>

#include "platform/files.h"
#include "platform/numbers.h"

namespace platform {
namespace {

// The length of the UTF-8 sequence of a printable character at text[at], or 0.
std::size_t PrintableUtf8(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (n == 0 || at + n > text.size()) return 0;
  char32_t cp = lead & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[at + i]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  const bool c1 = cp >= 0x80 && cp < 0xA0;
  const bool surrogate = cp >= 0xD800 && cp < 0xE000;
  return overlong || c1 || surrogate || cp > 0x10FFFF ? 0 : n;
}

std::set<std::string>& Reported() {
  static std::set<std::string> reported;
  return reported;
}

}  // namespace

std::string ShownOnTerminal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += text[i++];
    } else if (const std::size_t n = c >= 0x80 ? PrintableUtf8(text, i) : 0; n > 0) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      out += EscapedByte(c);
      ++i;
    }
  }
  return out;
}

void WriteStderrLine(std::string_view line) {
  const std::string shown = ShownOnTerminal(line) + "\n";
  if (std::fwrite(shown.data(), 1, shown.size(), stderr) != shown.size()) std::clearerr(stderr);
}

void NoteOnStderr(std::string_view text) { WriteStderrLine("quentara: " + std::string(text)); }

void EndProgram(std::string_view reason, int status) {
  NoteOnStderr(reason);
  throw ProgramEnd(status, std::string(reason));
}

bool FirstReport(std::string_view kind, std::string_view fileName) {
  return Reported().insert(std::string(kind) + ' ' + UpperAscii(fileName)).second;
}

void ForgetReports() { Reported().clear(); }

}  // namespace platform
