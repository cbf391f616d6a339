// The module helper process behind THelperStream: the shapes refused before
// any helper starts, its confinement, and what a helper that crashes, hangs,
// is killed or breaks the filter leaves behind: silence, an Empty stream, no
// process, and a next Load that plays again. On Windows the confinement is
// the job the helper runs in.
#include "helper_stream.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "support/system_calls.h"
#include "test_modules.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using npmod32::THelperCommand;
using npmod32::THelperEnd;
using npmod32::THelperStream;
using npmod32::TPlayState;
using Bytes = std::vector<std::uint8_t>;

// A cross build's tests run under QEMU's user-mode emulator, which cannot
// start the helper's own binary by itself and takes no seccomp filter at
// all: there the helper is started through the emulator and allowed to run
// unconfined, and what needs the filter is skipped.
bool Emulated() { return std::string(ORBITS_LAUNCHER).size() > 0; }

class TEmulatedHelper : public ::testing::Environment {
 public:
  void SetUp() override
  {
    if (!Emulated()) return;
    test_support::SetEnvironment("ORBITS_MODPLAY_LAUNCHER", ORBITS_LAUNCHER);
    test_support::SetEnvironment("ORBITS_MODPLAY_UNCONFINED", "1");
  }
};
[[maybe_unused]] const auto* const emulatedHelper = ::testing::AddGlobalTestEnvironment(new TEmulatedHelper);

constexpr const char* kSkipUnderEmulation = "the emulator takes no seccomp filter; the helper runs unconfined there";

Bytes Tone() { return songgen::WriteS3M(testmod::ToneSong({0}, {64})); }

#ifdef _WIN32
bool ProcessGone(std::int64_t pid)
{
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (!process) return true;
  const bool gone = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  ::CloseHandle(process);
  return gone;
}

std::string StatusField(std::int64_t, const std::string&) { return {}; }

void Kill(std::int64_t pid, UINT status)
{
  HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
  ASSERT_NE(process, nullptr);
  EXPECT_TRUE(::TerminateProcess(process, status));
  ::CloseHandle(process);
}
#else
// A line of /proc/<pid>/status without its name, or empty.
std::string StatusField(std::int64_t pid, const std::string& name)
{
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(name + ":", 0) == 0) return line.substr(line.find_first_not_of(" \t", name.size() + 1));
  return {};
}

bool ProcessGone(std::int64_t pid) { return !fs::exists("/proc/" + std::to_string(pid)); }
#endif

struct TRun {
  int Peak = 0;
  std::chrono::steady_clock::duration Longest{};
};

// Renders buffers as the audio callback asks for them, one every buffer's
// time, while the stream plays and for at most `limit`.
TRun RenderWhilePlaying(THelperStream& stream, std::chrono::milliseconds limit)
{
  TRun run;
  Bytes buffer(4096);
  const auto end = std::chrono::steady_clock::now() + limit;
  while (stream.State() == TPlayState::Playing && std::chrono::steady_clock::now() < end) {
    const auto before = std::chrono::steady_clock::now();
    stream.Render(buffer.data(), buffer.size());
    run.Longest = std::max(run.Longest, std::chrono::steady_clock::now() - before);
    run.Peak = std::max(run.Peak, testmod::PeakIn(buffer));
    std::this_thread::sleep_for(5ms);
  }
  return run;
}

TEST(HelperStream, RefusedShapesStartNoHelper)
{
  Bytes typeless = test_support::Asset("music/song.s3m");
  ASSERT_GT(typeless.size(), 0x1Du);
  typeless[0x1D] = 0;
  std::vector<testmod::TNamedFile> files = testmod::OctaMedShapes();
  files.push_back({"the soundtrack without its S3M type byte", typeless});
  files.push_back({"a MOD", testmod::ModWithoutSampleData()});
  for (const testmod::TNamedFile& file : files) {
    SCOPED_TRACE(file.Name);
    THelperStream stream(true);
    EXPECT_FALSE(stream.Load(file.Bytes));
    EXPECT_EQ(stream.State(), TPlayState::Empty);
    EXPECT_EQ(stream.HelperId(), 0);
    EXPECT_EQ(stream.HelperEnded().Kind, THelperEnd::TKind::Running) << "a helper was started";
  }
}

