// UTF-8 and the UTF-16 of the wide-character Windows functions. Paths and
// texts are UTF-8 everywhere in the program; they become UTF-16 only at the
// call of a Windows function. Included by the Windows files only.
#pragma once

#include <windows.h>

#include <string>

namespace platform::native {

// Bytes that are not UTF-8 become U+FFFD.
inline std::wstring WideText(const std::string& text)
{
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), n);
  return wide;
}

// Unpaired surrogates become U+FFFD.
inline std::string Utf8Text(const wchar_t* text, std::size_t length)
{
  if (length == 0) return {};
  const int size = static_cast<int>(length);
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, size, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

}  // namespace platform::native
