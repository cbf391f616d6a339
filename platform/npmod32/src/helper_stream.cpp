#include "helper_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "mix_format.h"
#include "module_extent.h"

namespace npmod32 {
namespace {

// Handing over and reading the largest module takes a while in the slower
// builds; a helper that takes longer is lost all the same.
constexpr int kHelperLoadMs = 30000;

bool IsState(TPlayState state)
{
  switch (state) {
    case TPlayState::Empty:
    case TPlayState::Stopped:
    case TPlayState::Playing:
    case TPlayState::Finished: return true;
  }
  return false;
}

}  // namespace

bool THelperStream::Load(std::span<const std::uint8_t> file)
{
  Lose();
  if (file.empty() || file.size() > kMaxModuleBytes || !HasCompleteLayout(file)) return false;
  std::string executable = HelperBeside(kHelperName);
  if (executable.empty()) return false;
  std::vector<std::string> arguments;
  if (const char* launcher = std::getenv("ORBITS_MODPLAY_LAUNCHER"); launcher && *launcher) {
    arguments.push_back(std::move(executable));
    executable = launcher;
  }
  if (loop_) arguments.emplace_back(kLoopArgument);
  if (faults_) arguments.emplace_back(kFaultsArgument);
  if (!helper_.Start(executable, arguments)) return false;
  Command(THelperCommand::Load, 0, file, kHelperLoadMs);
  if (state_ == TPlayState::Empty) Lose();  // refused: the helper has nothing more to do
  return state_ != TPlayState::Empty;
}

bool THelperStream::Send(THelperCommand command, std::uint32_t size, std::int32_t value,
                         std::span<const std::uint8_t> payload, int timeoutMs)
{
  const THelperRequest request{command, size, value};
  return helper_.Send(&request, sizeof request, timeoutMs) &&
         (payload.empty() || helper_.Send(payload.data(), payload.size(), timeoutMs));
}

void THelperStream::Command(THelperCommand command, std::int32_t value, std::span<const std::uint8_t> payload,
                            int timeoutMs)
{
  if (!helper_.Running()) return;
  // The mix asked ahead is from before this command: it is dropped.
  if (renderAsked_ && !TakeRender(nullptr, 0, kHelperHangMs)) return Lose();
  THelperReply reply{};
  if (!Send(command, static_cast<std::uint32_t>(payload.size()), value, payload, timeoutMs) ||
      !helper_.Receive(&reply, sizeof reply, timeoutMs) || reply.Size != 0 || !IsState(reply.State))
    return Lose();
  state_ = reply.State;
  if (state_ == TPlayState::Playing && !AskRender()) Lose();
}

bool THelperStream::AskRender()
{
  if (!Send(THelperCommand::Render, static_cast<std::uint32_t>(renderLength_), 0, {}, kHelperHangMs)) return false;
  renderAsked_ = true;
  renderAskedAt_ = TClock::now();
  return true;
}

// Reads the answer to the Render request that is out into `out` (silence
// where it holds less than `length`); false when the helper fails.
bool THelperStream::TakeRender(std::uint8_t* out, std::size_t length, int timeoutMs)
{
  THelperReply reply{};
  if (!helper_.Receive(&reply, sizeof reply, timeoutMs) || reply.Size != renderLength_ || !IsState(reply.State))
    return false;
  samples_.resize(reply.Size);
  if (!helper_.Receive(samples_.data(), samples_.size(), timeoutMs)) return false;
  renderAsked_ = false;
  state_ = reply.State;
  if (out) {
    const std::size_t n = std::min(length, samples_.size());
    std::memcpy(out, samples_.data(), n);
    std::memset(out + n, 0, length - n);
  }
  return true;
}

void THelperStream::Render(std::uint8_t* out, std::size_t length)
{
  if (state_ != TPlayState::Playing || length > kMaxRenderBytes) {
    std::memset(out, 0, length);
    return;
  }
  const int bufferMs = PlayTimeMs(length);
  const auto deadline = TClock::now() + std::chrono::milliseconds(bufferMs);
  if (!renderAsked_) {
    renderLength_ = length;
    if (!AskRender()) {
      Lose();
      std::memset(out, 0, length);
      return;
    }
  }
  if (!helper_.WaitReadable(bufferMs)) {
    // Late: this buffer is silence; a helper late for too long is lost.
    std::memset(out, 0, length);
    if (TClock::now() - renderAskedAt_ > std::chrono::milliseconds(kHelperHangMs)) Lose();
    return;
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
  if (!TakeRender(out, length, static_cast<int>(std::max<long long>(left, 1)))) {
    Lose();
    std::memset(out, 0, length);
    return;
  }
  if (state_ != TPlayState::Playing) return;
  renderLength_ = length;
  if (!AskRender()) Lose();
}

void THelperStream::InjectFault(THelperCommand fault, const std::string& path)
{
  if (!helper_.Running()) return;
  if (renderAsked_ && !TakeRender(nullptr, 0, kHelperHangMs)) return Lose();
  const std::span<const std::uint8_t> payload(reinterpret_cast<const std::uint8_t*>(path.data()), path.size());
  if (!Send(fault, static_cast<std::uint32_t>(payload.size()), 0, payload, kHelperHangMs)) return Lose();
  if (fault == THelperCommand::Hang) return;  // found out by the next call
  // A crash, or an open the confinement kills: the end of the channel comes.
  THelperReply reply{};
  if (!helper_.Receive(&reply, sizeof reply, kHelperHangMs)) Lose();
}

void THelperStream::Lose()
{
  helper_.End();
  state_ = TPlayState::Empty;
  renderAsked_ = false;
}

}  // namespace npmod32
