/*
 * Builds the emulated machine's Profile, either from fixed values or from JSON text checked field
 * by field. fromFile reads the text and hands it to fromJsonText, which reads the desktop and then
 * the drivers in list order; readDriver in turn calls readMode and readDevice for its lists. One
 * JsonReader, made with the source name, goes through all these steps. The checks rely on its fail
 * call not returning, since the lines after them use the value at once. An InputError raised on
 * the way leaves the public functions as a ProfileError.
 */
#include "profile.h"

#include <algorithm>

#include "json_reader.h"

namespace kestrova {

namespace {

// Refresh 0 and no stereo are also what a JSON mode gets when it leaves those two out.
ModeProfile mode(uint32_t w, uint32_t h, uint32_t bpp) {
  return ModeProfile{w, h, bpp, 0, false};
}

DeviceProfile device(const char* name, const char* description, const Guid& guid, bool hardware,
                     std::vector<uint32_t> depths) {
  DeviceProfile d;
  d.name = name;
  d.description = description;
  d.guid = guid;
  d.hardware = hardware;
  d.renderDepths = std::move(depths);
  // The same z depths as a JSON device without zbufferFormats gets; zbufferlessHsr keeps the false
  // from its declaration.
  d.zbufferFormats = {16, 24, 32};
  return d;
}

// Needed on top of the 8 to 32 range given to the reader: 12 lies inside that range but is refused
// here.
bool validBpp(int64_t v) {
  return v == 8 || v == 16 || v == 24 || v == 32;
}
// Unlike validBpp this refuses 8: a desktop or mode may have 8 bits, a device's render and z
// depths may not.
bool validRenderDepth(int64_t v) {
  return v == 16 || v == 24 || v == 32;
}

// The desktop's mode, into `desktop`; what it leaves out is 1024x768 at 32 bits.
void readDesktop(const JsonReader& in, const nlohmann::json& d, ModeProfile& desktop) {
  // The accepted keys are listed apart from the reads below, so a new field has to be added in
  // both places.
  in.onlyKeys(d, "desktop", {"width", "height", "bpp"});
  desktop.width = static_cast<uint32_t>(in.integer(d, "width", "desktop", 1, 16384, 1024));
  desktop.height = static_cast<uint32_t>(in.integer(d, "height", "desktop", 1, 16384, 768));
  desktop.bpp = static_cast<uint32_t>(in.integer(d, "bpp", "desktop", 8, 32, 32));
  // d is const, so d["bpp"] needs the key to exist. It does here: a missing bpp becomes 32, which
  // passes the check.
  if (!validBpp(desktop.bpp)) in.fail("desktop.bpp", "8, 16, 24 or 32", &d["bpp"]);
}

// A driver's GUID: none for the primary driver; a made-up one for another driver that names none.
Guid driverGuid(const JsonReader& in, const nlohmann::json& dj, const std::string& place,
                size_t i) {
  if (dj.contains("guid")) {
    if (i == 0) in.fail(joinPlace(place, "guid"), "no GUID: the primary driver has none");
    auto g = parseGuid(in.string(dj, "guid", place, ""));
    // A null GUID stands for the primary driver, so no other driver may claim it.
    if (!g || g->isNull())
      in.fail(joinPlace(place, "guid"),
              "a non-zero GUID such as \"{12345678-1234-1234-1234-123456789ABC}\"", &dj["guid"]);
    return *g;
  }
  if (i == 0) return Guid{};
  // The index goes into the first field and the last byte, so generated GUIDs differ from each
  // other: driver 2 gets 0x4b655302 and a final 2. At most 16 drivers are accepted, so i fits the
  // byte. Moving a driver within the list changes its generated GUID.
  return Guid{0x4b655300u + static_cast<uint32_t>(i),
              0x6472,
              0x7672,
              {0x80, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(i)}};
}

ModeProfile readMode(const JsonReader& in, const nlohmann::json& mj, const std::string& mp) {
  if (!mj.is_object()) in.fail(mp, "an object with width, height and bpp", &mj);
  in.onlyKeys(mj, mp, {"width", "height", "bpp", "refresh", "stereo"});
  ModeProfile mode;
  mode.width = static_cast<uint32_t>(in.integer(mj, "width", mp, 1, 16384, 0, true));
  mode.height = static_cast<uint32_t>(in.integer(mj, "height", mp, 1, 16384, 0, true));
  mode.bpp = static_cast<uint32_t>(in.integer(mj, "bpp", mp, 8, 32, 0, true));
  if (!validBpp(mode.bpp)) in.fail(joinPlace(mp, "bpp"), "8, 16, 24 or 32", &mj["bpp"]);
  // Refresh and stereo have defaults; the three fields above end in true, which makes them
  // required.
  mode.refresh = static_cast<uint32_t>(in.integer(mj, "refresh", mp, 0, 1000, 0));
  mode.stereo = in.boolean(mj, "stereo", mp, false);
  return mode;
}

// A list of depths, each 16, 24 or 32.
std::vector<uint32_t> readDepths(const JsonReader& in, const nlohmann::json& list,
                                 const std::string& place) {
  std::vector<uint32_t> depths;
  for (size_t k = 0; k < list.size(); ++k) {
    const auto& v = list[k];
    // The type is tested before the value because get would cut 16.5 down to 16 and let it pass.
    // Order and duplicates are kept as written.
    if (!v.is_number_integer() || !validRenderDepth(v.get<int64_t>()))
      in.fail(indexPlace(place, k), "16, 24 or 32", &v);
    depths.push_back(v.get<uint32_t>());
  }
  return depths;
}

// A device's GUID: one of the known devices by its short name, or a GUID of its own.
Guid deviceGuid(const JsonReader& in, const nlohmann::json& vj, const std::string& vp) {
  std::string g = in.string(vj, "guid", vp, "", true);
  // The short names match only in lower case; other text has to parse as a GUID.
  if (g == "hal") return guids::halDevice;
  if (g == "tnlhal") return guids::tnlHalDevice;
  if (g == "rgb") return guids::rgbDevice;
  if (g == "ref") return guids::refDevice;
  auto parsed = parseGuid(g);
  if (!parsed || parsed->isNull())
    in.fail(joinPlace(vp, "guid"), "\"hal\", \"tnlhal\", \"rgb\", \"ref\" or a non-zero GUID",
            &vj["guid"]);
  return *parsed;
}

DeviceProfile readDevice(const JsonReader& in, const nlohmann::json& vj, const std::string& vp) {
  if (!vj.is_object()) in.fail(vp, "an object", &vj);
  in.onlyKeys(vj, vp,
              {"name", "description", "guid", "hardware", "renderDepths", "zbufferFormats",
               "zbufferlessHsr"});
  DeviceProfile dev;
  dev.name = in.string(vj, "name", vp, "", true, 255);
  // The name is read first because it is the default for the description.
  dev.description = in.string(vj, "description", vp, dev.name, false, 255);
  dev.guid = deviceGuid(in, vj, vp);
  // The default depends on the GUID, so that must be set by now: "tnlhal" without "hardware" gives
  // true, "ref" gives false.
  dev.hardware = in.boolean(vj, "hardware", vp,
                            dev.guid == guids::halDevice || dev.guid == guids::tnlHalDevice);
  auto depths = vj.find("renderDepths");
  std::string rp = joinPlace(vp, "renderDepths");
  // A missing list has no value to show, so fail gets null instead of a dereferenced end iterator.
  if (depths == vj.end() || !depths->is_array() || depths->empty())
    in.fail(rp, "a non-empty list of render depths (16, 24, 32)",
            depths == vj.end() ? nullptr : &*depths);
  dev.renderDepths = readDepths(in, *depths, rp);
  auto zf = vj.find("zbufferFormats");
  std::string zp = joinPlace(vp, "zbufferFormats");
  // A missing list means all three depths, while an empty one is accepted and leaves the device
  // with no z-buffer formats.
  if (zf == vj.end()) {
    dev.zbufferFormats = {16, 24, 32};
  } else {
    if (!zf->is_array()) in.fail(zp, "a list of z-buffer depths (16, 24, 32)", &*zf);
    dev.zbufferFormats = readDepths(in, *zf, zp);
  }
  dev.zbufferlessHsr = in.boolean(vj, "zbufferlessHsr", vp, false);
  return dev;
}

// Driver `i` of the list; what it leaves out is numbered after it.
DriverProfile readDriver(const JsonReader& in, const nlohmann::json& drivers, size_t i) {
  const auto& dj = drivers[i];
  std::string place = indexPlace("drivers", i);
  if (!dj.is_object()) in.fail(place, "an object", &dj);
  in.onlyKeys(
      dj, place,
      {"description", "name", "guid", "canRenderWindowed", "videoMemory", "modes", "devices"});
  DriverProfile drv;
  // The two defaults count differently: driver 1 is described as "Display Driver 1" but named
  // "display2".
  drv.description = in.string(
      dj, "description", place,
      i == 0 ? "Primary Display Driver" : "Display Driver " + std::to_string(i), false, 255);
  drv.name = in.string(dj, "name", place, i == 0 ? "display" : "display" + std::to_string(i + 1),
                       false, 255);
  drv.canRenderWindowed = in.boolean(dj, "canRenderWindowed", place, i == 0);
  // The default is 33554432 bytes and the upper limit 2 to the 40th; int64_t(1) is needed because
  // that shift does not fit an int.
  drv.videoMemory =
      static_cast<uint64_t>(in.integer(dj, "videoMemory", place, 0, int64_t(1) << 40, 32 << 20));
  drv.guid = driverGuid(in, dj, place, i);

  auto modes = dj.find("modes");
  std::string modesPlace = joinPlace(place, "modes");
  // The key is required, though an empty list passes. Devices may be left out altogether, which
  // gives a driver without any.
  if (modes == dj.end()) in.fail(modesPlace, "a list of display modes");
  if (!modes->is_array()) in.fail(modesPlace, "a list of display modes", &*modes);
  if (modes->size() > 512) in.fail(modesPlace, "at most 512 modes");
  for (size_t m = 0; m < modes->size(); ++m)
    drv.modes.push_back(readMode(in, (*modes)[m], indexPlace(modesPlace, m)));

  auto devices = dj.find("devices");
  std::string devPlace = joinPlace(place, "devices");
  if (devices != dj.end()) {
    if (!devices->is_array()) in.fail(devPlace, "a list of Direct3D devices", &*devices);
    if (devices->size() > 64) in.fail(devPlace, "at most 64 devices");
    for (size_t d = 0; d < devices->size(); ++d)
      drv.devices.push_back(readDevice(in, (*devices)[d], indexPlace(devPlace, d)));
  }
  return drv;
}

}  // namespace

// These values do not pass through the JSON checks, so a change here has to keep to the same rules
// by hand. The primary driver's GUID is left at its default.
Profile Profile::builtinDefault() {
  Profile p;
  p.desktop = mode(1024, 768, 32);
  DriverProfile primary;
  primary.description = "Primary Display Driver";
  primary.name = "display";
  primary.canRenderWindowed = true;
  primary.videoMemory = 32u << 20;
  const uint32_t sizes[][2] = {{320, 200}, {320, 240},  {640, 480},
                               {800, 600}, {1024, 768}, {1280, 1024}};
  // Six sizes at three depths give 18 modes, grouped by size: 320x200 at 8, 16 and 32 bits, then
  // 320x240, and so on.
  for (auto& s : sizes)
    for (uint32_t bpp : {8u, 16u, 32u}) primary.modes.push_back(mode(s[0], s[1], bpp));
  primary.devices.push_back(device("RGB Emulation", "Software rasterizer with RGB colour",
                                   guids::rgbDevice, false, {16, 24, 32}));
  primary.devices.push_back(
      device("Direct3D HAL", "Hardware rasterization", guids::halDevice, true, {16, 32}));
  primary.devices.push_back(device("Direct3D T&L HAL",
                                   "Hardware transform, lighting and rasterization",
                                   guids::tnlHalDevice, true, {16, 32}));
  p.drivers.push_back(std::move(primary));
  return p;
}

Profile Profile::fromFile(const std::string& path) {
  std::string text;
  try {
    // The size limit given is 1048576 bytes. Callers need to catch only ProfileError, whether
    // reading or parsing fails.
    text = readWholeFile(path, 1u << 20);
  } catch (const InputError& e) {
    throw ProfileError(e.what());
  }
  return fromJsonText(text, path);
}

Profile Profile::fromJsonText(const std::string& text, const std::string& source) {
  JsonReader in(source);
  try {
    nlohmann::json root = in.parse(text);
    if (!root.is_object()) in.fail("", "an object with \"drivers\"", &root);
    in.onlyKeys(root, "", {"desktop", "drivers"});

    Profile p;
    // Without this key the desktop keeps the 1024x768 at 32 bits that Profile declares.
    if (root.contains("desktop")) readDesktop(in, in.object(root, "desktop", ""), p.desktop);

    auto drivers = root.find("drivers");
    if (drivers == root.end()) in.fail("drivers", "a list of display drivers");
    // At least one driver is required, so a loaded profile has a primary driver at index 0.
    if (!drivers->is_array() || drivers->empty())
      in.fail("drivers", "a non-empty list of display drivers", &*drivers);
    if (drivers->size() > 16) in.fail("drivers", "at most 16 drivers");
    for (size_t i = 0; i < drivers->size(); ++i) p.drivers.push_back(readDriver(in, *drivers, i));
    return p;
  } catch (const InputError& e) {
    throw ProfileError(e.what());
  }
}

}  // namespace kestrova
