// artgen OUTDIR: paints the artwork and writes background.jpg, bubble.bmp,
// logo.bmp and orbits.ico into OUTDIR.
#include <exception>
#include <fstream>
#include <iostream>

#include "artwork.h"

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::cerr << "usage: artgen OUTDIR\n";
    return 2;
  }
  try {
    const std::string dir = argv[1];
    const struct {
      const char* Name;
      artgen::TBytes (*Make)();
    } pictures[] = {{"background.jpg", artgen::MakeBackground},
                    {"bubble.bmp", artgen::MakeBubble},
                    {"logo.bmp", artgen::MakeLogo},
                    {"orbits.ico", artgen::MakeIcon}};
    for (const auto& p : pictures) {
      const artgen::TBytes bytes = p.Make();
      const std::string path = dir + "/" + p.Name;
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      if (!out) throw std::runtime_error("cannot write " + path);
      std::cout << p.Name << ": " << bytes.size() << " bytes\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "artgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
