#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <system_error>

#include "platform/checked.h"
#include "platform/message_box.h"
#include "platform/program_end.h"
#include "platform/trace.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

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
  if (name == "." || name == "..") return dir / name;
  std::error_code ec;
  if (fs::exists(dir / name, ec)) return dir / name;
  std::optional<fs::path> found;
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (EqualsNoCase(entry, name)) {
      if (!found || entry < found->filename().string()) found = dir / entry;
    }
  }
  return found;
}

WriteFaultHook writeFault;

// The errno a test wants this step of the write to fail with, or 0.
int InjectedFault(std::string_view gamePath, TWriteStep step) { return writeFault ? writeFault(gamePath, step) : 0; }

// The files whose failed save has been reported, upper-cased.
std::set<std::string>& ReportedSaves() {
  static std::set<std::string> reported;
  return reported;
}

fs::path Root(std::string_view path) {
  return (!path.empty() && (path.front() == '/')) ? fs::path("/") : fs::path();
}

}  // namespace

std::optional<fs::path> ResolvePath(std::string_view gamePath) {
  fs::path current = Root(gamePath);
  const auto parts = SplitComponents(gamePath);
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
  std::ifstream in(*p, std::ios::binary);
  if (!in) throw FileError("cannot open file", std::string(gamePath));
  Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw FileError("cannot read file", std::string(gamePath));
  return data;
}

void WriteFileAtomic(std::string_view gamePath, std::span<const std::uint8_t> data) {
  const fs::path target = ResolveForWrite(gamePath);
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const fs::path temp = target.string() + ".tmp" + std::to_string(::getpid());
  int error = InjectedFault(gamePath, TWriteStep::Create);
  const int fd = error != 0 ? -1 : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error == 0) error = errno;
    throw FileError(std::string("cannot create file: ") + std::strerror(error), std::string(gamePath));
  }
  error = InjectedFault(gamePath, TWriteStep::Write);
  std::size_t done = 0;
  while (error == 0 && done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    else if (n == 0) error = ENOSPC;
    else done += static_cast<std::size_t>(n);
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    fs::remove(temp, ec);
    throw FileError(std::string("cannot write file: ") + std::strerror(error), std::string(gamePath));
  }
  if (const int fault = InjectedFault(gamePath, TWriteStep::Rename); fault != 0) {
    ec = std::error_code(fault, std::generic_category());
  } else {
    fs::rename(temp, target, ec);
  }
  if (ec) {
    const std::string reason = ec.message();
    fs::remove(temp, ec);
    throw FileError("cannot replace file: " + reason, std::string(gamePath));
  }
  // Make the rename itself durable.
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  if (TraceOn()) TraceLine("write " + std::string(gamePath));
}

void SetWriteFaultHook(WriteFaultHook hook) { writeFault = std::move(hook); }

bool SaveOrReport(std::string_view gamePath, std::string_view caption, const std::function<void()>& save) {
  try {
    save();
    return true;
  } catch (const FileError& e) {
    if (ReportedSaves().insert(UpperAscii(gamePath)).second) {
      NoteOnStderr(std::string(e.what()) + "; the old file is kept");
      ShowMessageBox(std::string(gamePath) + " could not be saved:\r\n" + e.Message() + "\r\n\r\nThe old file is kept.",
                     caption, MB_ICONWARNING);
    }
    if (TraceOn()) TraceLine("save failed " + std::string(gamePath));
    return false;
  }
}

void ForgetReportedSaves() { ReportedSaves().clear(); }

bool MaskMatches(std::string_view mask, std::string_view name) {
  // Iterative wildcard match with backtracking to the last star.
  std::size_t m = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || LowerAscii(mask[m]) == LowerAscii(name[n]))) {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == '*') {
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
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
      pending = true;
    }
  }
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
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void SortCaseInsensitive(TStringList& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const std::string& a, const std::string& b) { return CompareTextAscii(a, b) < 0; });
}

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperChar(c);
  return out;
}

std::span<const std::uint8_t> AsBytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace platform
