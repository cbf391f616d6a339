// Orbits: the program entry.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "app/form1.h"
#include "platform/forms.h"

namespace {

constexpr const char* kUsage =
    "Usage: orbits [OPTION...]\n"
    "Shows the Orbits intro: glass bubbles circling over a black viewport while a\n"
    "tracker module plays; Escape ends it.\n"
    "\n"
    "  --music FILE  play this S3M or XM module instead of the installed one\n"
    "  --scale N     show every pixel as an N x N block (N from 1 to 8)\n"
    "  --fullscreen  fill the screen: the intro centred on black at the largest\n"
    "                whole-number scale that fits\n"
    "  --low-power   sleep until each frame is due instead of keeping a\n"
    "                processor busy\n"
    "  -h, --help    print this help and exit\n"
    "  --version     print the version and exit\n"
    "\n"
    "Without --music the music is song.s3m, else song.xm, from the program's own\n"
    "folder. See orbits(6) for the environment variables it honours.\n";

// ParseScale reads one digit, so this cannot exceed 9. The help text and the refusal in
// ParseCommandLine spell out the 8 and must change with it.
constexpr int kMaxScale = 8;

struct TOptions {
  bool Help = false;
  bool Version = false;
  std::string Music;
  int Scale = 1;
  bool Fullscreen = false;
  bool LowPower = false;
};

// Returns 2, the exit status for a bad command line, so a caller can report and leave in one
// statement; a failed run exits with 1.
int Refuse(const std::string& message)
{
  std::fprintf(stderr, "orbits: %s; try 'orbits --help'\n", message.c_str());
  return 2;
}

// A whole number from 1 to kMaxScale, else 0.
int ParseScale(const std::string& text)
{
  // Only a single character passes, so '08' and '12' are refused as well as '0' and '9'.
  if (text.empty() || text.size() > 1 || text[0] < '1' || text[0] > '0' + kMaxScale) return 0;
  return text[0] - '0';
}

// Reads the command line into options. Returns the exit status of a refusal,
// or -1 when the line is sound.
int ParseCommandLine(int argc, char** argv, TOptions& options)
{
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool hasValue = false;
    // Splits at the first equals sign, so --music=a=b.xm gives the file a=b.xm. An argument
    // without two leading dashes is not split: -h=1 stays whole and is refused as unknown.
    if (const auto equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = arg.substr(equals + 1);
      arg.resize(equals);
      hasValue = true;
    }
    const bool takesValue = arg == "--music" || arg == "--scale";
    if (takesValue && !hasValue) {
      if (i + 1 >= argc) return Refuse("'" + arg + (arg == "--music" ? "' needs a file" : "' needs a number"));
      // The next argument is taken whatever it looks like, and advancing i keeps the loop from
      // reading it as an option: --music --scale names a file called --scale.
      value = argv[++i];
    } else if (!takesValue && hasValue) {
      return Refuse("'" + arg + "' takes no value");
    }
    if (arg == "-h" || arg == "--help") {
      options.Help = true;
    } else if (arg == "--version") {
      options.Version = true;
    } else if (arg == "--music") {
      // --music= arrives here with an empty value, which FormActivate would take as no choice at
      // all.
      if (value.empty()) return Refuse("'--music' needs a file");
      options.Music = value;
    } else if (arg == "--scale") {
      options.Scale = ParseScale(value);
      if (options.Scale == 0) return Refuse("'--scale' takes a whole number from 1 to 8, not '" + value + "'");
    } else if (arg == "--fullscreen") {
      options.Fullscreen = true;
    } else if (arg == "--low-power") {
      options.LowPower = true;
    } else {
      return Refuse("unknown argument '" + std::string(argv[i]) + "'");
    }
  }
  return -1;
}

// Prints the help or the version; a write that fails (a full disk, a closed
// pipe) is reported and fails the program.
int Print(const char* text)
{
  // Cleared so that a failure that sets no errno is not explained by an older error.
  errno = 0;
  // fputs may only fill the buffer; the flush brings out a failure such as a full disk.
  const bool written = std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0 && !std::ferror(stdout);
  if (written) return 0;
  // Saved first, because fprintf may change errno.
  const int error = errno;
  std::fprintf(stderr, "orbits: cannot write to standard output: %s\n",
               error != 0 ? std::strerror(error) : "write error");
  return 1;
}

}  // namespace

int main(int argc, char** argv)
{
  TOptions options;
  // The whole line is parsed before anything is printed, so --help --bogus is refused with 2.
  if (const int status = ParseCommandLine(argc, argv, options); status >= 0) return status;
  if (options.Help) return Print(kUsage);
  if (options.Version) return Print("orbits " ORBITS_VERSION "\n");

  using platform::Application;
  // Start-up code has already run: the random seed is 0 and the surfaces'
  // trigonometry tables are built.
  Application = new platform::TApplication();
  Application->Title = "Orbits";
  platform::SetWindowPresentation(options.Scale, options.Fullscreen);
  int status = 0;
  try {
    Application->Initialize();
    Application->CreateForm(app::Form1);
    // CreateForm has to come first, as it supplies Form1. FormActivate reads MusicFile on the
    // first activation only, so the choice must be in place before Run.
    app::Form1->MusicFile = options.Music;
    app::Form1->LowPower = options.LowPower;
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orbits: %s\n", e.what());
    status = 1;
  }
  // Reached after a normal end and after a caught exception alike.
  delete Application;
  Application = nullptr;
  app::Form1 = nullptr;
  return status;
}
