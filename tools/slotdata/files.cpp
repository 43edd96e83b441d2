/*
 * Holds the commands that produce data: a filter that scrambles or unscrambles standard input to
 * standard output, and the build of a whole data set. Both check their argument count and leave
 * the work to the engine or the data set library.
 */
#include <iostream>
#include <iterator>

#include "engine/u_Encrypt.h"
#include "tools/lib/datagen.h"
#include "tools/slotdata/commands.h"

namespace slotdata {

int Scramble(const Args& args, bool scramble) {
  if (args.positional.size() != 1) {
    std::cerr << "usage: slotdata " << (scramble ? "scramble" : "unscramble") << " PATH [--key K]\n";
    return kExitUsage;
  }
  std::cin >> std::noskipws;
  // The input is read to its end before any output is written. Standard output carries only the
  // result, so the usage text goes to the error stream.
  const platform::Bytes input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  const platform::Bytes output = engine::ScrambleBytes(args.positional[0], input, args.key,
                                                       scramble ? engine::kModeScramble : engine::kModeUnscramble);
  std::cout.write(reinterpret_cast<const char*>(output.data()), static_cast<std::streamsize>(output.size()));
  return std::cout ? kExitOk : kExitDataError;
}

int Build(const Args& args) {
  if (args.positional.size() != 2) {
    std::cerr << "usage: slotdata build SRC DEST [--key K]\n";
    return kExitUsage;
  }
  tools::BuildContext ctx{args.positional[0], args.positional[1], args.key};
  std::cout << "slotdata: building " << ctx.dest.string() << " from " << ctx.source.string() << '\n';
  // A failure leaves by exception, which main turns into the exit code.
  tools::BuildDataSet(ctx);
  return kExitOk;
}

}  // namespace slotdata
