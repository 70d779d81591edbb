// IDirect3D7: the devices it lists with their descriptions, the devices it creates and refuses,
// the depth formats it offers, reference counts and injected faults.
#include "d3d_test_support.h"

namespace kestrova::d3dtest {
namespace {

// Holds copies of what the callback was given, so a test can compare the entries after the
// enumeration has returned.
struct Listed {
  std::string name, description;
  D3DDEVICEDESC7 desc;
};

// The context must point to a std::vector<Listed>. The callback receives the description before
// the name, while Listed starts with the name, so the two strings change places here.
// D3DENUMRET_OK asks for the next device.
HRESULT collectDevice(LPSTR description, LPSTR name, LPD3DDEVICEDESC7 desc, LPVOID context) {
  static_cast<std::vector<Listed>*>(context)->push_back({name, description, *desc});
  return D3DENUMRET_OK;
}

// The context is an int that counts calls. Cancelling on the first one means a count above 1 shows
// that the enumeration ignored the answer.
HRESULT firstDeviceOnly(LPSTR, LPSTR, LPD3DDEVICEDESC7, LPVOID context) {
  ++*static_cast<int*>(context);
  return D3DENUMRET_CANCEL;
}

// Appends to the caller's vector without clearing it, in the order the formats are offered, so
// index 0 is the first one offered.
HRESULT collectFormat(LPDDPIXELFORMAT format, LPVOID context) {
  static_cast<std::vector<DDPIXELFORMAT>*>(context)->push_back(*format);
  return D3DENUMRET_OK;
}

using Enumeration = D3DTest;

// The order is part of the check: the entries are read by index below, and
// GetCapsAgreesWithTheList relies on the HAL being entry 1.
TEST_F(Enumeration, ListsTheDriversDevicesWithTheirCaps) {
  std::vector<Listed> listed;
  ASSERT_EQ(d3d->EnumDevices(collectDevice, &listed), D3D_OK);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].name, "RGB Emulation");
  EXPECT_EQ(listed[0].description, "RGB Emulation device");
  EXPECT_EQ(listed[1].name, "Direct3D HAL");
  EXPECT_EQ(listed[2].name, "Direct3D T&L HAL");

  const D3DDEVICEDESC7& rgb = listed[0].desc;
  EXPECT_EQ(rgb.dwDevCaps & D3DDEVCAPS_HWRASTERIZATION, 0u);
  EXPECT_EQ(rgb.dwDeviceRenderBitDepth, DWORD(DDBD_16 | DDBD_24 | DDBD_32));
  EXPECT_EQ(rgb.dwDeviceZBufferBitDepth, DWORD(DDBD_16 | DDBD_24 | DDBD_32));
  EXPECT_EQ(std::memcmp(&rgb.deviceGUID, &IID_IDirect3DRGBDevice, sizeof(GUID)), 0);
  EXPECT_EQ(rgb.dpcTriCaps.dwSize, sizeof(D3DPRIMCAPS));
  EXPECT_EQ(rgb.dpcTriCaps.dwRasterCaps & D3DPRASTERCAPS_ZBUFFERLESSHSR, 0u);
  EXPECT_NE(rgb.dpcTriCaps.dwShadeCaps & D3DPSHADECAPS_COLORGOURAUDRGB, 0u);
  // One bit for each of the eight D3DPCMPCAPS comparisons, from never to always, so 0xFF means
  // that all of them are supported.
  EXPECT_EQ(rgb.dpcTriCaps.dwZCmpCaps, 0xFFu);

  const D3DDEVICEDESC7& hal = listed[1].desc;
  EXPECT_EQ(hal.dwDevCaps & D3DDEVCAPS_HWRASTERIZATION, DWORD(D3DDEVCAPS_HWRASTERIZATION));
  EXPECT_EQ(hal.dwDevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0u);
  // There is no DDBD_24 here, which is why CreateDevice must refuse a 24-bit target for this
  // device in the refusal test.
  EXPECT_EQ(hal.dwDeviceRenderBitDepth, DWORD(DDBD_16 | DDBD_32));
  EXPECT_EQ(std::memcmp(&hal.deviceGUID, &IID_IDirect3DHALDevice, sizeof(GUID)), 0);

