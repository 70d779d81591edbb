// The picture test's clock: linked into a test build of the program in place of winmm's
// timeGetTime, so that every frame shows one moment, the one the headless runner captures at its
// first frame (its clock starts at 0). Never part of kestrova.exe.
//
// The program calls timeGetTime through its import slot (__imp_timeGetTime, which the import
// library would otherwise provide); defining the slot here makes the linker take this function
// and leave winmm's out.
#include <windows.h>

namespace {

DWORD WINAPI frozenTime() {
  return 0;
}

}  // namespace

extern "C" {
extern DWORD(WINAPI* const __imp_timeGetTime)(void);
DWORD(WINAPI* const __imp_timeGetTime)(void) = frozenTime;
}
