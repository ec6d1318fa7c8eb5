/*
 * Checks that AskUser shows exactly one box through the hook, with the given caption and text and
 * flags chosen by the kind, and returns a value per pressed button; kind 3 throws before any box
 * is shown.
 */
#include "app/UserPrompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/SysParams.h"

namespace {

struct Box {
  std::string Text, Caption;
  win::UINT Flags;
};

TEST(UserPrompt, KindsGiveTheirBoxesAndAnswers) {
  std::vector<Box> shown;
  int answer = 0;
  // The hook records each box and answers with whatever answer holds; the previous hook is
  // restored at the end.
  TMessageBoxHook previous = SetMessageBoxHook([&](const std::string& Text, const std::string& Caption, win::UINT Flags) {
    shown.push_back({Text, Caption, Flags});
    return answer;
  });
  struct Case {
    Integer kind;
    int pressed;
    win::UINT flags;
    Integer result;
  } cases[] = {
      {AskInformation, win::IDOK, 0x40, 1},
      {AskQuestion, win::IDYES, 0x24, 6},
      {AskQuestion, win::IDNO, 0x24, 7},
  };
  for (const Case& c : cases) {
    shown.clear();
    answer = c.pressed;
    EXPECT_EQ(AskUser("Confirmation", "Do you wish to exit program?", c.kind), c.result);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Caption, "Confirmation");
    EXPECT_EQ(shown[0].Text, "Do you wish to exit program?");
    EXPECT_EQ(shown[0].Flags, c.flags) << c.kind;
  }
  shown.clear();
  // No box is shown for the rejected kind.
  EXPECT_THROW(AskUser("Caution", "?", 3), EInvalidOperation);
  EXPECT_TRUE(shown.empty());
  SetMessageBoxHook(previous);
}

}  // namespace
