// Signals on POSIX.
//
// Fault handlers run on an alternate stack of their own (mapped with a guard
// page below it), so that a stack overflow can still be reported; they are
// installed with SA_NODEFER, so that a fault inside the handler enters it
// again instead of killing the process with the signal blocked. A stack
// overflow is told from another invalid access by the faulting address: it
// lies within the main stack's range or the guard gap below it, or just
// below the interrupted stack pointer.
//
// The interrupt handlers save and restore errno, since the interrupted code
// may be about to read it, and block each other while one runs. The bell and
// the alarm use only async-signal-safe calls (write, setitimer).
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <ucontext.h>
#include <unistd.h>

#include "platform/program_image.h"
#include "platform/signals.h"
#include "platform/terminal.h"

namespace quillet::platform {
namespace {

constexpr int kSavedSignals[] = {SIGFPE, SIGSEGV, SIGBUS,  SIGILL,  SIGINT, SIGTERM,
                                 SIGHUP, SIGQUIT, SIGALRM, SIGXFSZ, SIGPIPE};
constexpr int kSavedCount = sizeof kSavedSignals / sizeof kSavedSignals[0];
struct sigaction saved_dispositions[kSavedCount];
bool dispositions_saved = false;

// Room for the exit procedures that run on it after a fault.
constexpr std::size_t kAltStackSize = std::size_t{4} << 20;
// The kernel keeps this much unmapped below a growing stack.
constexpr std::uintptr_t kStackGuardGap = std::uintptr_t{1} << 20;
// A fault this close below the stack pointer is a frame that did not fit.
constexpr std::uintptr_t kFrameReach = std::uintptr_t{64} << 10;

FaultHandler fault_handler = nullptr;
std::uintptr_t stack_low = 0;
std::uintptr_t stack_high = 0;
// The stack of a helper thread with the guard page below it, and its
// alternate signal stack; zero on the main thread. Static thread-local storage of the executable:
// safe to read in a signal handler.
thread_local std::uintptr_t thread_stack_low = 0;
thread_local std::uintptr_t thread_stack_high = 0;
thread_local void* thread_alt_stack = nullptr;
// A helper's handler only records the fault and parks the thread: little
// room, so that many helpers cost little memory.
constexpr std::size_t kHelperAltStackSize = std::size_t{256} << 10;

InterruptHandler interrupt_handler = nullptr;
struct sigaction found_interrupt;
bool interrupt_found = false;
std::atomic<int> bell_fd{-1};

std::uintptr_t InstructionAddress(const void* context) {
  const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__linux__) && defined(__x86_64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__linux__) && defined(__i386__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_EIP]);
#elif defined(__linux__) && defined(__aarch64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext.pc);
#elif defined(__APPLE__) && defined(__x86_64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext->__ss.__rip);
#elif defined(__APPLE__) && defined(__aarch64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext->__ss.__pc);
#elif defined(__FreeBSD__) && defined(__x86_64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext.mc_rip);
#else
  (void)uc;
  return 0;
#endif
}

std::uintptr_t StackPointer(const void* context) {
  const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__linux__) && defined(__x86_64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__linux__) && defined(__i386__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_ESP]);
#elif defined(__linux__) && defined(__aarch64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext.sp);
#elif defined(__APPLE__) && defined(__x86_64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext->__ss.__rsp);
#elif defined(__APPLE__) && defined(__aarch64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext->__ss.__sp);
#elif defined(__FreeBSD__) && defined(__x86_64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext.mc_rsp);
#else
  (void)uc;
  return 0;
#endif
}

// The range of the calling thread's stack: [low, high).
bool ThreadStack(std::uintptr_t& low, std::uintptr_t& high) {
#if defined(__GLIBC__)
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return false;
  void* address = nullptr;
  std::size_t size = 0;
  const bool known = pthread_attr_getstack(&attr, &address, &size) == 0;
  pthread_attr_destroy(&attr);
  if (!known || size == 0) return false;
  low = reinterpret_cast<std::uintptr_t>(address);
  high = low + size;
  return true;
#else
  (void)low;
  (void)high;
  return false;
#endif
}

// The main stack's range, found once while the program starts.
void FindMainStack() {
  int here = 0;
  const auto near_top = reinterpret_cast<std::uintptr_t>(&here);
  if (ThreadStack(stack_low, stack_high)) return;
  rlimit limit{};
  std::uintptr_t size = std::uintptr_t{8} << 20;
  if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    size = static_cast<std::uintptr_t>(limit.rlim_cur);
  }
  stack_high = near_top + (std::uintptr_t{1} << 16);
  stack_low = near_top > size ? near_top - size : 0;
}

bool IsStackOverflow(std::uintptr_t fault_address, std::uintptr_t stack_pointer) {
  if (thread_stack_high != 0) {
    // The range begins at the guard page below the thread's stack.
    if (fault_address >= thread_stack_low && fault_address < thread_stack_high) return true;
  } else if (stack_high != 0) {
    const std::uintptr_t lowest = stack_low > kStackGuardGap ? stack_low - kStackGuardGap : 0;
    if (fault_address >= lowest && fault_address < stack_high) return true;
  }
  return stack_pointer != 0 && fault_address <= stack_pointer + 256 &&
         fault_address + kFrameReach >= stack_pointer;
}

