// Decimal integers in the program's text files and layout strings, read the
// same whatever the locale.
#pragma once

#include "platform/numbers.h"

namespace screen {

using platform::ParseInteger;
using platform::TrimBlanks;

}  // namespace screen
