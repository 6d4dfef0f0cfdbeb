// Test support may talk to the operating system directly: it starts the
// program under test, it is not the program.
//
// On Windows the child is started detached from any console (as a program
// started by the task scheduler), its standard streams on pipes that three
// threads serve, so that neither side can block the other.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "platform/wide_text_windows.h"
#include "testing/program_runner.h"

namespace quillet::testing {
namespace {

// One argument as CommandLineToArgvW reads it back.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') backslashes = backslashes * 2 + 1;
    line.append(backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

// The current environment with `extra` entries set in it, as a block.
std::wstring EnvironmentBlock(const std::vector<std::string>& extra) {
  std::vector<std::wstring> entries;
  if (wchar_t* block = ::GetEnvironmentStringsW()) {
    for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
      entries.emplace_back(entry);
    }
    ::FreeEnvironmentStringsW(block);
  }
  for (const std::string& setting : extra) {
    const std::wstring wide = platform::WideFromUtf8(setting);
    const std::wstring name = wide.substr(0, wide.find(L'=') + 1);
    std::erase_if(entries, [&](const std::wstring& e) {
      return _wcsnicmp(e.c_str(), name.c_str(), name.size()) == 0;
    });
    entries.push_back(wide);
  }
  std::wstring block;
  for (const std::wstring& entry : entries) block += entry + L'\0';
  block += L'\0';
  return block;
}

void Pipe(HANDLE& read, HANDLE& write, bool child_reads) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  if (::CreatePipe(&read, &write, &inherit, 0) == 0) throw std::runtime_error("pipe failed");
  // Only the child's end is inherited.
  ::SetHandleInformation(child_reads ? write : read, HANDLE_FLAG_INHERIT, 0);
}

void Drain(HANDLE from, std::string& into) {
  char buffer[65536];
  DWORD got = 0;
  while (::ReadFile(from, buffer, sizeof buffer, &got, nullptr) != 0 && got > 0) {
    into.append(buffer, got);
  }
}

}  // namespace

ProgramResult RunProgram(const ProgramRun& run) {
  HANDLE in_read, in_write, out_read, out_write, err_read, err_write;
  Pipe(in_read, in_write, true);
  Pipe(out_read, out_write, false);
  Pipe(err_read, err_write, false);

  std::wstring line;
  AppendQuoted(line, platform::HostPath(run.program));
  for (const std::string& argument : run.arguments) {
    line += L' ';
    AppendQuoted(line, platform::WideFromUtf8(argument));
  }
  std::wstring environment = EnvironmentBlock(run.environment);
  const std::wstring directory = platform::HostPath(run.directory);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in_read;
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  PROCESS_INFORMATION process{};
  const BOOL started = ::CreateProcessW(
      nullptr, line.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS | CREATE_UNICODE_ENVIRONMENT,
      environment.data(), run.directory.empty() ? nullptr : directory.c_str(), &startup, &process);
  ::CloseHandle(in_read);
  ::CloseHandle(out_write);
  ::CloseHandle(err_write);
  if (started == 0) {
    ::CloseHandle(in_write);
    ::CloseHandle(out_read);
    ::CloseHandle(err_read);
    throw std::runtime_error("cannot start " + run.program);
  }
  ProgramResult result;
  std::thread writer([&] {
    DWORD written = 0;
    std::size_t done = 0;
    while (done < run.input.size() &&
           ::WriteFile(in_write, run.input.data() + done,
                       static_cast<DWORD>(run.input.size() - done), &written, nullptr) != 0) {
      done += written;
    }
    ::CloseHandle(in_write);
  });
  std::thread error_reader([&] { Drain(err_read, result.err); });
  Drain(out_read, result.out);
  error_reader.join();
  writer.join();
  ::CloseHandle(out_read);
  ::CloseHandle(err_read);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  result.exit_code = static_cast<int>(code);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
  return result;
}

std::string ExecutableName(std::string_view name) { return std::string(name) + ".exe"; }

namespace {

// A directory given without its drive (the build's own paths under wine)
// with the drive of this process, so that a child in another directory,
// on another drive, finds it too.
std::string WithDrive(const std::string& dir) {
  const std::wstring wide = platform::HostPath(dir);
  wchar_t full[MAX_PATH];
  const DWORD got = ::GetFullPathNameW(wide.c_str(), MAX_PATH, full, nullptr);
  if (got == 0 || got >= MAX_PATH) return dir;
  return platform::ProgramPath(std::wstring_view(full, got));
}

}  // namespace

std::string BinaryDir() {
  if (const char* dir = std::getenv("QUILLET_BINARY_DIR")) return WithDrive(dir);
  wchar_t path[MAX_PATH];
  const DWORD got = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::string program = platform::ProgramPath(std::wstring_view(path, got));
  return program.substr(0, program.find_last_of('/'));
}

std::string SourceDir() {
  if (const char* dir = std::getenv("QUILLET_SOURCE_DIR")) return WithDrive(dir);
  return WithDrive(QUILLET_SOURCE_DIR_FALLBACK);
}

}  // namespace quillet::testing
