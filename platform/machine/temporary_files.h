// The temporary files that outputs are written to before they are renamed into place.
//
// An output (the log, a capture) is written to a temporary file in its destination's folder, so
// that the rename stays on one file system and the final name only ever holds a whole file.
// Every temporary file is kept in a fixed table until it is renamed or removed, so that a signal
// handler can remove what is left without allocating or taking a lock.
#pragma once

#include <string>

namespace kestrova {

// Creates "<finalPath>.tmp-XXXXXX" (a name nobody else has) with `mode` and remembers it. Returns
// the open descriptor, or -1 with errno set; `tempPath` gets the name.
int createTemporaryFile(const std::string& finalPath, unsigned mode, std::string* tempPath);
// Puts the temporary file in place: renamed over `finalPath` (a link there is replaced, never
// written through). False with errno set when the rename failed; the file is then removed.
bool renameTemporaryFile(const std::string& tempPath, const std::string& finalPath);
// Removes the temporary file and forgets it.
void removeTemporaryFile(const std::string& tempPath);
// Removes every temporary file still remembered. Safe in a signal handler.
void removeTemporaryFilesNow();

// The permissions a new file gets: 0666 less the process's umask.
unsigned newFileMode();

}  // namespace kestrova