  const D3DDEVICEDESC7& tnl = listed[2].desc;
  EXPECT_NE(tnl.dwDevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0u);
  EXPECT_EQ(tnl.dpcTriCaps.dwRasterCaps & D3DPRASTERCAPS_ZBUFFERLESSHSR,
            DWORD(D3DPRASTERCAPS_ZBUFFERLESSHSR));
  EXPECT_EQ(std::memcmp(&tnl.deviceGUID, &IID_IDirect3DTnLHalDevice, sizeof(GUID)), 0);
}

// Cancelling is a normal way to end, so EnumDevices still returns D3D_OK; only the missing
// callback is an error.
TEST_F(Enumeration, StopsWhenTheCallbackCancels) {
  int calls = 0;
  EXPECT_EQ(d3d->EnumDevices(firstDeviceOnly, &calls), D3D_OK);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(d3d->EnumDevices(nullptr, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(Enumeration, GetCapsAgreesWithTheList) {
  std::vector<Listed> listed;
  ASSERT_EQ(d3d->EnumDevices(collectDevice, &listed), D3D_OK);
  IDirect3DDevice7* dev = device(surface(16, 16, 16), IID_IDirect3DHALDevice);
  ASSERT_NE(dev, nullptr);
  D3DDEVICEDESC7 caps;
  ASSERT_EQ(dev->GetCaps(&caps), D3D_OK);
  // Compares the whole structure byte for byte, so fields that no other check names must also be
  // the same in both.
  EXPECT_EQ(std::memcmp(&caps, &listed[1].desc, sizeof caps), 0);
  EXPECT_EQ(dev->GetCaps(nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dev->Release(), 0u);
}

// 24 bits must come before 16, since a program may take the first format it is offered. Each mask
// has as many low bits set as the depth has: 24 give 0xFFFFFF, 16 give 0xFFFF.
TEST_F(Enumeration, OffersDepthFormatsInProfileOrder) {
  std::vector<DDPIXELFORMAT> formats;
  ASSERT_EQ(d3d->EnumZBufferFormats(IID_IDirect3DHALDevice, collectFormat, &formats), D3D_OK);
  ASSERT_EQ(formats.size(), 2u);
  EXPECT_EQ(formats[0].dwSize, sizeof(DDPIXELFORMAT));
  EXPECT_EQ(formats[0].dwFlags, DWORD(DDPF_ZBUFFER));
  EXPECT_EQ(formats[0].dwZBufferBitDepth, 24u);
  EXPECT_EQ(formats[0].dwZBitMask, 0xFFFFFFu);
  EXPECT_EQ(formats[1].dwZBufferBitDepth, 16u);
  EXPECT_EQ(formats[1].dwZBitMask, 0xFFFFu);
  EXPECT_EQ(d3d->EnumZBufferFormats(IID_IDirect3DRefDevice, collectFormat, &formats),
            DDERR_INVALIDPARAMS);
  EXPECT_EQ(d3d->EnumZBufferFormats(IID_IDirect3DHALDevice, nullptr, nullptr), DDERR_INVALIDPARAMS);
}

// One CreateDevice call that must fail: the device asked for, the depth and caps of its target
// surface, and the error due.
struct Refusal {
  const char* name;
  const GUID* guid;
  DWORD bpp;
  DWORD caps;
  HRESULT expected;
};

// Each row has a single reason to be refused, so its error code shows which check answered. The
// unknown device, for example, gets a 16-bit surface with DDSCAPS_3DDEVICE, leaving only the GUID
// to object to.
TEST_F(Enumeration, CreateDeviceRefusesWhatTheDeviceCannotRenderTo) {
  const Refusal cases[] = {
      {"unknown device", &IID_IDirect3DRefDevice, 16, DDSCAPS_3DDEVICE, DDERR_INVALIDPARAMS},
      {"surface without 3D caps", &IID_IDirect3DRGBDevice, 16, 0, DDERR_INVALIDCAPS},
      {"24 bits on a device without them", &IID_IDirect3DHALDevice, 24, DDSCAPS_3DDEVICE,
       DDERR_INVALIDPIXELFORMAT},
      {"32 bits on a 16-bit device", &IID_IDirect3DTnLHalDevice, 32, DDSCAPS_3DDEVICE,
       DDERR_INVALIDPIXELFORMAT},
  };
  for (const Refusal& c : cases) {
    // Starts as a non-null marker that is never dereferenced, so finding nullptr afterwards proves
    // that the failed call cleared the output.
    IDirect3DDevice7* dev = reinterpret_cast<IDirect3DDevice7*>(1);
    EXPECT_EQ(d3d->CreateDevice(*c.guid, surface(8, 8, c.bpp, c.caps), &dev), c.expected) << c.name;
    EXPECT_EQ(dev, nullptr) << c.name;
  }
  IDirect3DDevice7* dev = nullptr;
  EXPECT_EQ(d3d->CreateDevice(IID_IDirect3DRGBDevice, nullptr, &dev), DDERR_INVALIDPARAMS);
  EXPECT_EQ(d3d->CreateDevice(IID_IDirect3DRGBDevice, surface(8, 8, 16), nullptr),
            DDERR_INVALIDPARAMS);
}

TEST_F(Enumeration, DevicesRenderAtEveryDepthTheyList) {
  for (DWORD bpp : {16u, 24u, 32u}) {
    IDirect3DDevice7* dev = device(surface(8, 8, bpp));
    ASSERT_NE(dev, nullptr) << bpp;
    EXPECT_EQ(dev->Release(), 0u);
  }
}

// The count an object has, read without changing it.
ULONG countOf(IUnknown* object) {
  // Release returns the count left after it, so the pair reports the count as it was: 1 goes to 2
  // and back, and 1 is returned. The object must be alive with at least one reference.
  object->AddRef();
  return object->Release();
}

TEST_F(Enumeration, ReferenceCountsAreTrue) {
  // A Direct3D object holds one reference on DirectDraw until it dies.
  const ULONG ddBefore = countOf(dd);
  IDirect3D7* second = nullptr;
  // Each such query on DirectDraw makes a new Direct3D object: this one dies at its first Release
  // although the fixture's d3d is still alive.
  ASSERT_EQ(dd->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&second)), DD_OK);
  EXPECT_EQ(countOf(dd), ddBefore + 1);
  EXPECT_EQ(second->Release(), 0u);
  EXPECT_EQ(countOf(dd), ddBefore);

  // A device holds its target and its Direct3D, and gives both back when it dies.
  IDirectDrawSurface7* target = surface(8, 8, 16);
  // Taken before the device exists, so the checks below measure only what the device adds,
  // whatever others already hold.
  const ULONG targetBefore = countOf(target), d3dBefore = countOf(d3d);
  IDirect3DDevice7* dev = device(target);
  EXPECT_EQ(countOf(target), targetBefore + 1);
  EXPECT_EQ(countOf(d3d), d3dBefore + 1);

  IDirect3D7* parent = nullptr;
  ASSERT_EQ(dev->GetDirect3D(&parent), D3D_OK);
  EXPECT_EQ(parent, d3d);
  // GetDirect3D added a reference for the caller, making d3dBefore + 2; giving it back leaves the
  // device's own. GetRenderTarget is checked in the same way below.
  EXPECT_EQ(parent->Release(), d3dBefore + 1);
  IDirectDrawSurface7* rt = nullptr;
  ASSERT_EQ(dev->GetRenderTarget(&rt), D3D_OK);
  EXPECT_EQ(rt, target);
  EXPECT_EQ(rt->Release(), targetBefore + 1);

  void* same = nullptr;
  ASSERT_EQ(dev->QueryInterface(IID_IDirect3DDevice7, &same), S_OK);
  EXPECT_EQ(same, dev);
  // The successful query raised the count to 2. The refused one on the next line must add nothing,
  // or the last Release would not return 0.
  EXPECT_EQ(dev->Release(), 1u);
  EXPECT_EQ(dev->QueryInterface(IID_IDirectDraw7, &same), E_NOINTERFACE);

  EXPECT_EQ(dev->Release(), 0u);
  EXPECT_EQ(countOf(target), targetBefore);
  EXPECT_EQ(countOf(d3d), d3dBefore);
  // TearDown checks that DirectDraw's last Release returns 0 once everything else is gone.
}

TEST_F(Enumeration, QueryInterfaceReachesDirectDraw) {
  void* out = nullptr;
  ASSERT_EQ(d3d->QueryInterface(IID_IDirectDraw7, &out), S_OK);
  EXPECT_EQ(out, dd);
  // A successful query hands over a reference that the test must give back, or the counts checked
  // at teardown would be off.
  static_cast<IDirectDraw7*>(out)->Release();
  ASSERT_EQ(d3d->QueryInterface(IID_IDirect3D7, &out), S_OK);
  EXPECT_EQ(out, d3d);
  d3d->Release();
  // out still holds d3d from the query above, so the null check proves that a refused query clears
  // it.
  EXPECT_EQ(d3d->QueryInterface(IID_IDirect3DDevice7, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

TEST_F(Enumeration, InjectedFaultsFailTheCallBeforeItDoesAnything) {
  // The fault names the HAL, so the RGB device created after it must succeed, and so must the
  // second HAL attempt, because the fault is used up by then.
  machine().faults.add({"IDirect3D7::CreateDevice", E_FAIL, "Direct3D HAL", 0, 1});
  IDirectDrawSurface7* target = surface(8, 8, 16);
  IDirect3DDevice7* dev = nullptr;
  EXPECT_EQ(d3d->CreateDevice(IID_IDirect3DHALDevice, target, &dev), E_FAIL);
  EXPECT_EQ(dev, nullptr);
  // Only the named device, and only once.
  ASSERT_EQ(d3d->CreateDevice(IID_IDirect3DRGBDevice, target, &dev), D3D_OK);
  dev->Release();
  ASSERT_EQ(d3d->CreateDevice(IID_IDirect3DHALDevice, target, &dev), D3D_OK);
  dev->Release();
  target->AddRef();
  // Both later devices are gone, so only the creator's reference remains. One leaked by the failed
  // call would make this 2.
  EXPECT_EQ(target->Release(), 1u) << "the failed call took no reference";

  machine().faults.add({"IDirect3D7::EnumDevices", DDERR_GENERIC, "", 0, 1});
  std::vector<Listed> listed;
  EXPECT_EQ(d3d->EnumDevices(collectDevice, &listed), DDERR_GENERIC);
  // The fault must strike before the first callback; a list with entries would mean that
  // enumeration had begun.
  EXPECT_TRUE(listed.empty());

  machine().faults.add({"IDirect3D7::EnumZBufferFormats", E_FAIL, "", 0, 1});
  std::vector<DDPIXELFORMAT> formats;
  EXPECT_EQ(d3d->EnumZBufferFormats(IID_IDirect3DRGBDevice, collectFormat, &formats), E_FAIL);
  EXPECT_TRUE(formats.empty());
}

TEST_F(Enumeration, VertexBuffersAreNotImplementedAndSaySo) {
  D3DVERTEXBUFFERDESC desc{sizeof(D3DVERTEXBUFFERDESC), 0, D3DFVF_XYZ, 3};
  // The marker again shows that the failing call writes nullptr to its output.
  IDirect3DVertexBuffer7* vb = reinterpret_cast<IDirect3DVertexBuffer7*>(1);
  EXPECT_EQ(d3d->CreateVertexBuffer(&desc, &vb, 0), DDERR_UNSUPPORTED);
  EXPECT_EQ(vb, nullptr);
  auto notes = machine().log.ofKind("note");
  // Exactly one note is expected from the single call, and the assertion also guards the indexing
  // below.
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0]["id"], "not_implemented");
  EXPECT_EQ(notes[0]["text"], "IDirect3D7::CreateVertexBuffer is not implemented");
}

}  // namespace
}  // namespace kestrova::d3dtest
