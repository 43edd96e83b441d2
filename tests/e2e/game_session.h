// One run of the real game for a test: the program started from a copy of
// its folder, its window, and the steps every test takes through it (a click
// or a key and the trace line it brings, the first start's language page to
// the main menu, the disc machine's game). The steps assert with gtest.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "tests/e2e/game_process.h"

namespace e2e {

class GameSession {
 public:
  // On a copy of its own, gone with the session.
  GameSession();
  // On the test's copy, kept across starts.
  explicit GameSession(const ProgramCopy& copy);
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  const ProgramCopy& Copy() const { return copy_; }
  GameProcess& Process() { return process_; }
  const GameProcess& Process() const { return process_; }
  // The window; none once ReleaseDisplay has run.
  GameWindow& Window() { return *window_; }
  const GameWindow& Window() const { return *window_; }
  // Closes the test's connection to the X server (and so forgets the
  // window), as a test must before the server dies.
  void ReleaseDisplay() { window_.reset(); }

  // Clicks layout point (x, y) and waits for the trace line that follows.
  bool ClickFor(double x, double y, const std::string& line,
                std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Holds key until the trace line that follows (or the timeout), then lets it go.
  bool TapFor(const std::string& key, const std::string& line,
              std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // The same for the first line after the click or key that starts with
  // prefix ("choice 6 3 ", "credit "); its text, or nothing.
  std::optional<std::string> ClickForPrefix(double x, double y, const std::string& prefix,
                                            std::chrono::milliseconds timeout = std::chrono::seconds(30));
  std::optional<std::string> TapForPrefix(const std::string& key, const std::string& prefix,
                                          std::chrono::milliseconds timeout = std::chrono::seconds(30));
  bool HasLine(const std::string& text) const;

  // The first start: the window, then the language page.
  void ReachLanguagePage() const;
  // English chosen on the language page: the main menu.
  void ChooseEnglish();
  // Both of the above.
  void ToMainMenu();
  // The game's window takes the focus and the game hears of it.
  void TakeFocus();
  // From the main menu into the disc machine's game: coins in until a game
  // runs (coins thrown while the page's transition runs are not taken).
  void ToARunningGame();

 private:
  std::optional<ProgramCopy> own_;
  const ProgramCopy& copy_;
  GameProcess process_;
  std::optional<GameWindow> window_;
};

}  // namespace e2e
