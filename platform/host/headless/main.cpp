// kestrova-headless: the demo on the headless runner, under the demo's own name and manual pages.
#include <kestrova_host.h>

#include "kestrova_version.h"

int main(int argc, char** argv) {
  static const KestrovaProgram demo = {
      .winMain = WinMain,
      .name = "kestrova-headless",
      .version = kestrova::kVersion,
      .summary = "Run the Kestrova demo without a screen on a virtual clock, with scripted input.",
      .package = "Kestrova",
      .notice = kestrova::kVersionNotice,
      .seeAlso =
          "See kestrova-headless(1) for more and examples, kestrova-formats(5) for the\n"
          "script and profile formats.\n",
  };
  return kestrovaHeadlessMain(argc, argv, demo);
}
