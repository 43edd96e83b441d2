// A trace for the tests of the whole program: off unless the environment
// variable SLOT_TRACE names a file. The program writes a line whenever the
// game mode, the menu page, the play state, the credit the counters move
// toward ("credit") or the running picture transition ("effect", 0 when none)
// changes, for every click on a value line ("choice PAGE LINE OPTION", the new
// option), whenever it writes a file, and when it ends; the tests wait on
// these lines instead of sleeping.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// True when SLOT_TRACE named a file that could be opened (read once; a file
// that cannot be opened for appending is reported on stderr and the trace
// stays off).
bool TraceOn();
// Sends the trace to the file at path from now on (empty: off); false, with
// one line on stderr, when it cannot be opened.
bool SetTraceFile(std::string_view path);
// Appends "<frame> <text>" and a line end, flushed at once; nothing when off.
void TraceLine(std::string_view text);
// The frame number written in front of each line (the program counts frames).
void SetTraceFrame(std::uint64_t frame);

}  // namespace platform
