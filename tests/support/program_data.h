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

// True for the files a run of the program leaves in its data folder: the
// settings file and the per-machine saves (state, best balance, hiscore).
// relative is the path inside DATAS.
bool IsSavedByARun(const std::filesystem::path& relative);

// Copies the data folder from into to without the files of IsSavedByARun, so
// that every copy starts as a fresh installation does, whatever earlier runs
// left in the build tree's data set.
void CopyDataFolder(const std::filesystem::path& from, const std::filesystem::path& to);

// Copies the data set into programFolder/DATAS (as CopyDataFolder) and writes the stand-ins;
// the game paths of the stand-ins it wrote. The working directory is kept.
std::vector<std::string> CopyDataSet(const std::filesystem::path& programFolder,
                                     const std::filesystem::path& from = BuiltDataSet());

}  // namespace testsupport
