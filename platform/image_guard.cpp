#include "platform/image_guard.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

using Bytes = std::span<const std::uint8_t>;

unsigned Be16(Bytes d, std::size_t at) { return unsigned{d[at]} << 8 | d[at + 1]; }

std::uint32_t Be32(Bytes d, std::size_t at) {
  return std::uint32_t{d[at]} << 24 | std::uint32_t{d[at + 1]} << 16 | std::uint32_t{d[at + 2]} << 8 | d[at + 3];
}

// ---- JPEG ----

// Which Huffman tables (class 0 = DC, 1 = AC; ids 0..3) a DHT has defined so far.
using DefinedTables = std::array<std::bitset<4>, 2>;

bool StartsAsJpeg(Bytes d) {
  std::size_t i = 0;
  while (i < d.size() && d[i] == 0xFF) ++i;  // the decoder takes fill bytes before the start marker
  return i > 0 && i < d.size() && d[i] == 0xD8;
}

bool IsFrameMarker(unsigned m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }
bool IsRestartMarker(unsigned m) { return m >= 0xD0 && m <= 0xD7; }

// One DHT segment may hold several tables: a class/id byte, 16 counts of
// codes per length, then the symbols.
bool HuffmanTablesAreSound(Bytes seg, DefinedTables& defined) {
  std::size_t i = 0;
  while (i < seg.size()) {
    if (seg.size() - i < 17) return false;
    const unsigned tableClass = seg[i] >> 4, id = seg[i] & 15;
    if (tableClass > 1 || id > 3) return false;
    unsigned total = 0, room = 1;  // room: codes still free at the current length
    for (std::size_t len = 1; len <= 16; ++len) {
      const unsigned count = seg[i + len];
      room *= 2;
      if (count > room) return false;
      room -= count;
      total += count;
    }
    if (total > 256 || seg.size() - i - 17 < total) return false;
    defined[tableClass].set(id);
    i += 17 + total;
  }
  return true;
}

bool FrameIsSound(Bytes seg) {
  if (seg.size() < 6) return false;
  const unsigned height = Be16(seg, 1), width = Be16(seg, 3), components = seg[5];
  return height > 0 && width > 0 && components > 0 && components <= 4 && seg.size() >= 6 + 3 * std::size_t{components};
}

// A scan names a DC and an AC table per component. Baseline scans use both;
// a progressive scan uses the DC table only in a first DC pass and the AC
// table only in AC passes.
bool ScanIsSound(Bytes seg, const DefinedTables& defined, bool progressive) {
  if (seg.empty()) return false;
  const std::size_t n = seg[0];
  if (n == 0 || n > 4 || seg.size() < 1 + 2 * n + 3) return false;
  const unsigned spectralStart = seg[1 + 2 * n], approxHigh = seg[3 + 2 * n] >> 4;
  const bool usesDc = !progressive || (spectralStart == 0 && approxHigh == 0);
  const bool usesAc = !progressive || spectralStart != 0;
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned dc = seg[2 + 2 * k] >> 4, ac = seg[2 + 2 * k] & 15;
    if (dc > 3 || ac > 3) return false;
    if ((usesDc && !defined[0][dc]) || (usesAc && !defined[1][ac])) return false;
  }
  return true;
}

// Entropy-coded data runs to the next 0xFF that is followed (after fill
// bytes) by neither a stuffed zero nor a restart marker.
std::size_t SkipEntropyData(Bytes d, std::size_t pos) {
  while (pos < d.size()) {
    if (d[pos] != 0xFF) {
      ++pos;
      continue;
    }
    std::size_t next = pos + 1;
    while (next < d.size() && d[next] == 0xFF) ++next;
    if (next >= d.size() || (d[next] != 0x00 && !IsRestartMarker(d[next]))) return pos;
    pos = next + 1;
  }
  return pos;
}

bool JpegIsSound(Bytes d) {
  DefinedTables defined;
  bool haveFrame = false, progressive = false;
  std::size_t pos = 0;
  for (;;) {
    // Like the decoder, skip stray bytes and fill bytes before a marker.
    while (pos < d.size() && d[pos] != 0xFF) ++pos;
    while (pos < d.size() && d[pos] == 0xFF) ++pos;
    if (pos >= d.size()) return true;  // a cut-off file is the decoder's to refuse
    const unsigned marker = d[pos++];
    if (marker == 0xD9) return true;
    if (marker == 0xD8 || marker == 0x00 || marker == 0x01 || IsRestartMarker(marker)) continue;  // no length
    if (d.size() - pos < 2) return false;
    const std::size_t len = Be16(d, pos);
    if (len < 2 || len > d.size() - pos) return false;
    const Bytes seg = d.subspan(pos + 2, len - 2);
    pos += len;
    if (marker == 0xC4 && !HuffmanTablesAreSound(seg, defined)) return false;
    if (IsFrameMarker(marker)) {
      if (!FrameIsSound(seg)) return false;
      haveFrame = true;
      progressive = marker == 0xC2;
    }
    if (marker == 0xDA) {
      if (!haveFrame || !ScanIsSound(seg, defined, progressive)) return false;
      pos = SkipEntropyData(d, pos);
    }
  }
}

// ---- PNG ----

constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool StartsAsPng(Bytes d) { return d.size() >= 8 && std::memcmp(d.data(), kPngSignature.data(), 8) == 0; }

bool ChunkTypeIs(Bytes d, std::size_t at, const char (&type)[5]) { return std::memcmp(&d[at], type, 4) == 0; }

// Chunks: 32-bit big-endian length, 4-byte type, data, 4-byte check sum.
bool PngIsSound(Bytes d) {
  std::uint64_t imageData = 0;
  for (std::size_t pos = 8; pos < d.size();) {
    if (d.size() - pos < 12) return false;
    const std::uint32_t len = Be32(d, pos);
    if (len > d.size() - pos - 12) return false;
    if (pos == 8 && !ChunkTypeIs(d, pos + 4, "IHDR")) return false;
    if (ChunkTypeIs(d, pos + 4, "IDAT")) {
      if (len == 0 && imageData == 0) return false;  // the decoder copies into a buffer it has not made yet
      imageData += len;
    }
    if (ChunkTypeIs(d, pos + 4, "IEND")) break;
    pos += 12 + std::size_t{len};
  }
  return imageData > 0;
}

}  // namespace

bool PictureStructureIsSound(std::span<const std::byte> data) {
  const Bytes d(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
  if (StartsAsPng(d)) return PngIsSound(d);
  if (StartsAsJpeg(d)) return JpegIsSound(d);
  return true;
}

}  // namespace platform
