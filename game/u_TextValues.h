// Numbers written as text in the machine files, read the same way on every
// system: an optional sign and decimal digits, "." as the decimal separator,
// never the locale's. Surrounding blanks (spaces, tabs) are allowed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/numbers.h"

namespace game {

using platform::ParseDecimal;
using platform::ParseInteger;
using platform::QuoteValue;
using platform::TrimBlanks;

}  // namespace game
