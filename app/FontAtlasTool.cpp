// Bakes the UI font's atlas at build time, so that a first start need not (see Font::Load):
// island_font_atlas FONT.ttf OUT.atlas
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/render/Font.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: island_font_atlas FONT.ttf OUT.atlas\n";
    return 2;
  }
  const std::filesystem::path out = argv[2];
  std::error_code ec;
  std::filesystem::remove(out, ec);  // always baked afresh: the build asked for it
  engine::Font font;
  std::string error;
  if (!font.Load(argv[1], out, &error)) {
    std::cerr << "island_font_atlas: " << error << "\n";
    return 1;
  }
  if (!std::filesystem::is_regular_file(out, ec)) {
    std::cerr << "island_font_atlas: cannot write " << out.string() << "\n";
    return 1;
  }
  return 0;
}