#ifdef _WIN32
TEST(HelperStream, TheHelperRunsInAJobOfOneProcess)
{
  THelperStream stream(true);
  ASSERT_TRUE(stream.Load(Tone()));
  ASSERT_NE(stream.HelperId(), 0);
  EXPECT_NE(stream.HelperId(), static_cast<std::int64_t>(::GetCurrentProcessId()));
  const HANDLE job = stream.HelperJob();
  ASSERT_NE(job, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  ASSERT_TRUE(::QueryInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits, nullptr));
  // Wine keeps a job's limits without reporting them (it answers with none):
  // they are checked where the system reports them.
  const DWORD flags = limits.BasicLimitInformation.LimitFlags;
  if (flags != 0) {
    EXPECT_TRUE(flags & JOB_OBJECT_LIMIT_ACTIVE_PROCESS);
    EXPECT_TRUE(flags & JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE);
    EXPECT_EQ(limits.BasicLimitInformation.ActiveProcessLimit, 1u);
  }
  HANDLE helper = ::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, static_cast<DWORD>(stream.HelperId()));
  ASSERT_NE(helper, nullptr);
  BOOL inJob = FALSE;
  EXPECT_TRUE(::IsProcessInJob(helper, job, &inJob));
  EXPECT_TRUE(inJob);
  ::CloseHandle(helper);
  // And the caller is as it was.
  EXPECT_TRUE(::IsProcessInJob(::GetCurrentProcess(), job, &inJob));
  EXPECT_FALSE(inJob);
}
#else
TEST(HelperStream, TheHelperRunsUnderASeccompFilter)
{
  if (Emulated()) GTEST_SKIP() << kSkipUnderEmulation;
  THelperStream stream(true);
  ASSERT_TRUE(stream.Load(Tone()));
  const std::int64_t pid = stream.HelperId();
  ASSERT_NE(pid, 0);
  EXPECT_NE(pid, getpid());
  EXPECT_EQ(StatusField(pid, "Seccomp"), "2");  // filter mode
  EXPECT_EQ(StatusField(pid, "NoNewPrivs"), "1");
  EXPECT_EQ(StatusField(getpid(), "Seccomp"), "0");  // and the caller is as it was
}
#endif

TEST(HelperStream, AFailingHelperOnlySilencesTheMusic)
{
  const std::string someFile = (fs::path(ORBITS_SOURCE_DIR) / "assets/music/song.s3m").string();
  struct TCase {
    const char* Name;
    bool Faults;
    std::function<void(THelperStream&)> Fault;
    THelperEnd::TKind Kind;
    int Code;
  };
#ifdef _WIN32
  // abort() ends a Windows process with status 3. Nothing on Windows stops a
  // file open the way the Linux filter does: that case is the desktop's.
  [[maybe_unused]] const std::string& noOpenFault = someFile;
  constexpr UINT kKilled = 77;
  const TCase cases[] = {
    {"it crashes", true, [](THelperStream& s) { s.InjectFault(THelperCommand::Crash); }, THelperEnd::TKind::Exited, 3},
    {"it hangs", true, [](THelperStream& s) { s.InjectFault(THelperCommand::Hang); }, THelperEnd::TKind::Ended, 0},
    {"it is killed", false, [](THelperStream& s) { Kill(s.HelperId(), kKilled); }, THelperEnd::TKind::Exited, kKilled},
#else
  const TCase cases[] = {
      {"it crashes", true, [](THelperStream& s) { s.InjectFault(THelperCommand::Crash); }, THelperEnd::TKind::Signalled,
       SIGABRT},
      {"it opens a file", true, [&someFile](THelperStream& s) { s.InjectFault(THelperCommand::Open, someFile); },
       THelperEnd::TKind::Signalled, SIGSYS},
      {"it hangs", true, [](THelperStream& s) { s.InjectFault(THelperCommand::Hang); }, THelperEnd::TKind::Ended, 0},
      {"it is killed", false, [](THelperStream& s) { ::kill(static_cast<pid_t>(s.HelperId()), SIGKILL); },
       THelperEnd::TKind::Signalled, SIGKILL},
#endif
    // A helper started as the product starts it takes no fault request.
    {"it gets a fault request unasked", false, [](THelperStream& s) { s.InjectFault(THelperCommand::Crash); },
     THelperEnd::TKind::Exited, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
#ifndef _WIN32
    if (Emulated() && c.Code == SIGSYS) continue;  // kSkipUnderEmulation
#endif
    THelperStream stream(true, c.Faults);
    ASSERT_TRUE(stream.Load(Tone()));
    stream.Play();
    ASSERT_GT(RenderWhilePlaying(stream, 300ms).Peak, testmod::kAudible);
    const std::int64_t pid = stream.HelperId();

    c.Fault(stream);
    const TRun after = RenderWhilePlaying(stream, 3 * std::chrono::milliseconds(npmod32::kHelperHangMs));
    EXPECT_EQ(stream.State(), TPlayState::Empty);
    // Well under the hang bound: the callback never waits on a silent helper.
    EXPECT_LT(after.Longest, 250ms);
    EXPECT_EQ(stream.HelperEnded().Kind, c.Kind);
    EXPECT_EQ(stream.HelperEnded().Code, c.Code);
    EXPECT_EQ(stream.HelperId(), 0);
    EXPECT_TRUE(ProcessGone(pid)) << "process " << pid << ": " << StatusField(pid, "State");
    Bytes buffer(4096, 0xEE);
    stream.Render(buffer.data(), buffer.size());
    EXPECT_EQ(buffer, Bytes(4096, 0));

    // The next Load starts a new helper, which plays.
    ASSERT_TRUE(stream.Load(Tone()));
    EXPECT_NE(stream.HelperId(), 0);
    stream.Play();
    EXPECT_GT(RenderWhilePlaying(stream, 300ms).Peak, testmod::kAudible);
  }
}

}  // namespace
