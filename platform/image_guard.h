// A structural look at PNG and JPEG bytes before the picture decoder sees
// them. The decoder trusts Huffman tables and chunk lengths that a damaged
// file can get wrong; this walk refuses such files up front. It does not
// decode anything: a file that passes may still fail to decode.
#pragma once

#include <cstddef>
#include <span>

namespace platform {

// False when the bytes are a PNG or JPEG whose chunks or marker segments are
// unsound: a length running past the end, a JPEG Huffman table with more
// than 256 codes or more codes than its lengths allow, a scan using a table
// no earlier segment defined, a frame of zero size or more than 4
// components, a PNG whose first chunk is not IHDR or that holds no image
// data. Other formats are left to the decoder (true).
bool PictureStructureIsSound(std::span<const std::byte> data);

}  // namespace platform
