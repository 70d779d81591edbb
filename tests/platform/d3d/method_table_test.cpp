// platform/README.md lists every method of IDirect3D7 and IDirect3DDevice7 as done, partly done or
// unsupported. Each method is called here (with arguments that are at worst refused): an
// unsupported one must answer DDERR_UNSUPPORTED, any other must not; and the README's table must
// name exactly the methods called here.
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "d3d_test_support.h"

namespace kestrova::d3dtest {
namespace {

// The README's rows: method -> status text.
std::map<std::string, std::string> readmeTable() {
  // A README that can't be opened raises no error here: nothing is inserted into text, the loop
  // reads no lines and the map comes back empty, which the test checks for before it uses the
  // table.
  std::ifstream in(std::string(KESTROVA_SOURCE_DIR) + "/platform/README.md");
  std::stringstream text;
  text << in.rdbuf();
  std::map<std::string, std::string> rows;
  // The pattern must fit the whole line, so headings, separator rows and prose drop out, as does a
  // row with a space after its last bar. The Device group is non-capturing, which keeps the full
  // name in m[1] and the status in m[2]: "| `IDirect3D7::EnumDevices` | yes |" gives
  // "IDirect3D7::EnumDevices" and "yes".
  const std::regex row(R"(^\| `(IDirect3D(?:Device)?7::\w+)` \| (.+) \|$)");
  std::string line;
  while (std::getline(text, line)) {
    std::smatch m;
    // If a method has two rows, the later one replaces the earlier without notice.
    if (std::regex_match(line, m, row)) rows[m[1]] = m[2];
  }
  return rows;
}

class MethodTable : public D3DTest {};

// Builds one device and a table of one call per method, then checks that table against the README
// in both directions. The HRESULT is all that is judged; what a call draws or writes into the
// shared locals is not looked at.
TEST_F(MethodTable, TheReadmeSaysWhatEachMethodDoes) {
  IDirectDrawSurface7* target = surface(16, 16, 32);
  IDirect3DDevice7* dev = device(target);
  ASSERT_NE(dev, nullptr);
  D3DMATRIX m = identity();
  D3DVIEWPORT7 vp{0, 0, 16, 16, 0.0f, 1.0f};
  D3DMATERIAL7 material{};
  D3DLIGHT7 light{};
  // Zero is not a valid light type, so the otherwise zeroed light needs one before SetLight gets
  // it.
  light.dltType = D3DLIGHT_DIRECTIONAL;
  // Shared output of several calls below, from render states to state block handles. A later call
  // overwrites what an earlier one left, which does no harm because nobody reads it.
  DWORD value = 0;
  BOOL enabled = FALSE;
  IDirect3D7* parent = nullptr;
  IDirectDrawSurface7* got = nullptr;
  D3DDEVICEDESC7 caps;
  D3DTLVERTEX v[3] = {tl(0, 0, 0xFFFFFFFF), tl(4, 0, 0xFFFFFFFF), tl(0, 4, 0xFFFFFFFF)};
  WORD indices[3] = {0, 1, 2};
  // Zeroed, so its vertex pointers are null: the strided calls are there for their answer, not for
  // a picture.
  D3DDRAWPRIMITIVESTRIDEDDATA strided{};
  D3DCLIPSTATUS clip{};
  D3DVALUE plane[4] = {};
  D3DVECTOR centre{};
  D3DVALUE radius = 1;
  // Without captures, the lambdas convert to the plain function pointers the enumerations take.
  // D3DENUMRET_OK asks for the next entry, so an enumeration is not cut short.
  auto enumFormats = [](LPDDPIXELFORMAT, LPVOID) -> HRESULT { return D3DENUMRET_OK; };
  auto enumDevices = [](LPSTR, LPSTR, LPD3DDEVICEDESC7, LPVOID) -> HRESULT {
    return D3DENUMRET_OK;
  };

  // The map sorts by name, so the calls run in that order and not as written here. BeginScene
  // therefore comes before the Draw calls and EndScene after them, while getters run before their
  // setters: GetViewport may fill vp before SetViewport passes it back. A new entry takes its
  // place by spelling. The lambdas capture by reference, so the locals above must outlive the loop
  // that runs them.
  const std::map<std::string, std::function<HRESULT()>> calls = {
      {"IDirect3D7::EnumDevices", [&] { return d3d->EnumDevices(enumDevices, nullptr); }},
      {"IDirect3D7::CreateDevice",
       [&] { return d3d->CreateDevice(IID_IDirect3DRGBDevice, nullptr, nullptr); }},
      {"IDirect3D7::CreateVertexBuffer",
       [&] {
         LPDIRECT3DVERTEXBUFFER7 vb = nullptr;
         return d3d->CreateVertexBuffer(nullptr, &vb, 0);
       }},
      {"IDirect3D7::EnumZBufferFormats",
       [&] { return d3d->EnumZBufferFormats(IID_IDirect3DRGBDevice, enumFormats, nullptr); }},
      {"IDirect3D7::EvictManagedTextures", [&] { return d3d->EvictManagedTextures(); }},
      {"IDirect3DDevice7::GetCaps", [&] { return dev->GetCaps(&caps); }},
      {"IDirect3DDevice7::EnumTextureFormats",
       [&] { return dev->EnumTextureFormats(enumFormats, nullptr); }},
      {"IDirect3DDevice7::BeginScene", [&] { return dev->BeginScene(); }},
      {"IDirect3DDevice7::EndScene", [&] { return dev->EndScene(); }},
      {"IDirect3DDevice7::GetDirect3D",
       [&] {
         HRESULT hr = dev->GetDirect3D(&parent);
         // A COM getter hands its caller a reference, which has to be given back. The pointer
         // starts as null, so a call that fails without setting it skips the release.
         if (parent) parent->Release();
         return hr;
       }},
      {"IDirect3DDevice7::SetRenderTarget", [&] { return dev->SetRenderTarget(target, 0); }},
      {"IDirect3DDevice7::GetRenderTarget",
       [&] {
         HRESULT hr = dev->GetRenderTarget(&got);
         if (got) got->Release();
         return hr;
       }},
      {"IDirect3DDevice7::Clear",
       [&] { return dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0); }},
      {"IDirect3DDevice7::SetTransform",
       [&] { return dev->SetTransform(D3DTRANSFORMSTATE_WORLD, &m); }},
      {"IDirect3DDevice7::GetTransform",
       [&] { return dev->GetTransform(D3DTRANSFORMSTATE_WORLD, &m); }},
      {"IDirect3DDevice7::MultiplyTransform",
       [&] { return dev->MultiplyTransform(D3DTRANSFORMSTATE_WORLD, &m); }},
      {"IDirect3DDevice7::SetViewport", [&] { return dev->SetViewport(&vp); }},
      {"IDirect3DDevice7::GetViewport", [&] { return dev->GetViewport(&vp); }},
      {"IDirect3DDevice7::SetMaterial", [&] { return dev->SetMaterial(&material); }},
      {"IDirect3DDevice7::GetMaterial", [&] { return dev->GetMaterial(&material); }},
      {"IDirect3DDevice7::SetLight", [&] { return dev->SetLight(0, &light); }},
      {"IDirect3DDevice7::GetLight", [&] { return dev->GetLight(0, &light); }},
      {"IDirect3DDevice7::LightEnable", [&] { return dev->LightEnable(0, TRUE); }},
      {"IDirect3DDevice7::GetLightEnable", [&] { return dev->GetLightEnable(0, &enabled); }},
      {"IDirect3DDevice7::SetRenderState",
       [&] { return dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE); }},
      {"IDirect3DDevice7::GetRenderState",
       [&] { return dev->GetRenderState(D3DRENDERSTATE_CULLMODE, &value); }},
      {"IDirect3DDevice7::SetTexture", [&] { return dev->SetTexture(0, nullptr); }},
      {"IDirect3DDevice7::GetTexture", [&] { return dev->GetTexture(0, &got); }},
      {"IDirect3DDevice7::SetTextureStageState",
       [&] { return dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE); }},
      {"IDirect3DDevice7::GetTextureStageState",
       [&] { return dev->GetTextureStageState(0, D3DTSS_COLOROP, &value); }},
      {"IDirect3DDevice7::ValidateDevice", [&] { return dev->ValidateDevice(&value); }},
      {"IDirect3DDevice7::DrawPrimitive",
       [&] { return dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, 0); }},
      {"IDirect3DDevice7::DrawIndexedPrimitive",
       [&] {
         return dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, indices, 3, 0);
       }},
      {"IDirect3DDevice7::DrawPrimitiveStrided",
       [&] { return dev->DrawPrimitiveStrided(D3DPT_TRIANGLELIST, D3DFVF_XYZ, &strided, 3, 0); }},
      {"IDirect3DDevice7::DrawIndexedPrimitiveStrided",
       [&] {
         return dev->DrawIndexedPrimitiveStrided(D3DPT_TRIANGLELIST, D3DFVF_XYZ, &strided, 3,
                                                 indices, 3, 0);
       }},
      {"IDirect3DDevice7::DrawPrimitiveVB",
       [&] { return dev->DrawPrimitiveVB(D3DPT_TRIANGLELIST, nullptr, 0, 3, 0); }},
      {"IDirect3DDevice7::DrawIndexedPrimitiveVB",
       [&] {
         // The null vertex buffer gives the method nothing to draw, but its answer still tells a
         // refused argument from an unsupported method.
         return dev->DrawIndexedPrimitiveVB(D3DPT_TRIANGLELIST, nullptr, 0, 3, indices, 3, 0);
       }},
      {"IDirect3DDevice7::ComputeSphereVisibility",
       [&] { return dev->ComputeSphereVisibility(&centre, &radius, 1, 0, &value); }},
      {"IDirect3DDevice7::BeginStateBlock", [&] { return dev->BeginStateBlock(); }},
      {"IDirect3DDevice7::EndStateBlock", [&] { return dev->EndStateBlock(&value); }},
      {"IDirect3DDevice7::ApplyStateBlock", [&] { return dev->ApplyStateBlock(1); }},
      {"IDirect3DDevice7::CaptureStateBlock", [&] { return dev->CaptureStateBlock(1); }},
      {"IDirect3DDevice7::DeleteStateBlock", [&] { return dev->DeleteStateBlock(1); }},
      {"IDirect3DDevice7::CreateStateBlock",
       [&] { return dev->CreateStateBlock(D3DSBT_ALL, &value); }},
      {"IDirect3DDevice7::PreLoad", [&] { return dev->PreLoad(nullptr); }},
      {"IDirect3DDevice7::Load", [&] { return dev->Load(nullptr, nullptr, nullptr, nullptr, 0); }},
      {"IDirect3DDevice7::SetClipStatus", [&] { return dev->SetClipStatus(&clip); }},
      {"IDirect3DDevice7::GetClipStatus", [&] { return dev->GetClipStatus(&clip); }},
      {"IDirect3DDevice7::SetClipPlane", [&] { return dev->SetClipPlane(0, plane); }},
      {"IDirect3DDevice7::GetClipPlane", [&] { return dev->GetClipPlane(0, plane); }},
      {"IDirect3DDevice7::GetInfo", [&] { return dev->GetInfo(0, nullptr, 0); }},
  };

  const auto table = readmeTable();
  // Stops here if the file was not found or its rows no longer fit the pattern; otherwise the loop
  // would blame the first method for having no row.
  ASSERT_FALSE(table.empty()) << "the README's table of methods is missing";
  for (const auto& [name, call] : calls) {
    // Adds the method's name to any failure reported in this round of the loop, since the checks
    // on hr don't name it.
    SCOPED_TRACE(name);
    const auto row = table.find(name);
    ASSERT_NE(row, table.end()) << "not in the README's table";
    const std::string& status = row->second;
    // rfind at position 0 is a prefix test. "yes" may be followed by more text, "partial: " needs
    // its colon and space, and "unsupported" must stand alone, so a bare "partial" fails. Being an
    // ASSERT, a bad status ends the test before the method is called.
    ASSERT_TRUE(status == "unsupported" || status.rfind("yes", 0) == 0 ||
                status.rfind("partial: ", 0) == 0)
        << status;
    const HRESULT hr = call();
    // Any other error code counts as supported, so a method may refuse these arguments and still
    // match "yes" or "partial: ". EXPECT keeps the loop going, so one run shows all the methods
    // whose answer disagrees with their row.
    if (status == "unsupported")
      EXPECT_EQ(hr, DDERR_UNSUPPORTED);
    else
      EXPECT_NE(hr, DDERR_UNSUPPORTED) << "the README says " << status;
  }
  // The other direction: the loop above finds calls without a row, this one finds rows without a
  // call, such as a row left behind after its entry was removed from calls.
  for (const auto& [name, status] : table)
    EXPECT_TRUE(calls.count(name)) << name << " is in the README's table but not a method";
  // Release returns the count that remains, so zero shows that none of the calls above left a
  // reference on the device.
  EXPECT_EQ(dev->Release(), 0u);
}

}  // namespace
}  // namespace kestrova::d3dtest
