#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "platform/checked.h"
#include "platform/message_box.h"
#include "platform/program_end.h"
#include "platform/trace.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// Converts the 26 ASCII letters and leaves other bytes alone, so accented letters and UTF-8
// sequences match only when their bytes are equal.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// Accepts both separators and drops empty components, so "A\\B", "A/B/" and "/A/B" all give A and
// B. The leading slash is lost here, which is why callers ask Root for the starting folder.
std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

// The entry of folder dir whose name equals name ignoring case; an exact match wins.
std::optional<fs::path> FindEntry(const fs::path& dir, const std::string& name) {
  // These two are not matched against directory entries, because a directory iterator leaves them
  // out.
  if (name == "." || name == "..") return dir / name;
  std::error_code ec;
  if (fs::exists(dir / name, ec)) return dir / name;
  std::optional<fs::path> found;
  // An empty dir means the working directory, which the iterator needs spelled as ".". An
  // unreadable folder sets ec and ends the loop, so it counts as having no match.
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (EqualsNoCase(entry, name)) {
      // Two entries may differ only in case. The one first in byte order is taken, so the result
      // doesn't depend on the order in which the directory is listed.
      if (!found || entry < found->filename().string()) found = dir / entry;
    }
  }
  return found;
}

WriteFaultHook writeFault;

// The errno a test wants this step of the write to fail with, or 0.
int InjectedFault(std::string_view gamePath, TWriteStep step) { return writeFault ? writeFault(gamePath, step) : 0; }

fs::path Root(std::string_view path) {
  return (!path.empty() && (path.front() == '/')) ? fs::path("/") : fs::path();
}

class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.fd_, -1));
    return *this;
  }
  ~UniqueFd() { Reset(); }
  explicit operator bool() const { return fd_ >= 0; }
  int get() const { return fd_; }
  // Closes the file; the error of the close, or 0.
  int Reset(int fd = -1) {
    const int error = fd_ >= 0 && ::close(fd_) != 0 ? errno : 0;
    fd_ = fd;
    return error;
  }

 private:
  int fd_;
};

FileError TooLarge(std::string_view gamePath) {
  return FileError("file too large: over " + std::to_string(kMaxWholeFileBytes >> 20) + " MB", std::string(gamePath));
}

// The file a chain of links ends at (a link's own folder counts for a
// relative one); the path itself when it is no link.
fs::path FollowLinks(fs::path path, std::string_view gamePath) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(path, ec)) return path;
    const fs::path to = fs::read_symlink(path, ec);
    if (ec) throw FileError("cannot create file: " + ec.message(), std::string(gamePath));
    path = to.is_absolute() ? to : path.parent_path() / to;
  }
  throw FileError(std::string("cannot create file: ") + std::strerror(ELOOP), std::string(gamePath));
}

// Temporary files are named "<file>.tmp-" and six letters or digits; a crash
// of an older version left "<file>.tmp" and its process number.
constexpr std::string_view kTempMark = ".tmp";
constexpr std::size_t kTempLetters = 6;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetterOrDigit(char c) { return IsDigit(c) || (LowerAscii(c) >= 'a' && LowerAscii(c) <= 'z'); }
bool AllOf(std::string_view s, bool (*is)(char)) { return std::all_of(s.begin(), s.end(), is); }

bool IsTempOf(std::string_view entry, std::string_view file) {
  if (entry.size() <= file.size() + kTempMark.size() || entry.substr(0, file.size()) != file ||
      entry.substr(file.size(), kTempMark.size()) != kTempMark) {
    return false;
  }
  const std::string_view rest = entry.substr(file.size() + kTempMark.size());
  if (rest.front() == '-') return rest.size() == kTempLetters + 1 && AllOf(rest.substr(1), IsLetterOrDigit);
  return rest.size() <= 10 && AllOf(rest, IsDigit);
}

fs::path FolderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

