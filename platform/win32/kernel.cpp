// Kernel and multimedia pieces: the module handle, debugger output, the tick counts, Sleep, COM
// start-up.
//
// OutputDebugStringA writes one "debug" event per call and the text, unbuffered, to standard error.
// timeGetTime and GetTickCount read the machine clock (milliseconds, wrapping at 2^32). Sleep moves
// the virtual clock on by its time (a real clock really sleeps). CoInitialize/CoUninitialize only
// count: nothing here needs COM's apartment machinery.
#include <mmsystem.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "../machine/machine.h"
#include "window_system.h"

void WINAPI OutputDebugStringA(LPCSTR text) {
  const char* s = text ? text : "";
  kestrova::machine().log.add({{"event", "debug"}, {"text", s}});
  std::fputs(s, stderr);
  std::fflush(stderr);
}

DWORD WINAPI timeGetTime(void) {
  return kestrova::machine().clock.now();
}
DWORD WINAPI GetTickCount(void) {
  return kestrova::machine().clock.now();
}
MMRESULT WINAPI timeBeginPeriod(UINT period) {
  return period ? TIMERR_NOERROR : TIMERR_NOCANDO;
}
MMRESULT WINAPI timeEndPeriod(UINT period) {
  return period ? TIMERR_NOERROR : TIMERR_NOCANDO;
}

void WINAPI Sleep(DWORD ms) {
  kestrova::Clock& clock = kestrova::machine().clock;
  if (clock.isRealTime())
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  else
    clock.advance(ms);
}

HRESULT WINAPI CoInitialize(LPVOID) {
  // S_FALSE for a nested call, as COM answers when the thread is already initialised.
  return kestrova::win32::windowSystem().coInitCount++ == 0 ? S_OK : S_FALSE;
}

void WINAPI CoUninitialize(void) {
  int& count = kestrova::win32::windowSystem().coInitCount;
  if (count > 0) --count;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
  if (!name) return kestrova::win32::executableModule();
  SetLastError(ERROR_MOD_NOT_FOUND);  // the executable is the only module
  return nullptr;
}
