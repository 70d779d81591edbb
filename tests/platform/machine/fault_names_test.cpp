// The HRESULT names a script may use stand for the values the public headers define.
#include "platform/machine/faults.h"

#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

#include <gtest/gtest.h>

namespace kestrova {
namespace {

struct Named {
  const char* name;
  HRESULT value;
};

// The # operator takes the argument as it is spelled, before macro expansion, while the second use
// expands to the header's value. NAMED(E_FAIL) thus pairs the text "E_FAIL" with the number, and
// the two cannot drift apart through a typing slip.
#define NAMED(code) \
  Named {           \
#code, code     \
  }

TEST(FaultNames, MatchThePublicHeaders) {
  const Named codes[] = {
      NAMED(E_FAIL),
      NAMED(E_INVALIDARG),
      NAMED(E_OUTOFMEMORY),
      NAMED(E_NOINTERFACE),
      NAMED(E_NOTIMPL),
      NAMED(DDERR_GENERIC),
      NAMED(DDERR_INVALIDPARAMS),
      NAMED(DDERR_OUTOFMEMORY),
      NAMED(DDERR_UNSUPPORTED),
      NAMED(DDERR_INVALIDOBJECT),
      NAMED(DDERR_INVALIDMODE),
      NAMED(DDERR_NOEXCLUSIVEMODE),
      NAMED(DDERR_OUTOFVIDEOMEMORY),
      NAMED(DDERR_SURFACELOST),
      NAMED(DDERR_SURFACEBUSY),
      NAMED(DDERR_WASSTILLDRAWING),
      NAMED(DDERR_EXCLUSIVEMODEALREADYSET),
      NAMED(DDERR_WRONGMODE),
      NAMED(DDERR_NOTFOUND),
      NAMED(DDERR_NODIRECTDRAWHW),
      NAMED(DDERR_NOCOOPERATIVELEVELSET),
      NAMED(DDERR_HWNDALREADYSET),
      NAMED(DDERR_NOCLIPPERATTACHED),
      NAMED(DDERR_INVALIDCAPS),
      NAMED(DDERR_INVALIDPIXELFORMAT),
      NAMED(DDERR_CANNOTATTACHSURFACE),
      NAMED(D3DERR_INVALID_DEVICE),
      NAMED(D3DERR_INITFAILED),
      NAMED(D3DERR_SCENE_IN_SCENE),
      NAMED(D3DERR_SCENE_NOT_IN_SCENE),
      NAMED(D3DERR_SCENE_BEGIN_FAILED),
      NAMED(D3DERR_SCENE_END_FAILED),
  };
  for (const Named& c : codes) {
    int32_t value = 0;
    // An unknown name ends the test here, since value would still be 0 and the comparison below
    // would only repeat the failure.
    ASSERT_TRUE(hresultFromName(c.name, &value)) << c.name;
    // Failure codes have the top bit set, so both sides are compared as unsigned 32-bit patterns,
    // whatever signed type HRESULT is.
    EXPECT_EQ(static_cast<uint32_t>(value), static_cast<uint32_t>(c.value)) << c.name;
  }
}

}  // namespace
}  // namespace kestrova
