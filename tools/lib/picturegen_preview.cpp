/*
 * Saves a picture as a PNG in the folder an environment variable names, turning path separators
 * into underscores to get one flat file name.
 */
#include "tools/lib/picturegen_preview.h"

#include <cstdlib>
#include <string>

namespace tools::pic {

void Preview(std::string_view name, const Image& image) {
  const char* dir = std::getenv("SLOT_PREVIEW_DIR");
  if (dir == nullptr || *dir == '\0') return;
  std::string file(name);
  for (char& c : file) {
    if (c == '\\' || c == '/') c = '_';
  }
  image.SavePng(std::string(dir) + "/" + file + ".png");
}

}  // namespace tools::pic
