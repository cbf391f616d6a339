// orbits-modplay: the plug-in's module helper. It confines itself before it
// reads a byte, then serves the requests of helper_protocol.h on its standard
// input with a TModuleStream: libxmp runs here and nowhere else. It ends when
// the plug-in closes the channel, and on any request it cannot take.
//
// Usage: orbits-modplay [--loop] [--test-faults]
// Without a confinement it refuses to run (status 3), unless the system has
// none to give and ORBITS_MODPLAY_UNCONFINED=1 says to run without one (the
// tests under a user-mode emulator, which takes no filter).
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "helper_process.h"
#include "helper_protocol.h"
#include "module_stream.h"

namespace {

using namespace npmod32;

// _Exit everywhere: nothing is left to flush, and nothing at exit may run
// calls the confinement forbids.
[[noreturn]] void Quit(int status) { std::_Exit(status); }

// The plug-in gone, there is nothing more to do.
void ReadAll(void* data, std::size_t size)
{
  if (!HelperRead(data, size)) Quit(0);
}

void WriteAll(const void* data, std::size_t size)
{
  if (!HelperWrite(data, size)) Quit(0);
}

std::vector<std::uint8_t> ReadPayload(std::uint32_t size, std::uint32_t limit)
{
  if (size > limit) Quit(2);
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    Quit(2);
  }
  ReadAll(bytes.data(), bytes.size());
  return bytes;
}

void Reply(const TModuleStream& stream)
{
  const THelperReply reply{stream.State(), 0};
  WriteAll(&reply, sizeof reply);
}

// Stands for a decoder caught in a loop: busy, never answering.
[[noreturn]] void Hang()
{
  volatile unsigned spin = 0;
  for (;;) spin = spin + 1;
}

}  // namespace

int main(int argc, char** argv)
{
  bool loop = false, faults = false;
  for (int i = 1; i < argc; ++i) {
    loop = loop || std::strcmp(argv[i], kLoopArgument) == 0;
    faults = faults || std::strcmp(argv[i], kFaultsArgument) == 0;
  }
  const char* unconfined = std::getenv("ORBITS_MODPLAY_UNCONFINED");
  const bool mayRunUnconfined = unconfined && std::strcmp(unconfined, "1") == 0;
  HelperCloseOtherFiles();
  const TConfinement confinement = HelperConfine();
  if (confinement == TConfinement::Failed || (confinement == TConfinement::Unavailable && !mayRunUnconfined)) Quit(3);

  TModuleStream stream(loop);
  for (;;) {
    THelperRequest request{};
    ReadAll(&request, sizeof request);
    switch (request.Command) {
      case THelperCommand::Load: {
        const std::vector<std::uint8_t> module = ReadPayload(request.Size, kMaxModuleBytes);
        stream.Load(module);
        Reply(stream);
        break;
      }
      case THelperCommand::Play:
        stream.Play();
        Reply(stream);
        break;
      case THelperCommand::Stop:
        stream.Stop();
        Reply(stream);
        break;
      case THelperCommand::Seek:
        stream.Seek(request.Value);
        Reply(stream);
        break;
      case THelperCommand::Render: {
        if (request.Size > kMaxRenderBytes) Quit(2);
        // The reply and its samples in one write.
        std::vector<std::uint8_t> reply(sizeof(THelperReply) + request.Size);
        stream.Render(reply.data() + sizeof(THelperReply), request.Size);
        const THelperReply header{stream.State(), request.Size};
        std::memcpy(reply.data(), &header, sizeof header);
        WriteAll(reply.data(), reply.size());
        break;
      }
      case THelperCommand::Crash:
        if (!faults) Quit(2);
        std::abort();
      case THelperCommand::Hang:
        if (!faults) Quit(2);
        Hang();
      case THelperCommand::Open: {
        if (!faults) Quit(2);
        std::vector<std::uint8_t> path = ReadPayload(request.Size, 4096);
        path.push_back(0);
        HelperTryOpen(reinterpret_cast<const char*>(path.data()));
        Reply(stream);
        break;
      }
      default: Quit(2);
    }
  }
}
