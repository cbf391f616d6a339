// Orbits in a web page: the program entry of the WebAssembly build.
//
// A page cannot block, so the message loop is turned inside out: the
// browser's animation frames call Step, which handles the waiting messages
// and runs the idle step, the frame, once at least the frame period has
// passed since the end of the last frame. One animation frame composes at
// most one frame, however long the page stalled before it. The loop stops
// while the page is hidden (a background tab) or frozen, whether or not the
// browser still fires animation frames then, and comes back with one frame
// step, not the ones it missed; the music plays on meanwhile, as it does
// for a desktop window that is covered.
//
// With render-frames' options (--frames N, --period P, --start T) the page
// runs the headless session instead and shows its last frame.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/headless_run.h"
#include "dib/kernel_choice.h"
#include "platform/forms.h"
#include "platform/kernel.h"

// What the page learns from the program: Module.onFrame(milliseconds the
// frame step took) after each frame, Module.onEnded() when the intro ends,
// Module.onFailed(message) when it cannot run.
EM_JS(void, ReportFrame, (double milliseconds), {
  if (Module.onFrame) Module.onFrame(milliseconds);
});
EM_JS(void, ReportEnded, (), {
  if (Module.onEnded) Module.onEnded();
});
EM_JS(void, ReportFailed, (const char* message), {
  if (Module.onFailed) Module.onFailed(UTF8ToString(message));
});
// Module.onRun(milliseconds): how long the deterministic frames took to compose.
EM_JS(void, ReportRun, (double milliseconds), {
  if (Module.onRun) Module.onRun(milliseconds);
});
// Module.onKernels(name): the instruction set the pixel kernels run on.
EM_JS(void, ReportKernels, (const char* name), {
  if (Module.onKernels) Module.onKernels(UTF8ToString(name));
});

// Puts width x height RGBA pixels onto the page's canvas.
EM_JS(void, ShowPicture, (const std::uint8_t* rgba, int width, int height), {
  const canvas = Module.canvas;
  canvas.width = width;
  canvas.height = height;
  const image = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4)), width, height);
  canvas.getContext('2d').putImageData(image, 0, 0);
});

// Calls OrbitsPageShown(shown) whenever the page is hidden or shown, frozen
// or resumed: shown while it is visible and not frozen.
EM_JS(void, WatchPage, (), {
  var frozen = false;
  function update() { _OrbitsPageShown(document.visibilityState == 'hidden' || frozen ? 0 : 1); }
  document.addEventListener('visibilitychange', update);
  function frozenNow(now)
  {
    frozen = now;
    update();
  }
  document.addEventListener(
      'freeze', function() { frozenNow(true); });
  document.addEventListener(
      'resume', function() { frozenNow(false); });
  update();
});

namespace {

bool running = false;

void Finish()
{
  emscripten_cancel_main_loop();
  running = false;
  delete platform::Application;
  platform::Application = nullptr;
  app::Form1 = nullptr;
  ReportEnded();
}

void Step()
{
  using platform::Application;
  try {
    Application->ProcessMessages();
    platform::TTimer::FireDueTimers();
    if (Application->Terminated()) {
      Finish();
      return;
    }
    if (platform::GetTickCount() - app::Form1->LastFrameTick < animation::kFramePeriod) return;
    const double start = emscripten_get_now();
    Application->RunIdleHandler();
    ReportFrame(emscripten_get_now() - start);
  } catch (const std::exception& e) {
    ReportFailed(e.what());
    Finish();
  }
}

bool ParseCount(const char* text, std::uint32_t& value)
{
  if (!text || !*text) return false;
  char* end = nullptr;
  const unsigned long long n = std::strtoull(text, &end, 10);
  if (*end != '\0' || text[0] == '-' || n > 0xFFFFFFFFull) return false;
  value = static_cast<std::uint32_t>(n);
  return true;
}

// The deterministic frames of render-frames' options; the exit status.
int RunFrames(int argc, char** argv)
{
  app::THeadlessOptions options;
  for (int i = 1; i < argc; i += 2) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    std::uint32_t* target = arg == "--frames"   ? &options.Frames
                            : arg == "--period" ? &options.Period
                            : arg == "--start"  ? &options.Start
                                                : nullptr;
    if (!target || !ParseCount(value, *target)) {
      ReportFailed(("orbits: " + arg + " needs a whole number (the options are --frames, --period, --start)").c_str());
      return 2;
    }
  }
  try {
    const double start = emscripten_get_now();
    const app::THeadlessResult result = app::RunHeadless(options);
    ReportRun(emscripten_get_now() - start);
    std::vector<std::uint8_t> rgba(std::size_t(result.WindowWidth) * result.WindowHeight * 4);
    for (std::size_t p = 0, n = rgba.size() / 4; p < n; ++p) {
      std::memcpy(&rgba[p * 4], &result.WindowRgb[p * 3], 3);
      rgba[p * 4 + 3] = 255;
    }
    ShowPicture(rgba.data(), result.WindowWidth, result.WindowHeight);
  } catch (const std::exception& e) {
    ReportFailed(e.what());
    return 1;
  }
  ReportEnded();
  return 0;
}

}  // namespace

// The frame loop pauses while the page is not shown; nothing once the intro
// has ended.
extern "C" EMSCRIPTEN_KEEPALIVE void OrbitsPageShown(int shown)
{
  if (!running) return;
  if (shown)
    emscripten_resume_main_loop();
  else
    emscripten_pause_main_loop();
}

int main(int argc, char** argv)
{
  ReportKernels(dib::kernels::ActiveInstructionSet().Name);
  if (argc > 1) return RunFrames(argc, argv);
  using platform::Application;
  Application = new platform::TApplication();
  try {
    Application->Initialize();
    Application->CreateForm(app::Form1);
    Application->ShowMainForm();
  } catch (const std::exception& e) {
    ReportFailed(e.what());
    delete Application;
    Application = nullptr;
    return 1;
  }
  // Zero frames per second: the browser's animation frames drive the loop.
  emscripten_set_main_loop(Step, 0, false);
  running = true;
  WatchPage();
  return 0;
}
