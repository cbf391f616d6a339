/*
 * Answers each ModPlug_ call from one process-wide script after appending it to that script's call
 * list, so the list keeps the order of the calls. The fakeplug functions let a test set the
 * answers beforehand and read the list afterwards. The script outlives each test, so Reset has to
 * come between tests that must not see each other's calls or settings.
 */
#include "npmod32_fake.h"

#include <cstdint>
#include <optional>

#include "platform/npmod32.h"

namespace fakeplug {
namespace {

struct TScript {
  std::vector<Call> Calls;
  std::uint32_t CreateResult = 1;
  std::int32_t Ready = 0;
  std::int32_t Playing = 0;
  // Empty means not held, which keeps a held 0 distinct.
  std::optional<std::int32_t> HeldPlaying;
};

TScript& Script()
{
  static TScript script;
  return script;
}

// hasText tells a null text argument from a function that takes no text; only the first sets
// TextIsNull.
void Record(const char* function, std::uint32_t handle, const char* text = nullptr, std::int64_t value = 0,
            bool hasText = false)
{
  Call call;
  call.Function = function;
  call.Handle = handle;
  if (hasText) {
    call.TextIsNull = text == nullptr;
    if (text) call.Text = text;
  }
  call.Value = value;
  Script().Calls.push_back(std::move(call));
}

}  // namespace

std::vector<Call>& Calls() { return Script().Calls; }

std::vector<std::string> CallNames()
{
  std::vector<std::string> names;
  for (const Call& c : Script().Calls) names.push_back(c.Function);
  return names;
}

// Assigns in place, so a reference from Calls stays valid and sees an empty list. It also ends a
// hold, which no other function here does.
void Reset() { Script() = TScript{}; }
void SetCreateResult(std::uint32_t handle) { Script().CreateResult = handle; }
void SetReady(std::int32_t result) { Script().Ready = result; }
void SetPlaying(std::int32_t result) { Script().Playing = result; }
void HoldPlaying(std::int32_t result) { Script().HeldPlaying = result; }

}  // namespace fakeplug

using fakeplug::Record;
using fakeplug::Script;

extern "C" {

ModPlugHandle ModPlug_CreateEx(const char* parameters)
{
  Record("ModPlug_CreateEx", 0, parameters, 0, true);
  return Script().CreateResult;
}

std::int32_t ModPlug_Destroy(ModPlugHandle instance)
{
  Record("ModPlug_Destroy", instance);
  return 1;
}

std::int32_t ModPlug_SetWindow(ModPlugHandle instance, void* window)
{
  Record("ModPlug_SetWindow", instance, nullptr, static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(window)));
  return 1;
}

std::int32_t ModPlug_Load(ModPlugHandle instance, const char* path)
{
  Record("ModPlug_Load", instance, path, 0, true);
  return 1;
}

std::int32_t ModPlug_Play(ModPlugHandle instance)
{
  Record("ModPlug_Play", instance);
  Script().Playing = 1;
  return 1;
}

std::int32_t ModPlug_Stop(ModPlugHandle instance)
{
  Record("ModPlug_Stop", instance);
  Script().Playing = 0;
  return 1;
}

std::int32_t ModPlug_IsReady(ModPlugHandle instance)
{
  Record("ModPlug_IsReady", instance);
  return Script().Ready;
}

std::int32_t ModPlug_IsPlaying(ModPlugHandle instance)
{
  Record("ModPlug_IsPlaying", instance);
  // The hold wins: after HoldPlaying(0), Play still sets Playing to 1 but this returns 0.
  return Script().HeldPlaying.value_or(Script().Playing);
}

std::int32_t ModPlug_SetCurrentPosition(ModPlugHandle instance, std::int32_t position)
{
  Record("ModPlug_SetCurrentPosition", instance, nullptr, position);
  return 1;
}

}  // extern "C"
