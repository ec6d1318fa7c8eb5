#include "script/ScriptStack.h"

#include <sys/mman.h>

#include <cstdint>

#include "platform/rtl/SystemCalls.h"

#ifdef VXN_SCRIPT_STACK_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

#if defined(__x86_64__) && defined(__ELF__)  // kHasScriptStack
#define VXN_STACK_SWITCH 1

// VxnCallOnStack(top, body, context): calls body(context) with the stack
// pointer at top, then returns on the caller's stack. The frame keeps the
// caller's stack pointer in rbp and says so in its unwind table, so a stack
// trace taken on the other stack goes on into the caller's frames.
//
//   caller's stack          script stack
//   | return address |      | (top, 16-aligned) |
//   | saved rbp      | <-rbp| return address    | <- body's frame starts
asm(R"(
    .pushsection .text
    .p2align 4
    .globl VxnCallOnStack
    .hidden VxnCallOnStack
    .type VxnCallOnStack, @function
VxnCallOnStack:
    .cfi_startproc
    pushq %rbp
    .cfi_def_cfa_offset 16
    .cfi_offset %rbp, -16
    movq %rsp, %rbp
    .cfi_def_cfa_register %rbp
    movq %rdi, %rsp
    movq %rdx, %rdi
    callq *%rsi
    movq %rbp, %rsp
    popq %rbp
    .cfi_def_cfa %rsp, 8
    ret
    .cfi_endproc
    .size VxnCallOnStack, .-VxnCallOnStack
    .popsection
)");

extern "C" void VxnCallOnStack(void* top, void (*body)(void*), void* context) noexcept;
#endif

namespace script {

namespace {

constexpr size_t kGuardBytes = 64 * 1024;
// Pages used deeper than this are given back when a run is over.
constexpr size_t kKeptBytes = size_t{1} << 20;

// One per thread, mapped at the first switch and given back at the
// thread's end.
struct ThreadStack {
  ThreadStack() = default;
  ThreadStack(const ThreadStack&) = delete;
  ThreadStack& operator=(const ThreadStack&) = delete;
  ~ThreadStack() {
    if (Base) sys::UnmapMemory(Base, kScriptStackBytes);
  }

  char* Bottom() const { return Base + kGuardBytes; }
  char* Top() const { return Base + kScriptStackBytes; }

  char* Base = nullptr;
  bool Active = false;  // code runs on it now
  bool Deep = false;    // the run went past its top megabyte
};

thread_local ThreadStack gStack;

// What crosses from one stack to the other: the body, and its exception on
// the way back.
struct Crossing {
  void (*Body)(void*);
  void* Context;
  std::exception_ptr Error;
  const void* CallerBottom = nullptr;
  size_t CallerSize = 0;
};

// The first frame on the script stack. Nothing leaves it by an exception.
void Enter(void* p) noexcept {
  auto* crossing = static_cast<Crossing*>(p);
#ifdef VXN_SCRIPT_STACK_SANITIZED
  __sanitizer_finish_switch_fiber(nullptr, &crossing->CallerBottom, &crossing->CallerSize);
#endif
  try {
    crossing->Body(crossing->Context);
  } catch (...) {
    crossing->Error = std::current_exception();
  }
#ifdef VXN_SCRIPT_STACK_SANITIZED
  // Left for good: the next run starts it afresh.
  __sanitizer_start_switch_fiber(nullptr, crossing->CallerBottom, crossing->CallerSize);
#endif
}

}  // namespace

bool OnScriptStack() noexcept { return gStack.Active; }

ScriptStackMarks CurrentScriptStackMarks() noexcept {
  if (!gStack.Active) return {};
  return {reinterpret_cast<uintptr_t>(gStack.Bottom()) + kScriptStackReserve,
          reinterpret_cast<uintptr_t>(gStack.Top()) - kKeptBytes};
}

void NoteDeepRun() noexcept { gStack.Deep = gStack.Active; }

void RunOnScriptStack(void (*body)(void*), void* context) {
#ifdef VXN_STACK_SWITCH
  if (gStack.Active) {
    body(context);
    return;
  }
  if (!gStack.Base) {
    void* at = nullptr;
    sys::MapStack(kScriptStackBytes, kGuardBytes, at).OrRaise();
    gStack.Base = static_cast<char*>(at);
  }
  Crossing crossing{body, context, nullptr};
  gStack.Active = true;
  gStack.Deep = false;
#ifdef VXN_SCRIPT_STACK_SANITIZED
  void* fakeStack = nullptr;
  __sanitizer_start_switch_fiber(&fakeStack, gStack.Bottom(), kScriptStackBytes - kGuardBytes);
#endif
  VxnCallOnStack(gStack.Top(), &Enter, &crossing);
#ifdef VXN_SCRIPT_STACK_SANITIZED
  __sanitizer_finish_switch_fiber(fakeStack, nullptr, nullptr);
#endif
  gStack.Active = false;
  // A deep run leaves many pages behind; all but the top ones go back (the
  // host code a run calls may have gone deeper than the frames looked at).
  if (gStack.Deep)
    sys::AdviseMemory(gStack.Bottom(), kScriptStackBytes - kGuardBytes - kKeptBytes, MADV_DONTNEED);
  if (crossing.Error) std::rethrow_exception(crossing.Error);
#else
  body(context);
#endif
}

}  // namespace script
