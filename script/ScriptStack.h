// The stack script routines run on. Routines calling each other nest native
// frames (a statement, an expression, a call), so the depth a script may
// reach is set by the stack under it. The user-interface thread's own stack
// is several megabytes, which held only a few thousand nested calls; scripts
// call host objects and windows, so they cannot move to a thread of their
// own either. A call into a script from outside one therefore switches to a
// large stack kept for the purpose on the same thread, and back when it
// returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

namespace script {

// Size of a thread's script stack: room for the deepest nesting of calls a
// script may have, with the host code they call (a plain recursive call
// takes 2 to 6 KB in the sanitizer build, by compiler, and under 1 KB
// optimised; a call inside deeply nested statements and expressions takes
// more). Under the address sanitizer it is 76 MiB: the sanitizer clears the
// stack behind an exception only within 64 MiB of the stack's top, and calls
// are refused kScriptStackReserve above the bottom, 60 MiB from the top, so
// the refusal and the host code's own errors are thrown within that reach.
// Pages are taken only as they are used.
#if defined(__SANITIZE_ADDRESS__)
#define VXN_SCRIPT_STACK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VXN_SCRIPT_STACK_SANITIZED 1
#endif
#endif
#ifdef VXN_SCRIPT_STACK_SANITIZED
inline constexpr size_t kScriptStackBytes = size_t{76} << 20;
#else
inline constexpr size_t kScriptStackBytes = size_t{256} << 20;
#endif
// What must remain on the script stack below a routine's frame for the
// routine to be called: room for the deepest expression and the host code
// a routine may run before the next call is checked.
inline constexpr size_t kScriptStackReserve = size_t{16} << 20;

// Whether this system switches to a script stack at all; where it does not,
// scripts run on the caller's stack.
#if defined(__x86_64__) && defined(__ELF__)
inline constexpr bool kHasScriptStack = true;
#else
inline constexpr bool kHasScriptStack = false;
#endif

// Whether the calling code runs on this thread's script stack.
bool OnScriptStack() noexcept;
// The edges of this thread's script stack that a run checks its calls
// against (both 0 when the code does not run on it): a routine called from
// a frame below Floor would leave less than kScriptStackReserve; a frame
// below DeepMark makes the run deep, and once NoteDeepRun says so, the
// pages the run used are given back when it is over.
struct ScriptStackMarks {
  uintptr_t Floor = 0;
  uintptr_t DeepMark = 0;
};
ScriptStackMarks CurrentScriptStackMarks() noexcept;
void NoteDeepRun() noexcept;

// Runs body(context) on this thread's script stack, which is mapped the
// first time, and returns to the caller's stack afterwards. An exception
// body raises is caught there and raised again here, on the caller's stack:
// no exception crosses from one stack to the other. Called on the script
// stack already, or where there is none, it runs body here.
void RunOnScriptStack(void (*body)(void*), void* context);

// RunOnScriptStack for a callable; returns what it returns.
template <typename F>
auto CallOnScriptStack(F&& f) -> std::invoke_result_t<F&> {
  using Result = std::invoke_result_t<F&>;
  if constexpr (std::is_void_v<Result>) {
    RunOnScriptStack([](void* p) { (*static_cast<std::remove_reference_t<F>*>(p))(); }, &f);
  } else {
    struct Call {
      std::remove_reference_t<F>* Body;
      Result Value{};
    } call{&f};
    RunOnScriptStack([](void* p) {
      auto* c = static_cast<Call*>(p);
      c->Value = (*c->Body)();
    }, &call);
    return std::move(call.Value);
  }
}

}  // namespace script
