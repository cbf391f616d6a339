// The helper process on Windows. The helper is started suspended from a
// restricted token at low integrity (where the system gives one), put into a
// job object that allows one active process and kills it when the plug-in's
// handle of the job closes, and only then resumed. Its end of the channel, a
// local named pipe, is its standard input, and the only handle it inherits
// besides standard error (an explicit handle list). The plug-in's end is
// overlapped, so that Send and Receive keep their time limits.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <filesystem>
#include <string>

#include "helper_process.h"

namespace npmod32 {
namespace {

using TClock = std::chrono::steady_clock;

// The exit status End gives a helper it kills.
constexpr UINT kEndedStatus = 0xDEAD;

DWORD MsLeft(TClock::time_point deadline)
{
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
  return left <= 0 ? 0 : static_cast<DWORD>(std::min<long long>(left, INT_MAX));
}

std::wstring Wide(const std::string& text)
{
  if (text.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(n, 0)), L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

// One argument quoted the way the C runtime splits a command line.
void AppendArgument(std::wstring& line, const std::wstring& argument)
{
  if (!line.empty()) line += L' ';
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

// The caller's token without its privileges, at low integrity; null when the
// system gives no such token.
HANDLE RestrictedToken()
{
  HANDLE own = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(),
                          TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_ASSIGN_PRIMARY | TOKEN_ADJUST_DEFAULT, &own))
    return nullptr;
  HANDLE restricted = nullptr;
  const BOOL made =
      ::CreateRestrictedToken(own, DISABLE_MAX_PRIVILEGE, 0, nullptr, 0, nullptr, 0, nullptr, &restricted);
  ::CloseHandle(own);
  if (!made) return nullptr;
  SID_IDENTIFIER_AUTHORITY label = SECURITY_MANDATORY_LABEL_AUTHORITY;
  PSID low = nullptr;
  bool lowered = false;
  if (::AllocateAndInitializeSid(&label, 1, SECURITY_MANDATORY_LOW_RID, 0, 0, 0, 0, 0, 0, 0, &low)) {
    TOKEN_MANDATORY_LABEL level{};
    level.Label.Attributes = SE_GROUP_INTEGRITY;
    level.Label.Sid = low;
    lowered = ::SetTokenInformation(restricted, TokenIntegrityLevel, &level, sizeof level + ::GetLengthSid(low));
    ::FreeSid(low);
  }
  if (!lowered) {
    ::CloseHandle(restricted);
    return nullptr;
  }
  return restricted;
}

// A job for one process, which dies with the job's last handle and on an
// unhandled exception (no error dialog, no debugger started for it).
HANDLE HelperJob()
{
  HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
  if (!job) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_ACTIVE_PROCESS | JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE |
                                            JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
  limits.BasicLimitInformation.ActiveProcessLimit = 1;
  if (!::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    ::CloseHandle(job);
    return nullptr;
  }
  // No desktop, clipboard or system settings either, where the system
  // enforces these.
  JOBOBJECT_BASIC_UI_RESTRICTIONS ui{};
  ui.UIRestrictionsClass = JOB_OBJECT_UILIMIT_DESKTOP | JOB_OBJECT_UILIMIT_DISPLAYSETTINGS |
                           JOB_OBJECT_UILIMIT_EXITWINDOWS | JOB_OBJECT_UILIMIT_GLOBALATOMS |
                           JOB_OBJECT_UILIMIT_HANDLES | JOB_OBJECT_UILIMIT_READCLIPBOARD |
                           JOB_OBJECT_UILIMIT_SYSTEMPARAMETERS | JOB_OBJECT_UILIMIT_WRITECLIPBOARD;
  ::SetInformationJobObject(job, JobObjectBasicUIRestrictions, &ui, sizeof ui);
  return job;
}

// Moves `size` bytes over the overlapped pipe by the deadline.
bool Transfer(HANDLE pipe, bool write, std::uint8_t* bytes, std::size_t size, TClock::time_point deadline)
{
  HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!event) return false;
  bool moved = true;
  while (moved && size > 0) {
    OVERLAPPED operation{};
    operation.hEvent = event;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20));
    const BOOL done = write ? ::WriteFile(pipe, bytes, chunk, nullptr, &operation)
                            : ::ReadFile(pipe, bytes, chunk, nullptr, &operation);
    DWORD n = 0;
    if (!done && ::GetLastError() != ERROR_IO_PENDING) {
      moved = false;
    } else if (!done && ::WaitForSingleObject(event, MsLeft(deadline)) != WAIT_OBJECT_0) {
      ::CancelIoEx(pipe, &operation);
      ::GetOverlappedResult(pipe, &operation, &n, TRUE);
      moved = false;
    } else if (!::GetOverlappedResult(pipe, &operation, &n, FALSE) || n == 0) {
      moved = false;  // the helper is gone
    } else {
      bytes += n;
      size -= n;
    }
  }
  ::CloseHandle(event);
  return moved;
}

}  // namespace

