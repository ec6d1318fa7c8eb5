#include "script/ScriptStack.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/rtl/SysUtils.h"

namespace {

// Where the frame of this call stands.
const void* Here() { return __builtin_frame_address(0); }

TEST(ScriptStackTest, RunsOnItsOwnStackAndComesBack) {
  if (!script::kHasScriptStack) GTEST_SKIP() << "no stack switching on this system";
  EXPECT_FALSE(script::OnScriptStack());
  EXPECT_EQ(script::CurrentScriptStackMarks().Floor, 0u);
  const auto left = script::CallOnScriptStack([] {
    EXPECT_TRUE(script::OnScriptStack());
    const auto here = reinterpret_cast<uintptr_t>(Here());
    const script::ScriptStackMarks marks = script::CurrentScriptStackMarks();
    EXPECT_GT(here, marks.DeepMark);  // near the top
    // A call made on the script stack already stays where it is.
    EXPECT_EQ(script::CallOnScriptStack([] { return script::CurrentScriptStackMarks().Floor; }), marks.Floor);
    return here - (marks.Floor - script::kScriptStackReserve);
  });
  EXPECT_GT(left, script::kScriptStackBytes - (size_t{1} << 20));
  EXPECT_LE(left, script::kScriptStackBytes);
  EXPECT_FALSE(script::OnScriptStack());
}

// An exception raised on the script stack arrives on the caller's stack as
// what it was, also from deep down; the next run starts afresh.
TEST(ScriptStackTest, ExceptionsArriveOnTheCallersStack) {
  for (int round = 0; round < 3; ++round) {
    try {
      script::CallOnScriptStack([] {
        struct Deep {
          static int Down(int n) {
            volatile char frame[1024];
            frame[0] = static_cast<char>(n);
            if (n == 0) throw EConvertError("deep down");
            return Down(n - 1) + frame[0];
          }
        };
        // 20 MB of frames: more than the caller's stack could take.
        return Deep::Down(script::kHasScriptStack ? 20000 : 100);
      });
      ADD_FAILURE() << "nothing raised";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message, "deep down");
    }
    EXPECT_FALSE(script::OnScriptStack());
    EXPECT_EQ(script::CallOnScriptStack([] { return std::string("again"); }), "again");
  }
}

TEST(ScriptStackTest, EachThreadHasItsOwn) {
  const uintptr_t mine = script::CallOnScriptStack([] { return script::CurrentScriptStackMarks().Floor; });
  std::thread other([&] {
    script::CallOnScriptStack([&] {
      EXPECT_EQ(script::OnScriptStack(), script::kHasScriptStack);
      if (script::kHasScriptStack) {
        EXPECT_NE(script::CurrentScriptStackMarks().Floor, mine);
      }
    });
  });
  other.join();
}

}  // namespace
