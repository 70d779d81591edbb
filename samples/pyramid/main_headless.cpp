// pyramid-headless: the sample on the headless runner (captures, scripts, a virtual clock).
#include <kestrova_host.h>

int main(int argc, char** argv) {
  static const KestrovaProgram program = {
      .winMain = WinMain,
      .name = "pyramid-headless",
      .version = "1.0",
      .summary = "Spin a textured pyramid without a screen, on a virtual clock.",
  };
  return kestrovaHeadlessMain(argc, argv, program);
}
