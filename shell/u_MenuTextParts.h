// Helpers that the page builders, the hint table and the item texts share.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "screen/u_MenuLines.h"

namespace shell::pages {

// English while Language is 0, German while it is 1, empty otherwise.
std::string Tr(std::string_view english, std::string_view german);
// Line n's text by the language (Tr).
void SetText(int line, std::string_view english, std::string_view german);
// The four layout strings of a page, in the order placement, rows, actions
// (each skipped when empty).
void Layout(std::string_view placement, std::string_view rows, std::string_view actions);
// Line 1..25 of the page.
screen::TLine& Line(int n);
// A list file read through the scrambler with the program's key.
platform::TStringList ReadList(std::string_view fileName);
// Line index of a list file; a GameError naming the file when it has no such line.
std::string ListLine(std::string_view fileName, std::int64_t index);
// Shows a line passive: drawn, silent, not clickable.
void MakePassive(int n);
// A byte count or index written into a line; a GameError beyond 255.
std::uint8_t ByteValue(std::int64_t value, std::string_view what);
// The languages the pages offer: LANGS.TXT's count, at most nine (the
// language page's action entries have room for one digit).
std::uint8_t OfferedLanguages();
// Seen by UpdateHints: the family hint of the chooser's hiscore line.
bool LeverMachineChosen();
// The game screens' part of a page build (pages 50, 51, 52, 55).
void BuildGamePage();
// The anti-alias levels the graphics page offers for its chosen mode: the
// windowed row for a window ("99..."), else the full-screen row.
const std::array<bool, 17>& AntiAliasRow();

}  // namespace shell::pages