// The temporary files of earlier saves of the file that a crash left behind.
void RemoveLeftovers(const fs::path& target) {
  const std::string file = target.filename().string();
  std::error_code ec;
  for (fs::directory_iterator it(FolderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code dec;
    if (IsTempOf(it->path().filename().string(), file) && !it->is_directory(dec)) fs::remove(it->path(), dec);
  }
}

// The permission bits the new file gets: the old file's; for a first one
// 0644 less the umask, as a file opened with 0644 gets.
mode_t ModeFor(const fs::path& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 0777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0644 & ~mask;
}

// A temporary file beside the one it will replace, under a name nobody can
// know before (a link planted there beforehand is never followed). Removed
// unless it was renamed over its target.
class TTempFile {
 public:
  TTempFile() = default;
  TTempFile(TTempFile&& other) noexcept : fd_(std::move(other.fd_)), path_(std::exchange(other.path_, {})) {}
  TTempFile& operator=(TTempFile&&) = delete;
  ~TTempFile() {
    fd_.Reset();
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  // Made with O_EXCL: an existing name, a link too, is never opened.
  static TTempFile Beside(const fs::path& target) {
    std::string name = target.string() + std::string(kTempMark) + "-" + std::string(kTempLetters, 'X');
    TTempFile temp;
    temp.fd_ = UniqueFd(::mkostemp(name.data(), O_CLOEXEC));
    if (temp.fd_) temp.path_ = std::move(name);
    return temp;
  }
  bool Made() const { return static_cast<bool>(fd_); }

  // The data written, flushed to the disk and closed; an errno value or 0.
  int Fill(std::span<const std::uint8_t> data, mode_t mode) {
    if (::fchmod(fd_.get(), mode) != 0) return errno;
    std::size_t done = 0;
    while (done < data.size()) {
      const ssize_t n = ::write(fd_.get(), data.data() + done, data.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) return ENOSPC;
      done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd_.get()) != 0) return errno;
    return fd_.Reset();
  }

  int RenameOver(const fs::path& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) return errno;
    path_.clear();
    return 0;
  }

 private:
  UniqueFd fd_;
  std::string path_;
};

// Makes the rename itself durable.
void SyncFolder(const fs::path& target) {
  const UniqueFd dir(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir) ::fsync(dir.get());
}

}  // namespace

std::optional<fs::path> ResolvePath(std::string_view gamePath) {
  fs::path current = Root(gamePath);
  const auto parts = SplitComponents(gamePath);
  // A path without components, such as "" or "/", names nothing here and gives no result.
  if (parts.empty()) return std::nullopt;
  for (const auto& part : parts) {
    auto next = FindEntry(current, part);
    if (!next) return std::nullopt;
    current = *next;
  }
  return current;
}

fs::path ResolveForWrite(std::string_view gamePath) {
  fs::path current = Root(gamePath);
  for (const auto& part : SplitComponents(gamePath)) {
    auto next = FindEntry(current, part);
    // Once a component is missing, the lookups below it find nothing either, so the rest of the
    // path is appended as written. With only "Data" on disk, "DATA\New\a.txt" becomes
    // "Data/New/a.txt".
    current = next ? *next : current / part;
  }
  return current;
}

bool FileExists(std::string_view gamePath) {
  auto p = ResolvePath(gamePath);
  std::error_code ec;
  return p && fs::is_regular_file(*p, ec);
}

bool DeleteGameFile(std::string_view gamePath) {
  auto p = ResolvePath(gamePath);
  std::error_code ec;
  return p && fs::remove(*p, ec);
}

