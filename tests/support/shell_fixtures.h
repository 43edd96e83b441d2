// The shell's start-up state for tests: the variables the settings, list and
// start-up readers touch, set back to what a fresh process has, and scrambled
// list files written into the working directory.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "shell/u_CheckSystem.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

// The program-wide variables back to zero (ResetShellVariables), the file key
// to the built-in one, no music engine, a desktop of 1280 x 1024 x 32.
void ResetShellState();

// Start-up checks that find what the game needs: the graphics layer's
// version, a sound device, one recording adapter and a 32-bit desktop.
shell::TCheckServices PassingChecks();

// A scrambled list file under the game path, each line ended by CR LF.
void WriteList(std::string_view gamePath, std::initializer_list<std::string_view> lines);
void WriteList(std::string_view gamePath, const platform::TStringList& lines);
// Raw bytes scrambled under the game path (no line ends added).
void WriteScrambled(std::string_view gamePath, std::string_view text);
// The plain lines of a scrambled list file.
platform::TStringList ReadList(std::string_view gamePath);
// An empty file under the game path, folders made as needed.
void Touch(std::string_view gamePath);

// The lists and the one machine definition that building the menu pages
// reads: LANGS, MUSIC, MESHES and TEXTURES, and Machines\COMET.txt (a disc
// machine) as the whole machine list.
void WriteMenuData();

// A working directory with the smallest data a start needs: one machine
// definition file.
class ShellDataDir : public TempDir {
 public:
  ShellDataDir();
};

}  // namespace testsupport
