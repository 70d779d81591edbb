// The hosts' entry points: a program on this platform writes its own WinMain as on Windows and a
// main() of one line that hands it, with the program's identity, to the host it runs on:
//
//   #include <kestrova_host.h>
//
//   int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);  // the program's, as on Windows
//
//   int main(int argc, char** argv) {
//     static const KestrovaProgram program = {
//         .winMain = WinMain,
//         .name = "pyramid",
//         .version = "1.0",
//         .summary = "Spin a textured pyramid.",
//     };
//     return kestrovaHeadlessMain(argc, argv, program);  // or kestrovaSdlMain
//   }
//
// The host reads its options (--help lists them), sets up the machine, runs winMain once with the
// executable's module handle, an empty command line and SW_SHOWDEFAULT, and returns its exit code
// unless the host has one of its own (an option refused, an output not written, a signal: --help
// says which). Every text the host prints names the program by `name`: "Usage: pyramid ...",
// "pyramid 1.0" for --version, "pyramid: 300 frames, ..." for the runner's summary line,
// "pyramid: no display (...)" from the window host.
//
// Linking a host's library brings in everything the platform needs at start-up (Direct3D made
// known to DirectDraw); the program's own resources come from its compiled resource script.
// On Windows there is no such main(): WinMain is the entry and this header is not used.
#pragma once

#include <windows.h>

struct KestrovaProgram {
  int(WINAPI* winMain)(HINSTANCE, HINSTANCE, LPSTR, int);  // the program's own WinMain
  const char* name;     // command name: usage, messages, the summary line
  const char* version;  // for --version
  const char* summary;  // the one line under "Usage:" in --help

  // Optional, null when the program has none of them.
  const char* package = nullptr;  // --version then reads "<name> (<package>) <version>"
  const char* notice = nullptr;   // the lines --version prints under its first (copyright, licence)
  const char* seeAlso = nullptr;  // the closing paragraph of --help: where to read more
  // The window host: the name of the same program on the headless host, which it points to when
  // there is no display to open a window on.
  const char* headlessName = nullptr;
};

// The headless runner (kestrova_headless_host): a virtual clock, scripted input, captures.
int kestrovaHeadlessMain(int argc, char** argv, const KestrovaProgram& program);
// The window on the user's desktop (kestrova_sdl_host).
int kestrovaSdlMain(int argc, char** argv, const KestrovaProgram& program);
// The program in a browser page (the web build's host): argv are the page's query as options.
int kestrovaWebMain(int argc, char** argv, const KestrovaProgram& program);
