// kestrova: the demo as a user runs it, in a window on the user's screen, under the demo's own
// name and manual page.
//
//   kestrova [--machine FILE] [--log FILE] [--fps-limit N] [--no-vsync] [--scale N|auto]
//            [--help] [--version]
#include <kestrova_host.h>

#include "kestrova_version.h"

int main(int argc, char** argv) {
  static const KestrovaProgram demo = {
      .winMain = WinMain,
      .name = "kestrova",
      .version = kestrova::kVersion,
      .summary = "Run the Kestrova demo in a window on the desktop.",
      .package = "Kestrova",
      .notice = kestrova::kVersionNotice,
      .seeAlso = "See kestrova(1) for the keys, the files and examples.\n",
      .headlessName = "kestrova-headless",
  };
  return kestrovaSdlMain(argc, argv, demo);
}
