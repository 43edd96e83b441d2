// Plain PNG copies of generated pictures for looking at them: written only
// when SLOT_PREVIEW_DIR names a folder.
#pragma once

#include <string_view>

#include "tools/lib/picturegen_image.h"

namespace tools::pic {

void Preview(std::string_view name, const Image& image);

}  // namespace tools::pic
