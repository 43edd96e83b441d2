#include "tests/e2e/game_session.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace e2e {

using namespace std::chrono_literals;

GameSession::GameSession() : own_(std::in_place), copy_(*own_), process_(copy_), window_(std::in_place) {}

GameSession::GameSession(const ProgramCopy& copy) : copy_(copy), process_(copy_), window_(std::in_place) {}

bool GameSession::ClickFor(double x, double y, const std::string& line, std::chrono::milliseconds timeout) {
  const std::size_t before = process_.TraceSize();
  window_->ClickLayout(x, y);
  return process_.WaitFor(line, timeout, before);
}

bool GameSession::TapFor(const std::string& key, const std::string& line, std::chrono::milliseconds timeout) {
  const std::size_t before = process_.TraceSize();
  window_->KeyDown(key);
  const bool seen = process_.WaitFor(line, timeout, before);
  window_->KeyUp(key);
  return seen;
}

std::optional<std::string> GameSession::ClickForPrefix(double x, double y, const std::string& prefix,
                                                       std::chrono::milliseconds timeout) {
  const std::size_t before = process_.TraceSize();
  window_->ClickLayout(x, y);
  return process_.WaitForPrefix(prefix, timeout, before);
}

std::optional<std::string> GameSession::TapForPrefix(const std::string& key, const std::string& prefix,
                                                     std::chrono::milliseconds timeout) {
  const std::size_t before = process_.TraceSize();
  window_->KeyDown(key);
  auto seen = process_.WaitForPrefix(prefix, timeout, before);
  window_->KeyUp(key);
  return seen;
}

bool GameSession::HasLine(const std::string& text) const {
  const auto lines = process_.Trace();
  return std::any_of(lines.begin(), lines.end(), [&](const TraceLine& l) { return l.Text == text; });
}

void GameSession::ReachLanguagePage() const {
  ASSERT_TRUE(window_->Found()) << process_.Stderr();
  ASSERT_TRUE(process_.WaitFor("page 98", 120s)) << process_.Stderr();
}

void GameSession::ChooseEnglish() {
  ASSERT_TRUE(ClickFor(kCentre, Small(200), "page 1")) << "the click on ENGLISH did nothing; " << process_.Stderr();
}

void GameSession::ToMainMenu() {
  ASSERT_NO_FATAL_FAILURE(ReachLanguagePage());
  ASSERT_NO_FATAL_FAILURE(ChooseEnglish());
}

void GameSession::TakeFocus() {
  window_->TakeFocus();
  ASSERT_TRUE(process_.WaitForFocus("active 1")) << "the game never had the focus";
}

void GameSession::ToARunningGame() {
  ASSERT_TRUE(ClickFor(kCentre, Big(260), "page 49"));
  ASSERT_TRUE(ClickFor(kCentre, Big(510), "mode 20"));
  bool started = false;
  for (int coin = 0; coin < 20 && !started; ++coin) {
    window_->Tap("F5");
    started = process_.WaitFor("state 20", 3s);
  }
  ASSERT_TRUE(started) << "no game started; " << process_.Tail();
}

}  // namespace e2e
