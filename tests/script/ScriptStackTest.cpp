#include "script/ScriptStack.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/rtl/SysUtils.h"

namespace {

// Where the frame of this call stands.
const void* Here() { return __builtin_frame_address(0); }

TEST(ScriptStackTest, RunsOnItsOwnStackAndComesBack) {
  if (!script::HasScriptStack()) GTEST_SKIP() << "no stack switching on this system";
  EXPECT_FALSE(script::OnScriptStack());
  const void* outside = Here();
  const size_t left = script::CallOnScriptStack([] {
    EXPECT_TRUE(script::OnScriptStack());
    // A call made on the script stack already stays where it is.
    const size_t inner = script::CallOnScriptStack([] { return script::ScriptStackLeft(Here()); });
    EXPECT_GT(inner, 0u);
    return script::ScriptStackLeft(Here());
  });
  EXPECT_GT(left, script::kScriptStackBytes - (size_t{1} << 20));
  EXPECT_LE(left, script::kScriptStackBytes);
  EXPECT_FALSE(script::OnScriptStack());
  EXPECT_EQ(script::ScriptStackLeft(outside), 0u);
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
        return Deep::Down(script::HasScriptStack() ? 20000 : 100);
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
  const void* mine = nullptr;
  script::CallOnScriptStack([&] { mine = Here(); });
  std::thread other([&] {
    script::CallOnScriptStack([&] {
      const void* theirs = Here();
      EXPECT_EQ(script::ScriptStackLeft(mine), 0u);  // not on this thread's stack
      EXPECT_EQ(script::OnScriptStack(), script::HasScriptStack());
      EXPECT_NE(theirs, mine);
    });
  });
  other.join();
}

}  // namespace
