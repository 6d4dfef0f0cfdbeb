// Test support may talk to the operating system directly: it starts the
// program under test, it is not the program.
//
// On Windows the child is started detached from any console (as a program
// started by the task scheduler), its standard streams on pipes that three
// threads serve, so that neither side can block the other.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/wide_text_windows.h"
#include "testing/child_process_windows.h"
#include "testing/program_runner.h"

#include "platform/locale.h"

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

// The handle a child of `run` gets for its stream `stream` (0, 1, 2):
// `own` (the child's end of a pipe), the null handle for a stream that
// `run` closes (the child then has none, as a program started with `2>&-`),
// or the output file opened for appending.
HANDLE ChildStream(const ProgramRun& run, int stream, HANDLE own, HANDLE& opened) {
  opened = nullptr;
  for (const int closed : run.closed_streams) {
    if (closed == stream) return nullptr;
  }
  if (stream == 1 && !run.output_file.empty()) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    opened = ::CreateFileW(platform::HostPath(run.output_file).c_str(),
                           FILE_APPEND_DATA | SYNCHRONIZE | GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + run.output_file);
    return opened;
  }
  return own;
}

}  // namespace

ChildProcess StartChildProcess(const ProgramRun& run, DWORD flags) {
  if (run.file_size_limit != 0) {
    throw std::runtime_error("Windows has no limit on the size of a process's files");
  }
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

  HANDLE opened[3] = {};
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ChildStream(run, 0, in_read, opened[0]);
  startup.hStdOutput = ChildStream(run, 1, out_write, opened[1]);
  startup.hStdError = ChildStream(run, 2, err_write, opened[2]);
  PROCESS_INFORMATION process{};
  const BOOL started = ::CreateProcessW(
      nullptr, line.data(), nullptr, nullptr, TRUE, flags | CREATE_UNICODE_ENVIRONMENT,
      environment.data(), run.directory.empty() ? nullptr : directory.c_str(), &startup, &process);
  ::CloseHandle(in_read);
  ::CloseHandle(out_write);
  ::CloseHandle(err_write);
  for (const HANDLE handle : opened) {
    if (handle != nullptr) ::CloseHandle(handle);
  }
  if (started == 0) {
    ::CloseHandle(in_write);
    ::CloseHandle(out_read);
    ::CloseHandle(err_read);
    throw std::runtime_error("cannot start " + run.program);
  }
  ChildProcess child;
  child.process = process.hProcess;
  child.thread = process.hThread;
  child.id = process.dwProcessId;
  child.input = in_write;
  child.output = out_read;
  child.error = err_read;
  return child;
}

ChildServer::ChildServer(ChildProcess& child, const std::string& input, ProgramResult& result)
    : child_(child) {
  writer_ = std::thread([this, &input] {
    DWORD written = 0;
    std::size_t done = 0;
    while (done < input.size() &&
           ::WriteFile(child_.input, input.data() + done, static_cast<DWORD>(input.size() - done),
                       &written, nullptr) != 0) {
      done += written;
    }
    ::CloseHandle(child_.input);
  });
  error_reader_ = std::thread([this, &result] { Drain(child_.error, result.err); });
  output_reader_ = std::thread([this, &result] { Drain(child_.output, result.out); });
}

void ChildServer::Finish(ProgramResult& result) {
  writer_.join();
  error_reader_.join();
  output_reader_.join();
  ::CloseHandle(child_.output);
  ::CloseHandle(child_.error);
  ::WaitForSingleObject(child_.process, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(child_.process, &code);
  result.exit_code = static_cast<int>(code);
  ::CloseHandle(child_.process);
  ::CloseHandle(child_.thread);
}

ProgramResult RunProgram(const ProgramRun& run) {
  ChildProcess child = StartChildProcess(run, DETACHED_PROCESS);
  ProgramResult result;
  ChildServer server(child, run.input, result);
  server.Finish(result);
  return result;
}

std::vector<ProgramResult> RunProgramsAtOnce(const std::vector<ProgramRun>& runs) {
  std::vector<ChildProcess> children;
  children.reserve(runs.size());
  for (const ProgramRun& run : runs) children.push_back(StartChildProcess(run, DETACHED_PROCESS));
  std::vector<ProgramResult> results(runs.size());
  const std::string no_input;
  std::vector<std::unique_ptr<ChildServer>> servers;
  for (std::size_t i = 0; i < children.size(); ++i) {
    servers.push_back(std::make_unique<ChildServer>(children[i], no_input, results[i]));
  }
  for (std::size_t i = 0; i < children.size(); ++i) servers[i]->Finish(results[i]);
  return results;
}

std::string ExecutableName(std::string_view name) { return std::string(name) + ".exe"; }

Charset ChildConsoleCharset() {
  return platform::LocaleCodeset() == "UTF-8" ? Charset::kUtf8 : Charset::kCp866;
}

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