bool THelperProcess::Start(const std::string& executable, const std::vector<std::string>& arguments)
{
  End();
  static std::atomic<unsigned> serial{0};
  const std::wstring name = L"\\\\.\\pipe\\orbits-modplay-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                            std::to_wstring(serial++) + L"-" + std::to_wstring(::GetTickCount64());
  HANDLE ours = ::CreateNamedPipeW(
      name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 1 << 16, 1 << 16, 0, nullptr);
  if (ours == INVALID_HANDLE_VALUE) return false;
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE theirs = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING,
                                SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
  HANDLE errors = nullptr;
  const HANDLE ownErrors = ::GetStdHandle(STD_ERROR_HANDLE);
  if (ownErrors && ownErrors != INVALID_HANDLE_VALUE)
    ::DuplicateHandle(::GetCurrentProcess(), ownErrors, ::GetCurrentProcess(), &errors, 0, TRUE, DUPLICATE_SAME_ACCESS);
  HANDLE job = HelperJob();
  HANDLE token = RestrictedToken();
  PROCESS_INFORMATION process{};
  bool started = false;
  SIZE_T listSize = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
  std::vector<std::uint8_t> list(listSize);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list.data());
  HANDLE inherited[2] = {theirs, errors};
  if (theirs != INVALID_HANDLE_VALUE && job && ::InitializeProcThreadAttributeList(attributes, 1, 0, &listSize)) {
    if (::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                    (errors ? 2 : 1) * sizeof(HANDLE), nullptr, nullptr)) {
      STARTUPINFOEXW startup{};
      startup.StartupInfo.cb = sizeof startup;
      startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
      startup.StartupInfo.hStdInput = theirs;
      startup.StartupInfo.hStdOutput = nullptr;
      startup.StartupInfo.hStdError = errors;
      startup.lpAttributeList = attributes;
      const std::wstring program = Wide(executable);
      std::wstring line;
      AppendArgument(line, program);
      for (const std::string& a : arguments) AppendArgument(line, Wide(a));
      // The system folder, so that no library is looked for in the caller's.
      wchar_t folder[MAX_PATH + 1] = {};
      const UINT folderLength = ::GetSystemDirectoryW(folder, MAX_PATH);
      const DWORD flags =
          CREATE_SUSPENDED | CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT;
      const wchar_t* where = folderLength > 0 && folderLength < MAX_PATH ? folder : nullptr;
      started = token && ::CreateProcessAsUserW(token, program.c_str(), line.data(), nullptr, nullptr, TRUE, flags,
                                                nullptr, where, &startup.StartupInfo, &process);
      // Without a restricted token the job and the helper's own confinement
      // remain.
      if (!started)
        started = ::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, flags, nullptr, where,
                                   &startup.StartupInfo, &process);
    }
    ::DeleteProcThreadAttributeList(attributes);
  }
  if (token) ::CloseHandle(token);
  if (errors) ::CloseHandle(errors);
  if (theirs != INVALID_HANDLE_VALUE) ::CloseHandle(theirs);
  if (started && !::AssignProcessToJobObject(job, process.hProcess)) {
    ::TerminateProcess(process.hProcess, kEndedStatus);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    started = false;
  }
  if (!started) {
    if (job) ::CloseHandle(job);
    ::CloseHandle(ours);
    return false;
  }
  ::ResumeThread(process.hThread);
  ::CloseHandle(process.hThread);
  handle_ = process.hProcess;
  job_ = job;
  process_ = process.dwProcessId;
  channel_ = reinterpret_cast<std::intptr_t>(ours);
  ended_ = {};
  return true;
}

