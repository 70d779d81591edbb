#include "host_font.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui.h>

namespace kestrova::sdl {

namespace {

std::vector<unsigned char> readWholeFile(const char* file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t bigEndian(const unsigned char* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
  return v;
}

// Every table the face's directory names lies inside the file. ImGui's rasterizer reads tables at
// the offsets the directory gives without checking them against the data's size.
bool tablesInsideFile(const std::vector<unsigned char>& face) {
  constexpr size_t kHeader = 12, kEntry = 16;
  if (face.size() < kHeader) return false;
  size_t tables = bigEndian(&face[4], 2);
  if (tables == 0 || kHeader + tables * kEntry > face.size()) return false;
  for (size_t i = 0; i < tables; ++i) {
    const unsigned char* entry = &face[kHeader + i * kEntry];
    uint64_t offset = bigEndian(entry + 8, 4), length = bigEndian(entry + 12, 4);
    if (offset + length > face.size()) return false;
  }
  return true;
}

// FreeType, which checks what it reads, opens the face and loads the outline of every printable
// ASCII character: a face cut short inside its glyphs fails here.
bool freeTypeLoadsIt(const std::vector<unsigned char>& face) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  FT_Face ft = nullptr;
  bool ok = FT_New_Memory_Face(library, face.data(), FT_Long(face.size()), 0, &ft) == 0 &&
            FT_IS_SFNT(ft) && FT_IS_SCALABLE(ft);
  for (FT_ULong c = 0x20; ok && c < 0x7F; ++c) {
    FT_UInt glyph = FT_Get_Char_Index(ft, c);
    ok = glyph != 0 && FT_Load_Glyph(ft, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0;
  }
  if (ft) FT_Done_Face(ft);
  FT_Done_FreeType(library);
  return ok;
}

}  // namespace

void loadHostFont(const char* file) {
  ImGuiIO& io = ImGui::GetIO();
  std::vector<unsigned char> face = readWholeFile(file);
  if (tablesInsideFile(face) && freeTypeLoadsIt(face)) {
    // Glyphs made at whole pixels, not three times as fine across: the software renderer copies
    // them without smoothing, and the menus place them on whole pixels (pixel_text.h).
    ImFontConfig config;
    config.OversampleH = 1;
    config.OversampleV = 1;
    const char* base = std::strrchr(file, '/');
    std::snprintf(config.Name, sizeof config.Name, "%s, %.0fpx", base ? base + 1 : file,
                  double(kHostFontPixels));
    // The atlas owns and frees the copy it is given.
    void* data = ImGui::MemAlloc(face.size());
    std::memcpy(data, face.data(), face.size());
    if (io.Fonts->AddFontFromMemoryTTF(data, int(face.size()), kHostFontPixels, &config) &&
        io.Fonts->Build())
      return;
    io.Fonts->Clear();
  }
  io.Fonts->AddFontDefault();
}

}  // namespace kestrova::sdl
