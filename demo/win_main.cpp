// The process entry: one DemoApp, started and, when that worked, run until it quits. The exit code
// is 0 whatever happened; a failed start has already said why in a message box.
#include <windows.h>

#include "demo/demo_app.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previousInstance*/, LPSTR commandLine,
                   int /*showCommand*/) {
  DemoApp app;
  if (app.create(instance, commandLine) >= 0) app.run();
  return 0;
}
