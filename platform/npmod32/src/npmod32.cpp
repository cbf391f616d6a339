// The nine exported functions. Instances live in a table under 32-bit ids so
// that a stale or invented handle finds nothing instead of a freed object; one
// lock serialises the calls, whichever threads make them.
#include "platform/npmod32.h"

#include <map>
#include <memory>
#include <mutex>

#include "module_player.h"
#include "parameters.h"

#ifdef _WIN32
#define NPMOD32_EXPORT __declspec(dllexport)
#else
#define NPMOD32_EXPORT __attribute__((visibility("default")))
#endif

namespace {

class THandleTable {
 public:
  std::mutex Lock;

  ModPlugHandle Add(std::unique_ptr<npmod32::TModulePlayer> player)
  {
    do {
      ++last_;
    } while (last_ == 0 || players_.contains(last_));
    players_.emplace(last_, std::move(player));
    return last_;
  }

  npmod32::TModulePlayer* Find(ModPlugHandle handle)
  {
    const auto it = players_.find(handle);
    return it == players_.end() ? nullptr : it->second.get();
  }

  std::unique_ptr<npmod32::TModulePlayer> Remove(ModPlugHandle handle)
  {
    const auto it = players_.find(handle);
    if (it == players_.end()) return nullptr;
    std::unique_ptr<npmod32::TModulePlayer> player = std::move(it->second);
    players_.erase(it);
    return player;
  }

 private:
  std::map<ModPlugHandle, std::unique_ptr<npmod32::TModulePlayer>> players_;
  ModPlugHandle last_ = 0;
};

// Never destroyed: an instance still open at exit must not be torn down by a
// static destructor while SDL's audio thread may be running.
THandleTable& Table()
{
  static THandleTable* table = new THandleTable;
  return *table;
}

// Runs `action` on the instance of `handle` under the table's lock; 0 when
// there is no such instance. No exception crosses the C boundary.
template <typename Action>
std::int32_t WithPlayer(ModPlugHandle handle, Action action) noexcept
{
  try {
    THandleTable& table = Table();
    std::lock_guard guard(table.Lock);
    npmod32::TModulePlayer* player = table.Find(handle);
    return player ? action(*player) : 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace

extern "C" {

NPMOD32_EXPORT ModPlugHandle ModPlug_CreateEx(const char* parameters)
{
  try {
    THandleTable& table = Table();
    std::lock_guard guard(table.Lock);  // also keeps SDL's initialisation to one thread
    return table.Add(std::make_unique<npmod32::TModulePlayer>(npmod32::ParsePlugParameters(parameters)));
  } catch (...) {
    return 0;
  }
}

NPMOD32_EXPORT std::int32_t ModPlug_Destroy(ModPlugHandle instance)
{
  try {
    THandleTable& table = Table();
    std::lock_guard guard(table.Lock);
    return table.Remove(instance) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

NPMOD32_EXPORT std::int32_t ModPlug_SetWindow(ModPlugHandle instance, void* window)
{
  return WithPlayer(instance, [window](npmod32::TModulePlayer& p) {
    p.SetWindow(window);
    return 1;
  });
}

NPMOD32_EXPORT std::int32_t ModPlug_Load(ModPlugHandle instance, const char* path)
{
  return WithPlayer(instance, [path](npmod32::TModulePlayer& p) { return p.Load(path) ? 1 : 0; });
}

NPMOD32_EXPORT std::int32_t ModPlug_Play(ModPlugHandle instance)
{
  return WithPlayer(instance, [](npmod32::TModulePlayer& p) {
    p.Play();
    return 1;
  });
}

NPMOD32_EXPORT std::int32_t ModPlug_Stop(ModPlugHandle instance)
{
  return WithPlayer(instance, [](npmod32::TModulePlayer& p) {
    p.Stop();
    return 1;
  });
}

NPMOD32_EXPORT std::int32_t ModPlug_IsReady(ModPlugHandle instance)
{
  return WithPlayer(instance, [](npmod32::TModulePlayer& p) { return p.IsReady() ? 1 : 0; });
}

NPMOD32_EXPORT std::int32_t ModPlug_IsPlaying(ModPlugHandle instance)
{
  return WithPlayer(instance, [](npmod32::TModulePlayer& p) { return p.IsPlaying() ? 1 : 0; });
}

NPMOD32_EXPORT std::int32_t ModPlug_SetCurrentPosition(ModPlugHandle instance, std::int32_t position)
{
  return WithPlayer(instance, [position](npmod32::TModulePlayer& p) {
    p.Seek(position);
    return 1;
  });
}

}  // extern "C"