bool THelperProcess::Send(const void* data, std::size_t size, int timeoutMs)
{
  if (channel_ == -1) return false;
  auto* bytes = const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(data));
  return Transfer(reinterpret_cast<HANDLE>(channel_), true, bytes, size,
                  TClock::now() + std::chrono::milliseconds(timeoutMs));
}

bool THelperProcess::Receive(void* data, std::size_t size, int timeoutMs)
{
  if (channel_ == -1) return false;
  return Transfer(reinterpret_cast<HANDLE>(channel_), false, static_cast<std::uint8_t*>(data), size,
                  TClock::now() + std::chrono::milliseconds(timeoutMs));
}

bool THelperProcess::WaitReadable(int timeoutMs)
{
  if (channel_ == -1) return true;
  const HANDLE pipe = reinterpret_cast<HANDLE>(channel_);
  const auto deadline = TClock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    DWORD available = 0;
    // A failed peek is a broken pipe: the helper is gone.
    if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) || available > 0) return true;
    if (handle_ && ::WaitForSingleObject(handle_, 0) == WAIT_OBJECT_0) return true;
    if (MsLeft(deadline) == 0) return false;
    ::Sleep(1);
  }
}

void THelperProcess::End()
{
  // A helper whose end of the channel is closed is on its way out: it gets a
  // moment to finish, so that it is reaped with the status it ended with.
  bool leaving = false;
  if (channel_ != -1) {
    DWORD available = 0;
    leaving = !::PeekNamedPipe(reinterpret_cast<HANDLE>(channel_), nullptr, 0, nullptr, &available, nullptr);
  }
  if (handle_) {
    const HANDLE process = static_cast<HANDLE>(handle_);
    const bool running = ::WaitForSingleObject(process, leaving ? 100 : 0) == WAIT_TIMEOUT;
    DWORD status = 0;
    if (running) {
      ::TerminateProcess(process, kEndedStatus);
      ::WaitForSingleObject(process, INFINITE);
      ended_ = {THelperEnd::TKind::Ended, 0};
    } else if (!::GetExitCodeProcess(process, &status)) {
      ended_ = {THelperEnd::TKind::Ended, 0};
    } else if ((status & 0xF0000000u) == 0xC0000000u) {
      ended_ = {THelperEnd::TKind::Signalled, static_cast<int>(status)};
    } else {
      ended_ = {THelperEnd::TKind::Exited, static_cast<int>(status)};
    }
    ::CloseHandle(process);
    handle_ = nullptr;
    process_ = 0;
  }
  if (job_) ::CloseHandle(static_cast<HANDLE>(job_));
  job_ = nullptr;
  if (channel_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(channel_));
  channel_ = -1;
}

std::string HelperBeside(const char* name)
{
  HMODULE module = nullptr;
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&HelperBeside), &module))
    return {};
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::u8string beside = (std::filesystem::path(path).parent_path() / name).u8string();
  return std::string(beside.begin(), beside.end());
}

// The helper's end of the channel is its standard input.
bool HelperRead(void* data, std::size_t size)
{
  const HANDLE channel = ::GetStdHandle(STD_INPUT_HANDLE);
  auto* bytes = static_cast<std::uint8_t*>(data);
  while (size > 0) {
    DWORD n = 0;
    if (!::ReadFile(channel, bytes, static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20)), &n, nullptr) || n == 0)
      return false;
    bytes += n;
    size -= n;
  }
  return true;
}

bool HelperWrite(const void* data, std::size_t size)
{
  const HANDLE channel = ::GetStdHandle(STD_INPUT_HANDLE);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    DWORD n = 0;
    if (!::WriteFile(channel, bytes, static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20)), &n, nullptr) || n == 0)
      return false;
    bytes += n;
    size -= n;
  }
  return true;
}

bool HelperTryOpen(const char* path)
{
  const HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(file);
  return true;
}

// The handle list gave the helper nothing else to close.
void HelperCloseOtherFiles() {}

}  // namespace npmod32