Bytes ReadWholeFile(std::string_view gamePath) {
  auto p = ResolvePath(gamePath);
  std::error_code ec;
  if (!p || !fs::is_regular_file(*p, ec)) throw FileError("file not found", std::string(gamePath));
  // Not blocking on a pipe put in the file's place after the check.
  const UniqueFd fd(::open(p->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) throw FileError(std::string("cannot open file: ") + std::strerror(errno), std::string(gamePath));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) throw FileError("file not found", std::string(gamePath));
  if (st.st_size > static_cast<off_t>(kMaxWholeFileBytes)) throw TooLarge(gamePath);
  Bytes data(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  // Up to one byte more than the limit: a file that grew meanwhile is found too.
  for (;;) {
    if (done == data.size()) {
      if (data.size() > kMaxWholeFileBytes) throw TooLarge(gamePath);
      data.resize(std::min(kMaxWholeFileBytes + 1, done + 64 * 1024));
    }
    const ssize_t n = ::read(fd.get(), data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FileError(std::string("cannot read file: ") + std::strerror(errno), std::string(gamePath));
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  data.resize(done);
  return data;
}

void WriteFileAtomic(std::string_view gamePath, std::span<const std::uint8_t> data) {
  const fs::path named = ResolveForWrite(gamePath);
  std::error_code ec;
  if (named.has_parent_path()) fs::create_directories(named.parent_path(), ec);
  // A link stays a link: the file it leads to is the one replaced.
  const fs::path target = FollowLinks(named, gamePath);
  RemoveLeftovers(target);
  int error = InjectedFault(gamePath, TWriteStep::Create);
  TTempFile temp = error != 0 ? TTempFile{} : TTempFile::Beside(target);
  if (!temp.Made()) {
    if (error == 0) error = errno;
    throw FileError(std::string("cannot create file: ") + std::strerror(error), std::string(gamePath));
  }
  error = InjectedFault(gamePath, TWriteStep::Write);
  if (error == 0) error = temp.Fill(data, ModeFor(target));
  if (error != 0) throw FileError(std::string("cannot write file: ") + std::strerror(error), std::string(gamePath));
  error = InjectedFault(gamePath, TWriteStep::Rename);
  if (error == 0) error = temp.RenameOver(target);
  if (error != 0) throw FileError(std::string("cannot replace file: ") + std::strerror(error), std::string(gamePath));
  SyncFolder(target);
  if (TraceOn()) TraceLine("write " + std::string(gamePath));
}

void SetWriteFaultHook(WriteFaultHook hook) { writeFault = std::move(hook); }

bool SaveOrReport(std::string_view gamePath, std::string_view caption, const std::function<void()>& save) {
  try {
    save();
    return true;
  } catch (const FileError& e) {
    if (FirstReport("save", gamePath)) {
      // A file there, behind any link, is the old save; a folder or nothing is none.
      std::error_code ec;
      const bool kept = fs::is_regular_file(ResolveForWrite(gamePath), ec);
      NoteOnStderr(std::string(e.what()) + (kept ? "; the old file is kept" : ""));
      ShowMessageBox(std::string(gamePath) + " could not be saved:\r\n" + e.Message() +
                         (kept ? "\r\n\r\nThe old file is kept." : ""),
                     caption, MB_ICONWARNING);
    }
    if (TraceOn()) TraceLine("save failed " + std::string(gamePath));
    return false;
  }
}

TFolderLock::TFolderLock(const fs::path& folder) {
  const fs::path file = folder / kFolderLockName;
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  // A read-only folder where a copy ran before: a read-only file locks as well.
  if (fd_ < 0) fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd_ < 0) return;
  int result = 0;
  while ((result = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  busy_ = result != 0 && errno == EWOULDBLOCK;
}

TFolderLock::~TFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool MaskMatches(std::string_view mask, std::string_view name) {
  // Iterative wildcard match with backtracking to the last star.
  std::size_t m = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || LowerAscii(mask[m]) == LowerAscii(name[n]))) {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == '*') {
      // A star first matches nothing: its place and the current name position are kept. "S*.R7V"
      // against "s1.r7v" sets star to 1 and mark to 1, fails on "." against "1", moves mark to 2
      // and then matches ".r7v" to the end.
      star = m++;
      mark = n;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

TStringList ListFiles(std::string_view mask) {
  const std::size_t cut = mask.find_last_of("\\/");
  const std::string_view folder = cut == std::string_view::npos ? std::string_view() : mask.substr(0, cut);
  const std::string_view pattern = cut == std::string_view::npos ? mask : mask.substr(cut + 1);
  TStringList names;
  fs::path dir = ".";
  if (!folder.empty()) {
    auto resolved = ResolvePath(folder);
    if (!resolved) return names;
    dir = *resolved;
  }
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code tec;
    if (!it->is_regular_file(tec)) continue;
    const std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    if (MaskMatches(pattern, name)) names.push_back(name);
  }
  if (ec && FirstReport("list", folder)) {
    NoteOnStderr("the folder " + std::string(folder.empty() ? "." : folder) + " cannot be listed: " + ec.message());
  }
  SortCaseInsensitive(names);
  return names;
}

TStringList SplitLines(std::string_view text) {
  TStringList lines;
  std::string current;
  bool pending = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(current));
      current.clear();
      pending = false;
      // Skips the LF of a CR LF pair, so that it doesn't count as a second, empty line.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
      pending = true;
    }
  }
  // Text ending in a line end adds no further line: "a\r\n" gives one line, "a\r\nb" gives two,
  // and empty text gives none.
  if (pending) lines.push_back(std::move(current));
  return lines;
}

TStringList SplitLines(std::span<const std::uint8_t> text) { return SplitLines(AsText(text)); }

std::string JoinLines(std::span<const std::string> lines) {
  std::string out;
  for (const auto& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

int CompareTextAscii(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Upper-cased, as the game's text comparison does: "_" sorts after the letters.
    const auto x = static_cast<unsigned char>(UpperChar(a[i]));
    const auto y = static_cast<unsigned char>(UpperChar(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // When one text begins with the other, the shorter comes first: "STAR" before "STAR2".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void SortCaseInsensitive(TStringList& list) {
  // Stable, so names that differ only in case keep the order they came in.
  std::stable_sort(list.begin(), list.end(),
                   [](const std::string& a, const std::string& b) { return CompareTextAscii(a, b) < 0; });
}

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperChar(c);
  return out;
}

// The result points into s and is valid only while those characters live.
std::span<const std::uint8_t> AsBytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace platform
