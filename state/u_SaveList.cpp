#include "state/u_SaveList.h"

#include "engine/u_Encrypt.h"
#include "state/u_Variables.h"

namespace shell {

bool SaveScrambledList(std::string_view path, const platform::TStringList& lines) {
  return platform::SaveOrReport(path, ProductTitle, [&] {
    engine::Encryptor.SaveList(path, engine::kModeScramble, lines, FileKey, false, true);
  });
}

}  // namespace shell
