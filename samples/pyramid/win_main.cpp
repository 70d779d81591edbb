// The program's entry, the same on Windows and on every host: 1 when it could not start (a box
// has said why), else what the message loop returns.
#include <windows.h>

#include "pyramid_app.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  PyramidApp app;
  if (app.create(instance, commandLine) < 0) return 1;
  return app.run();
}