Fault Classify(int signal_number, const siginfo_t* info, const void* context) {
  switch (signal_number) {
    case SIGFPE:
      switch (info->si_code) {
        case FPE_INTOVF:
          return Fault::kIntegerOverflow;
        case FPE_FLTDIV:
          return Fault::kFloatDivide;
        case FPE_FLTOVF:
          return Fault::kFloatOverflow;
        case FPE_FLTUND:
        case FPE_FLTRES:
        case FPE_FLTINV:
        case FPE_FLTSUB:
          return Fault::kFloatInvalid;
        default:
          return Fault::kIntegerDivide;
      }
    case SIGSEGV:
      return IsStackOverflow(reinterpret_cast<std::uintptr_t>(info->si_addr), StackPointer(context))
                 ? Fault::kStackOverflow
                 : Fault::kInvalidAccess;
    case SIGILL:
      return Fault::kIllegalInstruction;
    default:
      return Fault::kInvalidAccess;
  }
}

void OnFault(int signal_number, siginfo_t* info, void* context) {
  FaultEvent event;
  event.fault = Classify(signal_number, info, context);
  std::uintptr_t instruction = InstructionAddress(context);
  if (instruction == 0 && signal_number != SIGSEGV && signal_number != SIGBUS) {
    instruction = reinterpret_cast<std::uintptr_t>(info->si_addr);
  }
  event.in_program = ProgramCodeOffset(instruction, event.code_offset);
  if (fault_handler != nullptr) fault_handler(event);
  // A handler must not return; should it, the fault ends the process the
  // host's way when the instruction runs again.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal_number, &fallback, nullptr);
}

void BlockStopSignals(sigset_t& set) {
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGQUIT);
  sigaddset(&set, SIGALRM);
}

// The number of the first end request's signal; 0 before one came.
std::atomic<int> first_end_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

int SignalNumber(StopSignal signal) {
  switch (signal) {
    case StopSignal::kInterrupt:
      return SIGINT;
    case StopSignal::kTerminate:
      return SIGTERM;
    case StopSignal::kHangUp:
      return SIGHUP;
    case StopSignal::kQuit:
      return SIGQUIT;
  }
  return SIGTERM;
}

void OnInterrupt(int signal_number, siginfo_t*, void*) {
  const int saved_errno = errno;
  Interruption what = Interruption::kEnd;
  if (signal_number == SIGINT) what = Interruption::kInterrupt;
  if (signal_number == SIGALRM) what = Interruption::kAlarm;
  if (what == Interruption::kEnd) {
    int none = 0;
    first_end_signal.compare_exchange_strong(none, signal_number);
  }
  if (interrupt_handler != nullptr) interrupt_handler(what);
  errno = saved_errno;
}

void Install(int signal_number, void (*action)(int, siginfo_t*, void*), int flags) {
  struct sigaction act {};
  act.sa_sigaction = action;
  act.sa_flags = SA_SIGINFO | SA_ONSTACK | flags;
  sigemptyset(&act.sa_mask);
  BlockStopSignals(act.sa_mask);
  sigaction(signal_number, &act, nullptr);
}

bool IsIgnored(int signal_number) {
  struct sigaction current {};
  return sigaction(signal_number, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
         current.sa_handler == SIG_IGN;
}

void OpenBell() {
  int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && isatty(STDERR_FILENO) == 1) fd = STDERR_FILENO;
  bell_fd.store(fd);
}

}  // namespace

void SaveSignalDispositions() {
  if (dispositions_saved) return;
  for (int i = 0; i < kSavedCount; ++i)
    sigaction(kSavedSignals[i], nullptr, &saved_dispositions[i]);
  dispositions_saved = true;
}

void RestoreSignalDispositions() {
  if (!dispositions_saved) return;
  for (int i = 0; i < kSavedCount; ++i)
    sigaction(kSavedSignals[i], &saved_dispositions[i], nullptr);
}

void InstallFaultHandlers(FaultHandler handler) {
  ProgramCodeRange();
  FindMainStack();
  fault_handler = handler;
  static void* alt_stack = nullptr;
  if (alt_stack == nullptr) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* mapped = mmap(nullptr, kAltStackSize + page, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped != MAP_FAILED) {
      // The page below the stack stays untouchable: an alternate stack that
      // overflows must not run into other memory.
      mprotect(mapped, page, PROT_NONE);
      alt_stack = static_cast<char*>(mapped) + page;
      stack_t stack{};
      stack.ss_sp = alt_stack;
      stack.ss_size = kAltStackSize;
      sigaltstack(&stack, nullptr);
    }
  }
  for (const int signal_number : {SIGFPE, SIGSEGV, SIGBUS, SIGILL}) {
    Install(signal_number, &OnFault, SA_NODEFER);
  }
}

