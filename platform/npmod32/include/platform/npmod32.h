// The module-music plug-in library, libnpmod32.so: nine C functions that play
// S3M and XM modules through libxmp, with output through the SDL audio device.
//
// Contract:
// - ModPlug_CreateEx reads the parameter text (name|value|name|value...; only
//   "loop" changes what is heard, and it is off unless "true") and returns a
//   non-zero instance handle; 0 only when no instance could be made.
// - Handles are ids in a table, never pointers: every other function accepts
//   any handle, and an unknown or zero one makes the call do nothing and
//   return 0. The functions may be called from any thread; they are
//   serialised inside.
// - ModPlug_Load loads a module by file path and has finished when it returns.
//   It takes S3M and XM modules only, told by their content whatever the
//   file is called; a missing, unreadable, empty or damaged file (one cut
//   short included) and a module of any other format leave the instance not
//   ready.
// - ModPlug_IsReady is non-zero when a module is loaded and an audio device is
//   open; with no audio device an instance is never ready, and nothing is
//   reported. ModPlug_IsPlaying is non-zero while playback runs. Callers read
//   only the low 8 bits of either.
// - ModPlug_Play starts or resumes playback (looping without end when the
//   parameter "loop" is "true"; without it the module plays once, playing
//   turns false at its end and a further Play starts it again); ModPlug_Stop
//   stops it. A module that yields no audio ends at once, in silence; so does
//   one that stops yielding audio, instead of holding up the other calls.
// - ModPlug_SetCurrentPosition seeks to the start of the pattern that holds
//   the given time; the unit is stated at its declaration.
// - ModPlug_SetWindow keeps the window handle; the instance draws nothing.
// - ModPlug_Destroy ends playback and frees the instance; it is safe to call
//   after the window given to ModPlug_SetWindow is gone.
// No function reports an error to the user or terminates the program.
#pragma once

#include <cstdint>

extern "C" {

using ModPlugHandle = std::uint32_t;

ModPlugHandle ModPlug_CreateEx(const char* parameters);
std::int32_t ModPlug_Destroy(ModPlugHandle instance);
std::int32_t ModPlug_SetWindow(ModPlugHandle instance, void* window);
std::int32_t ModPlug_Load(ModPlugHandle instance, const char* path);
std::int32_t ModPlug_Play(ModPlugHandle instance);
std::int32_t ModPlug_Stop(ModPlugHandle instance);
std::int32_t ModPlug_IsReady(ModPlugHandle instance);
std::int32_t ModPlug_IsPlaying(ModPlugHandle instance);
// position: milliseconds from the start of the module.
std::int32_t ModPlug_SetCurrentPosition(ModPlugHandle instance, std::int32_t position);
}
