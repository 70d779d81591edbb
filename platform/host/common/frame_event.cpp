/*
 * Builds one log entry per call, stamped with the machine clock as it stands, which is why the
 * headless host logs a frame before advancing the clock.
 */
#include "frame_event.h"

#include "../../machine/machine.h"

namespace kestrova {

void logPresentedFrame(uint32_t index, const PresentedFrame& frame) {
  Machine& m = machine();
  if (!m.log.recordFrames) return;
  m.log.add({{"event", "frame"},
             {"index", index},
             {"ms", m.clock.elapsed()},
             {"width", frame.visible.width()},
             {"height", frame.visible.height()},
             {"bpp", bitsPerPixel(frame.screen.format)},
             {"fullscreen", frame.fullscreen}});
}

}  // namespace kestrova
