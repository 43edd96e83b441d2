// Range-checked arithmetic: overflow, indexing and narrowing raise a GameError
// instead of wrapping silently. A GameError carries what went wrong and, for
// data files, the file and line it came from.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class GameError : public std::runtime_error {
 public:
  // The base class is initialised before the members, so Compose reads file before std::move
  // empties it into file_.
  explicit GameError(const std::string& what, std::string file = {}, int line = 0)
      : std::runtime_error(Compose(what, file, line)), message_(what), file_(std::move(file)), line_(line) {}

  const std::string& Message() const noexcept { return message_; }
  const std::string& File() const noexcept { return file_; }
  int Line() const noexcept { return line_; }

 private:
  // Static because it runs before the object's own members exist. Without a file name the line
  // number is left out of the text, though Line() still returns it.
  static std::string Compose(const std::string& what, const std::string& file, int line) {
    if (file.empty()) return what;
    std::string s = file;
    if (line > 0) s += ", line " + std::to_string(line);
    return s + ": " + what;
  }
  std::string message_;
  std::string file_;
  int line_;
};

// An operating-system level file failure (missing, unreadable, unwritable).
class FileError : public GameError {
 public:
  using GameError::GameError;
};

template <std::integral To, std::integral From>
constexpr To CheckedNarrow(From value, std::string_view what = "value") {
  // Compares by value across signedness, so -1 narrowed to an unsigned type throws instead of
  // turning into a huge number.
  if (!std::in_range<To>(value)) {
    throw GameError(std::string(what) + " out of range: " + std::to_string(value));
  }
  return static_cast<To>(value);
}

// The builtin reports overflow without the undefined behaviour of a signed overflow. In constant
// evaluation the throw becomes a compile error.
template <std::integral T>
constexpr T CheckedAdd(T a, T b) {
  T r{};
  if (__builtin_add_overflow(a, b, &r)) throw GameError("integer overflow in addition");
  return r;
}

// Unsigned types are covered too: 2u - 3u throws instead of wrapping.
template <std::integral T>
constexpr T CheckedSub(T a, T b) {
  T r{};
  if (__builtin_sub_overflow(a, b, &r)) throw GameError("integer overflow in subtraction");
  return r;
}

template <std::integral T>
constexpr T CheckedMul(T a, T b) {
  T r{};
  if (__builtin_mul_overflow(a, b, &r)) throw GameError("integer overflow in multiplication");
  return r;
}

// An array indexed Lo..Hi inclusive whose every access is range-checked.
template <typename T, int Lo, int Hi>
class CheckedArray {
  static_assert(Hi >= Lo);

 public:
  static constexpr int kLow = Lo;
  static constexpr int kHigh = Hi;
  // Both bounds count, so 1..8 gives 8 elements.
  static constexpr std::size_t kSize = static_cast<std::size_t>(Hi - Lo + 1);

  constexpr T& operator[](std::integral auto index) { return items_[Offset(index)]; }
  constexpr const T& operator[](std::integral auto index) const { return items_[Offset(index)]; }
  // The cmp functions compare mathematically, so a large unsigned index cannot pass for a negative
  // one.
  static constexpr bool InRange(std::integral auto index) {
    return std::cmp_greater_equal(index, Lo) && std::cmp_less_equal(index, Hi);
  }
  constexpr void Fill(const T& value) { items_.fill(value); }
  constexpr auto begin() { return items_.begin(); }
  constexpr auto end() { return items_.end(); }
  constexpr auto begin() const { return items_.begin(); }
  constexpr auto end() const { return items_.end(); }
  friend constexpr bool operator==(const CheckedArray&, const CheckedArray&) = default;

 private:
  // Maps an index to its array position: with bounds -2..5, index 0 lands at 2. Both operators go
  // through here, while the iterators bypass it.
  static constexpr std::size_t Offset(std::integral auto index) {
    if (!InRange(index)) {
      throw GameError("index " + std::to_string(index) + " outside " + std::to_string(Lo) + ".." +
                      std::to_string(Hi));
    }
    return static_cast<std::size_t>(static_cast<long long>(index) - Lo);
  }
  // The braces value-initialise the elements, so numbers start at zero.
  std::array<T, kSize> items_{};
};

// Round half to even, as the game rounds reals to integers everywhere.
std::int64_t Round(double value);

}  // namespace platform
