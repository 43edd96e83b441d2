// The one way the game saves a file of its own (settings, machine states,
// hiscores): the lines scrambled under the file's key, written beside the old
// file and renamed over it. A failure keeps the old file and is reported once
// (a line on stderr and a box titled with the product); the game goes on.
#pragma once

#include <string_view>

#include "platform/files.h"

namespace shell {

// True when the file was written.
bool SaveScrambledList(std::string_view path, const platform::TStringList& lines);

}  // namespace shell
