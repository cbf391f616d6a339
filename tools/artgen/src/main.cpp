// artgen OUTDIR: paints the artwork and writes background.jpg, bubble.bmp,
// logo.bmp and orbits.ico into OUTDIR, and the desktop icons as
// icons/orbits-N.png, N pixels square.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "artwork.h"
#include "platform/codecs.h"

// Generates every picture in memory and writes it below the given directory, printing each name
// and size. The four fixed pictures go through a table of maker functions, then the icons are
// painted once per size and saved as PNG. The first exception stops the run with status 1, leaving
// files already written in place; a wrong argument count gives 2.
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
      // A failed open also leaves the stream in a failed state, so it is caught here.
      if (!out) throw std::runtime_error("cannot write " + path);
      std::cout << p.Name << ": " << bytes.size() << " bytes\n";
    }
    // Comes after the four pictures, so the output directory itself must already exist.
    std::filesystem::create_directories(dir + "/icons");
    for (const int size : artgen::kDesktopIconSizes) {
      const std::string name = "icons/orbits-" + std::to_string(size) + ".png";
      platform::codecs::WritePng(dir + "/" + name, size, size, 4, artgen::PaintIconRgba(size).data());
      std::cout << name << ": " << std::filesystem::file_size(dir + "/" + name) << " bytes\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "artgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
