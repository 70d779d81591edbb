/*
 * Holds a fixed table of call names, tests names for membership and suggests close entries for a
 * name that is not in it. Membership is exact, while the suggestions come from an edit distance
 * that ignores case, so a name wrong only in its case is refused by the first and scores 0 in the
 * second. Both walk the whole constant table and keep no state between calls. The views handed out
 * point at string literals, so they stay valid for the life of the program.
 */
#include "fault_calls.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <utility>

namespace kestrova {

namespace {

// Lookups scan from the front and do not rely on the alphabetical order, but suggestions at equal
// distance come out in this order.
constexpr std::string_view kCalls[] = {
    "CreateWindowExA",
    "DialogBoxIndirectParamA",
    "DialogBoxParamA",
    "DirectDrawCreateClipper",
    "DirectDrawCreateEx",
    "DirectDrawEnumerateExA",
    "IDirect3D7::CreateDevice",
    "IDirect3D7::CreateVertexBuffer",
    "IDirect3D7::EnumDevices",
    "IDirect3D7::EnumZBufferFormats",
    "IDirect3D7::EvictManagedTextures",
    "IDirect3DDevice7::ApplyStateBlock",
    "IDirect3DDevice7::BeginScene",
    "IDirect3DDevice7::BeginStateBlock",
    "IDirect3DDevice7::CaptureStateBlock",
    "IDirect3DDevice7::Clear",
    "IDirect3DDevice7::ComputeSphereVisibility",
    "IDirect3DDevice7::CreateStateBlock",
    "IDirect3DDevice7::DeleteStateBlock",
    "IDirect3DDevice7::DrawIndexedPrimitive",
    "IDirect3DDevice7::DrawIndexedPrimitiveStrided",
    "IDirect3DDevice7::DrawIndexedPrimitiveVB",
    "IDirect3DDevice7::DrawPrimitive",
    "IDirect3DDevice7::DrawPrimitiveStrided",
    "IDirect3DDevice7::DrawPrimitiveVB",
    "IDirect3DDevice7::EndScene",
    "IDirect3DDevice7::EndStateBlock",
    "IDirect3DDevice7::EnumTextureFormats",
    "IDirect3DDevice7::GetCaps",
    "IDirect3DDevice7::GetClipPlane",
    "IDirect3DDevice7::GetClipStatus",
    "IDirect3DDevice7::GetDirect3D",
    "IDirect3DDevice7::GetInfo",
    "IDirect3DDevice7::GetLight",
    "IDirect3DDevice7::GetLightEnable",
    "IDirect3DDevice7::GetMaterial",
    "IDirect3DDevice7::GetRenderState",
    "IDirect3DDevice7::GetRenderTarget",
    "IDirect3DDevice7::GetTexture",
    "IDirect3DDevice7::GetTextureStageState",
    "IDirect3DDevice7::GetTransform",
    "IDirect3DDevice7::GetViewport",
    "IDirect3DDevice7::LightEnable",
    "IDirect3DDevice7::Load",
    "IDirect3DDevice7::MultiplyTransform",
    "IDirect3DDevice7::PreLoad",
    "IDirect3DDevice7::SetClipPlane",
    "IDirect3DDevice7::SetClipStatus",
    "IDirect3DDevice7::SetLight",
    "IDirect3DDevice7::SetMaterial",
    "IDirect3DDevice7::SetRenderState",
    "IDirect3DDevice7::SetRenderTarget",
    "IDirect3DDevice7::SetTexture",
    "IDirect3DDevice7::SetTextureStageState",
    "IDirect3DDevice7::SetTransform",
    "IDirect3DDevice7::SetViewport",
    "IDirect3DDevice7::ValidateDevice",
    "IDirectDraw7::CreateClipper",
    "IDirectDraw7::CreateSurface",
    "IDirectDraw7::EnumDisplayModes",
    "IDirectDraw7::FlipToGDISurface",
    "IDirectDraw7::GetAvailableVidMem",
    "IDirectDraw7::GetCaps",
    "IDirectDraw7::GetDisplayMode",
    "IDirectDraw7::GetGDISurface",
    "IDirectDraw7::GetMonitorFrequency",
    "IDirectDraw7::QueryInterface",
    "IDirectDraw7::RestoreAllSurfaces",
    "IDirectDraw7::RestoreDisplayMode",
    "IDirectDraw7::SetCooperativeLevel",
    "IDirectDraw7::SetDisplayMode",
    "IDirectDraw7::TestCooperativeLevel",
    "IDirectDraw7::WaitForVerticalBlank",
    "IDirectDrawClipper::GetHWnd",
    "IDirectDrawClipper::SetHWnd",
    "IDirectDrawSurface7::AddAttachedSurface",
    "IDirectDrawSurface7::Blt",
    "IDirectDrawSurface7::DeleteAttachedSurface",
    "IDirectDrawSurface7::Flip",
    "IDirectDrawSurface7::GetAttachedSurface",
    "IDirectDrawSurface7::GetCaps",
    "IDirectDrawSurface7::GetClipper",
    "IDirectDrawSurface7::GetColorKey",
    "IDirectDrawSurface7::GetDC",
    "IDirectDrawSurface7::GetPixelFormat",
    "IDirectDrawSurface7::GetSurfaceDesc",
    "IDirectDrawSurface7::IsLost",
    "IDirectDrawSurface7::Lock",
    "IDirectDrawSurface7::ReleaseDC",
    "IDirectDrawSurface7::Restore",
    "IDirectDrawSurface7::SetClipper",
    "IDirectDrawSurface7::SetColorKey",
    "IDirectDrawSurface7::Unlock",
    "RegisterClassA",
};

// Levenshtein distance, letters compared without case.
size_t distance(std::string_view a, std::string_view b) {
  // A single row stands in for the full table: after pass i, row[j] is the distance between the
  // first i letters of a and the first j of b.
  std::vector<size_t> row(b.size() + 1);
  // Reaching j letters from an empty prefix takes j insertions.
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // Keeps the previous row's value at j - 1, which the loop overwrites before the substitution
    // step needs it.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      // The casts matter because std::tolower is undefined for negative char values other than
      // EOF.
      bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                  std::tolower(static_cast<unsigned char>(b[j - 1]));
      // The cheapest of dropping a letter of a, inserting one of b, or pairing the two, which is
      // free when they match. Here row[j] is still the previous row's value and row[j - 1] already
      // this row's.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::span<const std::string_view> faultCalls() {
  return kCalls;
}

bool isFaultCall(std::string_view name) {
  return std::find(std::begin(kCalls), std::end(kCalls), name) != std::end(kCalls);
}

// Scores every table entry, keeps those within the limit and returns the best. For
// "IDirectDrawSurface7::Flp" the entry ending in Flip scores 1 and comes before the one ending in
// Blt, which scores 2.
std::vector<std::string_view> nearestFaultCalls(std::string_view name, size_t count) {
  // A name too long to be a call is not compared: the work stays small whatever the script says.
  if (name.size() > 128) return {};
  std::vector<std::pair<size_t, std::string_view>> near;
  // A 24-letter name allows 8 edits. A bare "Flip" allows only 2 and gets no suggestion, since
  // even the shortest entry has 14 letters; an empty name gets none for the same reason.
  const size_t limit = std::max<size_t>(2, name.size() / 3);
  for (std::string_view call : kCalls) {
    size_t d = distance(name, call);
    if (d <= limit) near.emplace_back(d, call);
  }
  // Only distances are compared, so the stable sort is what keeps ties in table order.
  std::stable_sort(near.begin(), near.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string_view> out;
  // Fewer than count names come back when fewer are near, and a count of 0 gives none.
  for (size_t i = 0; i < near.size() && i < count; ++i) out.push_back(near[i].second);
  return out;
}

}  // namespace kestrova
