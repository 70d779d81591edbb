// The one-line debugger trace written where a failure is met, before its code travels up.
//
//   TRACE_MESSAGE(FrameFailNoPrimary, "Error: Can't create primary surface");
//   traceMessage("d3dframe.cpp", 123, 0, "Could not create DirectDraw");
//
// writes "d3dframe.cpp(123): " then the text, then "(hr=xxxxxxxx)\n" when the code is not 0, then
// "\n", as four separate OutputDebugStringA calls. Always on: no build switch turns it off.
// It returns `code` unchanged so that a caller may write `return TRACE_MESSAGE(hr, "...")`.
// It does not decide anything and shows nothing to the user (that is AppShell::showError).
#pragma once

#include <windows.h>

HRESULT traceMessage(const char* file, LONG line, HRESULT code, const char* text);

// Passes the calling source file's own name (no directories) and line.
#define TRACE_MESSAGE(code, text) traceMessage(__FILE_NAME__, __LINE__, (code), (text))
