// The data set builder: every generator writes its files through a BuildContext,
// which scrambles them under the path the program opens.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace tools {

struct BuildContext {
  std::filesystem::path source;  // the plain sources (data/)
  std::filesystem::path dest;    // the data directory being built (DATAS)
  std::int32_t key = 0;          // base key of the scrambled files

  // Scrambles plain under the key of gamePath ("MACHINES\STAR.CFG") and
  // writes it to dest, folders created as needed.
  void Write(std::string_view gamePath, std::span<const std::uint8_t> plain) const;
  void Write(std::string_view gamePath, std::string_view plainText) const;
  // Writes a file that the program reads unscrambled.
  void WritePlain(std::string_view gamePath, std::span<const std::uint8_t> bytes) const;
  std::filesystem::path DestPath(std::string_view gamePath) const;
  // Prints one progress line.
  void Log(std::string_view what) const;
};

// Each generator lives in its own file of tools/lib.
void BuildMachines(const BuildContext& ctx);  // machine definitions and the machine list
void BuildLists(const BuildContext& ctx);     // the program's list and info files
void BuildPictures(const BuildContext& ctx);  // menu, slide and machine pictures
void BuildFonts(const BuildContext& ctx);     // font sets
void BuildMeshes(const BuildContext& ctx);    // 3DS scenes
void BuildMachinePictures(const BuildContext& ctx);  // the machines' atlases
void BuildSounds(const BuildContext& ctx);    // sound effects
void BuildMusic(const BuildContext& ctx);     // background tracks

// The files the program opens without a look whether they exist, as game
// paths; and FILELIST.TXT naming them, written once they are all built
// (GameError naming those that are not).
platform::TStringList RequiredFiles(const BuildContext& ctx);
void BuildFileList(const BuildContext& ctx);

// Runs every generator in order.
void BuildDataSet(const BuildContext& ctx);

}  // namespace tools
