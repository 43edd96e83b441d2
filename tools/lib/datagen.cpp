/*
 * Writes generated files below the destination folder and runs the generators in a fixed order.
 * Both Write overloads end in WritePlain, so folder creation and the failure check sit in one
 * place; text is first viewed as bytes, then scrambled with its game path and the context's base
 * key.
 */
#include "tools/lib/datagen.h"

#include <fstream>
#include <iostream>

#include "engine/u_Encrypt.h"
#include "platform/checked.h"
#include "tools/lib/gen_infos.h"

namespace tools {

std::filesystem::path BuildContext::DestPath(std::string_view gamePath) const {
  std::string rel(gamePath);
  for (char& c : rel) {
    if (c == '\\') c = '/';
  }
  return dest / rel;
}

void BuildContext::WritePlain(std::string_view gamePath, std::span<const std::uint8_t> bytes) const {
  const auto path = DestPath(gamePath);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this one test covers it too.
  if (!out) throw platform::FileError("cannot write", path.string());
}

void BuildContext::Write(std::string_view gamePath, std::span<const std::uint8_t> plain) const {
  // Scrambling gets the path as given, backslashes included; DestPath changes separators only for
  // the disk.
  WritePlain(gamePath, engine::ScrambleBytes(gamePath, plain, key, engine::kModeScramble));
}

void BuildContext::Write(std::string_view gamePath, std::string_view plainText) const {
  Write(gamePath, platform::AsBytes(plainText));
}

void BuildContext::Log(std::string_view what) const { std::cout << "  " << what << '\n'; }

void BuildDataSet(const BuildContext& ctx) {
  std::filesystem::create_directories(ctx.dest);
  BuildMachines(ctx);
  BuildLists(ctx);
  BuildInfos(ctx);
  BuildPictures(ctx);
  BuildFonts(ctx);
  BuildMeshes(ctx);
  BuildMachinePictures(ctx);
  BuildSounds(ctx);
  BuildMusic(ctx);
  BuildFileList(ctx);  // last: it checks what the others wrote
}

}  // namespace tools
