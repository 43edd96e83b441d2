// Files and text lists. Game paths are written with backslashes and any case
// ("MACHINES\Star.CFG"); each component is matched case-insensitively against
// what is on disk, relative to the working directory (the data directory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using Bytes = std::vector<std::uint8_t>;
using TStringList = std::vector<std::string>;

// The file or folder a game path names, if it exists.
std::optional<std::filesystem::path> ResolvePath(std::string_view gamePath);
// Where a file of that game path is to be written: existing folders and an
// existing file are matched case-insensitively, anything new keeps its spelling.
std::filesystem::path ResolveForWrite(std::string_view gamePath);

bool FileExists(std::string_view gamePath);  // a regular file
bool DeleteGameFile(std::string_view gamePath);

// Far above any file the game reads whole (a definition, a list or a save
// has a few megabytes at most, a picture or a track some more).
inline constexpr std::size_t kMaxWholeFileBytes = std::size_t{64} << 20;
// The whole file; FileError when it is missing, unreadable or larger than
// kMaxWholeFileBytes.
Bytes ReadWholeFile(std::string_view gamePath);
// Writes to a temporary file beside the target, flushes it to disk and renames
// it over the old one: a crash leaves either the old or the new file, and the
// next save of the file removes the temporary files such a crash left. The new
// file keeps the old one's permission bits (a first one gets 0644 less the umask). A target
// that is a link stays one: the file it leads to is replaced. Missing folders
// are created. FileError on failure (the old file stays, nothing is left).
void WriteFileAtomic(std::string_view gamePath, std::span<const std::uint8_t> data);

// The steps of a write that a test can make fail: creating the temporary
// file, writing it, renaming it over the old one.
enum class TWriteStep { Create, Write, Rename };
// Sees every write before each step; returns 0 to let the step run or an
// errno value to fail it with (a read-only folder, a full disk for root too).
using WriteFaultHook = std::function<int(std::string_view gamePath, TWriteStep step)>;
void SetWriteFaultHook(WriteFaultHook hook);

// Runs save, which writes the file of gamePath. A FileError keeps the old
// file and is reported once per file: a line on stderr naming the file and
// the reason, and a message box with the caption. Returns whether the file
// was written; the game goes on either way.
bool SaveOrReport(std::string_view gamePath, std::string_view caption, const std::function<void()>& save);

// One copy of the game per data folder: an advisory lock on a file in the
// folder, held while the object lives and dropped by the kernel however the
// process ends. A folder where the lock file can be neither made nor opened
// (read-only, and no copy ever ran there) is used without the lock.
class TFolderLock {
 public:
  explicit TFolderLock(const std::filesystem::path& folder);
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;
  ~TFolderLock();
  // Another process holds the lock of the folder.
  bool Busy() const { return busy_; }

 private:
  int fd_ = -1;
  bool busy_ = false;
};
inline constexpr std::string_view kFolderLockName = ".quentara.lock";

// Case-insensitive match of a file name against a mask with * and ?.
bool MaskMatches(std::string_view mask, std::string_view name);
// The bare names of the regular files matching the mask's last component in
// the mask's folder ("SOUNDS\S*.R7V"); names beginning with "." are skipped.
// Sorted case-insensitively. A folder that exists but cannot be read is noted
// once on stderr with the reason.
TStringList ListFiles(std::string_view mask);

// Text lists: lines end with CR LF, CR or LF; a last line without an end counts.
TStringList SplitLines(std::span<const std::uint8_t> text);
TStringList SplitLines(std::string_view text);
// Every line followed by CR LF.
std::string JoinLines(std::span<const std::string> lines);

// Plain ASCII comparison ignoring the case of a to z.
int CompareTextAscii(std::string_view a, std::string_view b);
void SortCaseInsensitive(TStringList& list);
std::string UpperAscii(std::string_view s);

std::span<const std::uint8_t> AsBytes(std::string_view s);
std::string_view AsText(std::span<const std::uint8_t> bytes);

}  // namespace platform
