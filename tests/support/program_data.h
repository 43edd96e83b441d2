// The program folder of a whole-program run: a copy of the built data set in
// a folder of the caller's. The machine pictures that the data set does not
// hold (yet) are stood in for by small plain ones, so that the whole program
// starts, loads its machine and plays on whatever the data set holds.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// build/<tree>/bin/DATAS, as the build makes it.
std::filesystem::path BuiltDataSet();

// Copies the data set into programFolder/DATAS and writes the stand-ins;
// the game paths of the stand-ins it wrote. The working directory is kept.
std::vector<std::string> CopyDataSet(const std::filesystem::path& programFolder,
                                     const std::filesystem::path& from = BuiltDataSet());

}  // namespace testsupport
