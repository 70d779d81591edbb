/*
 * Keeps a list of every live context, and uses a context's address as its HDC. Creating adds to
 * the list, destroying removes from it, and fromHandle searches it, so a handle is compared with
 * known addresses before anything is read through it.
 */
#include "gdi_device_context.h"

#include <algorithm>
#include <vector>

#include "../machine/pixels.h"
#include "gdi_objects.h"

namespace kestrova::gdi {

namespace {
std::vector<DeviceContext*>& contexts() {
  static std::vector<DeviceContext*> list;
  return list;
}
}  // namespace

DeviceContext* createDeviceContext() {
  auto* dc = new DeviceContext;
  contexts().push_back(dc);
  return dc;
}

void destroyDeviceContext(DeviceContext* dc) {
  auto& list = contexts();
  // Off the list before the delete, or fromHandle would read freed memory.
  list.erase(std::remove(list.begin(), list.end(), dc), list.end());
  delete dc;
}

HDC beginDrawing(DeviceContext* dc, const PixelBuffer& target) {
  dc->target = target;
  dc->drawing = true;
  dc->textColor = 0x000000;
  dc->bkColor = 0xFFFFFF;
  dc->bkMode = OPAQUE;
  dc->font = GetStockObject(SYSTEM_FONT);
  // Packed pixels depend on the target's format, so each beginDrawing computes them again.
  dc->textPixel = packColorref(target.format, dc->textColor);
  dc->bkPixel = packColorref(target.format, dc->bkColor);
  return reinterpret_cast<HDC>(dc);
}

void endDrawing(DeviceContext* dc) {
  dc->drawing = false;
  dc->target = PixelBuffer{};
}

DeviceContext* fromHandle(HDC hdc) {
  if (!hdc) return nullptr;
  for (DeviceContext* dc : contexts())
    if (reinterpret_cast<HDC>(dc) == hdc) return dc->drawing ? dc : nullptr;
  return nullptr;
}

}  // namespace kestrova::gdi
