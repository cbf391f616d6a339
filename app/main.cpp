// Orbits: the program entry.
#include <cstdio>
#include <cstring>
#include <exception>

#include "app/form1.h"
#include "platform/forms.h"

namespace {

constexpr const char* kUsage =
    "Usage: orbits [--help | --version]\n"
    "Shows the Orbits intro: glass bubbles circling over a black viewport while a\n"
    "tracker module plays; Escape ends it.\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "The music is song.s3m, else song.xm, from the program's own folder.\n"
    "See orbits(6) for the environment variables it honours.\n";

// The options print and end the program before any window opens. Returns the
// exit status, or -1 when there is nothing on the command line and the intro
// is to run.
int HandleCommandLine(int argc, char** argv)
{
  if (argc <= 1) return -1;
  bool help = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      help = true;
    } else if (std::strcmp(argv[i], "--version") != 0) {
      std::fprintf(stderr, "orbits: unknown argument '%s'; try 'orbits --help'\n", argv[i]);
      return 2;
    }
  }
  std::fputs(help ? kUsage : "orbits " ORBITS_VERSION "\n", stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
  if (const int status = HandleCommandLine(argc, argv); status >= 0) return status;
  using platform::Application;
  // Start-up code has already run: the random seed is 0 and the surfaces'
  // trigonometry tables are built.
  Application = new platform::TApplication();
  int status = 0;
  try {
    Application->Initialize();
    Application->CreateForm(app::Form1);
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orbits: %s\n", e.what());
    status = 1;
  }
  delete Application;
  Application = nullptr;
  app::Form1 = nullptr;
  return status;
}
