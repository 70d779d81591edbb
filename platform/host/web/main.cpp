// The demo in the page.
#include <kestrova_host.h>

// Static, so the description stays valid until the program ends, even after main returns.
int main(int argc, char** argv) {
  static const KestrovaProgram demo = {
      .winMain = WinMain,
      .name = "kestrova",
      .version = "",
      .summary = "The Kestrova demo in a browser page.",
  };
  return kestrovaWebMain(argc, argv, demo);
}
