// traceMessage: the four debugger writes of one trace line (see trace.h).
//
// The prefix buffer holds 256 characters. A file name too long for it keeps its last characters
// behind "...": the end of a path is the part that names the file.
#include "appbase/trace.h"

namespace {

constexpr int kPrefixBufferSize = 256;
// "(-2147483648): " and the terminator: the most the line number part can take.
constexpr int kLinePartMax = 16;
constexpr int kFileNameMax = kPrefixBufferSize - kLinePartMax;
constexpr char kEllipsis[] = "...";

// Copies `file` into `out` (room for kFileNameMax characters and the terminator), keeping its tail
// behind an ellipsis when it is longer.
void fitFileName(const char* file, char* out) {
  int length = lstrlenA(file);
  if (length <= kFileNameMax) {
    lstrcpyA(out, file);
    return;
  }
  constexpr int kept = kFileNameMax - (sizeof kEllipsis - 1);
  lstrcpyA(out, kEllipsis);
  lstrcatA(out, file + (length - kept));
}

}  // namespace

HRESULT traceMessage(const char* file, LONG line, HRESULT code, const char* text) {
  char fileName[kFileNameMax + 1];
  fitFileName(file ? file : "", fileName);

  char buffer[kPrefixBufferSize];
  wsprintfA(buffer, "%s(%ld): ", fileName, line);
  OutputDebugStringA(buffer);
  OutputDebugStringA(text ? text : "");
  if (code != 0) {
    wsprintfA(buffer, "(hr=%08lx)\n", code);
    OutputDebugStringA(buffer);
  }
  OutputDebugStringA("\n");
  return code;
}