void InstallInterruptHandlers(InterruptHandler handler) {
  OpenBell();
  interrupt_handler = handler;
  interrupt_found = sigaction(SIGINT, nullptr, &found_interrupt) == 0;
  // A program started with the interrupt or the hangup ignored (a job in the
  // background of a script, nohup) keeps them ignored.
  if (!IsIgnored(SIGINT)) Install(SIGINT, &OnInterrupt, SA_RESTART);
  if (!IsIgnored(SIGHUP)) Install(SIGHUP, &OnInterrupt, SA_RESTART);
  if (!IsIgnored(SIGQUIT)) Install(SIGQUIT, &OnInterrupt, SA_RESTART);
  Install(SIGTERM, &OnInterrupt, SA_RESTART);
  Install(SIGALRM, &OnInterrupt, SA_RESTART);
  // A reader that has gone shows as a failed write (EPIPE), which the
  // program ends its work on cleanly; a sent SIGPIPE does nothing.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

void RestoreInterruptDisposition() {
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGINT);
  sigaddset(&held, SIGTERM);
  sigaddset(&held, SIGHUP);
  sigaddset(&held, SIGQUIT);
  sigprocmask(SIG_BLOCK, &held, nullptr);
  if (interrupt_found) sigaction(SIGINT, &found_interrupt, nullptr);
}

StopSignal FirstEndSignal() {
  switch (first_end_signal.load()) {
    case SIGHUP:
      return StopSignal::kHangUp;
    case SIGQUIT:
      return StopSignal::kQuit;
    default:
      return StopSignal::kTerminate;
  }
}

const char* StopSignalName(StopSignal signal) {
  switch (signal) {
    case StopSignal::kInterrupt:
      return "SIGINT";
    case StopSignal::kTerminate:
      return "SIGTERM";
    case StopSignal::kHangUp:
      return "SIGHUP";
    case StopSignal::kQuit:
      return "SIGQUIT";
  }
  return "SIGTERM";
}

int StopSignalStatus(StopSignal signal) { return 128 + SignalNumber(signal); }

void EndBySignal(StopSignal signal) {
  const int number = SignalNumber(signal);
  // No core file: the signal only says how the program ended.
  struct rlimit no_core {};
  setrlimit(RLIMIT_CORE, &no_core);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(number, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, number);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  (void)raise(number);
  _exit(StopSignalStatus(signal));
}

void StartAlarm(int ms) {
  itimerval timer{};
  timer.it_value.tv_sec = ms / 1000;
  timer.it_value.tv_usec = static_cast<suseconds_t>(ms % 1000) * 1000;
  setitimer(ITIMER_REAL, &timer, nullptr);
}

void StopAlarm() {
  itimerval timer{};
  setitimer(ITIMER_REAL, &timer, nullptr);
}

void IgnoreFileSizeSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

void RingBell() {
  const int fd = bell_fd.load();
  if (fd < 0) return;
  const int saved_errno = errno;
  const char bell = '\a';
  while (write(fd, &bell, 1) < 0 && errno == EINTR) {
  }
  errno = saved_errno;
}

void EmergencyExit(int code) {
  EmergencyRestoreTerminal();
  _exit(code);
}

int BrokenPipeStatus(int /*code*/) { return 128 + SIGPIPE; }

void EndByBrokenPipe(int /*code*/) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(SIGPIPE, &fallback, nullptr);
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
  (void)raise(SIGPIPE);
  _exit(128 + SIGPIPE);
}

void PrepareHelperThread() {
  sigset_t held;
  sigemptyset(&held);
  BlockStopSignals(held);
  pthread_sigmask(SIG_BLOCK, &held, nullptr);
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  if (ThreadStack(thread_stack_low, thread_stack_high)) {
    // A thread's stack has a guard page below it, and nothing grows into it.
    thread_stack_low = thread_stack_low > page ? thread_stack_low - page : 0;
  } else {
    thread_stack_low = 0;
    thread_stack_high = 0;
  }
  void* mapped = mmap(nullptr, kHelperAltStackSize + page, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return;
  mprotect(mapped, page, PROT_NONE);
  stack_t stack{};
  stack.ss_sp = static_cast<char*>(mapped) + page;
  stack.ss_size = kHelperAltStackSize;
  if (sigaltstack(&stack, nullptr) != 0) {
    munmap(mapped, kHelperAltStackSize + page);
    return;
  }
  thread_alt_stack = mapped;
}

void ReleaseHelperThread() {
  thread_stack_low = 0;
  thread_stack_high = 0;
  if (thread_alt_stack == nullptr) return;
  stack_t off{};
  off.ss_flags = SS_DISABLE;
  sigaltstack(&off, nullptr);
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  munmap(thread_alt_stack, kHelperAltStackSize + page);
  thread_alt_stack = nullptr;
}

void ParkThread() {
  sigset_t all;
  sigfillset(&all);
  for (;;) sigsuspend(&all);
}

}  // namespace quillet::platform
