// pyramid: the sample in a window on the desktop.
#include <kestrova_host.h>

int main(int argc, char** argv) {
  static const KestrovaProgram program = {
      .winMain = WinMain,
      .name = "pyramid",
      .version = "1.0",
      .summary = "Spin a textured pyramid in a window.",
      .headlessName = "pyramid-headless",
  };
  return kestrovaSdlMain(argc, argv, program);
}
