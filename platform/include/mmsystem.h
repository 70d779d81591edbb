// The multimedia timer: timeGetTime reads the machine clock in milliseconds, an unsigned 32-bit
// count that wraps at 2^32. timeBeginPeriod/timeEndPeriod are accepted and change nothing (the
// clock already has millisecond resolution).
#pragma once

#include <windows.h>

typedef UINT MMRESULT;

#define TIMERR_NOERROR 0
#define TIMERR_NOCANDO 97

DWORD WINAPI timeGetTime(void);
MMRESULT WINAPI timeBeginPeriod(UINT uPeriod);
MMRESULT WINAPI timeEndPeriod(UINT uPeriod);
