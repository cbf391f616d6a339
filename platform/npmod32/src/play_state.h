// The player's state and every change of it, in one place.
//
//   Empty    no module (none loaded, or the last load failed)
//   Stopped  a module is loaded and does not play (new, stopped or sought)
//   Playing  the mix runs
//   Finished played to its end without looping, or gave no more audio; the
//            next Play or Seek starts it again from the beginning
//
// A call in a state where it means nothing leaves the state as it is.
#pragma once

namespace npmod32 {

enum class TPlayState { Empty, Stopped, Playing, Finished };

enum class TPlayEvent {
  Loaded,    // a module was loaded and its player started
  Unloaded,  // the module was let go: a load refused, or a restart that failed
  Play,
  Stop,
  Seek,
  Ended,  // the mix reached the end of the module or stopped yielding audio
};

struct TTransition {
  TPlayState Next;
  bool Rewind;  // the module must be started again from its first order first
};

constexpr TTransition Transition(TPlayState state, TPlayEvent event)
{
  using enum TPlayState;
  switch (event) {
    case TPlayEvent::Loaded: return {Stopped, false};
    case TPlayEvent::Unloaded: return {Empty, false};
    case TPlayEvent::Play:
      if (state == Empty) return {Empty, false};
      return {Playing, state == Finished};
    case TPlayEvent::Stop: return {state == Playing ? Stopped : state, false};
    case TPlayEvent::Seek: return {state == Finished ? Stopped : state, state == Finished};
    case TPlayEvent::Ended: return {state == Playing ? Finished : state, false};
  }
  return {state, false};
}

}  // namespace npmod32
