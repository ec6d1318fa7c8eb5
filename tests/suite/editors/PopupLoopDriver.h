// Drives a popup that takes the focus: showing it runs its own message
// loop, which returns only when the popup closes. The loop calls the
// application's idle handler whenever its queue is empty; each such call
// takes the next step of the test, so the steps run inside the loop as a
// person's input would. A popup still open after the last step is closed
// (and the test fails), so that a broken close cannot hang the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/rtl/ScopeExit.h"
#include "suite/editors/cxDropDownEdit.h"

class PopupLoopDriver : public TObject {
 public:
  using Step = std::function<void()>;

  // Runs AOpen, which opens AEdit's popup, with ASteps taken inside the
  // popup's loop; returns when the popup has closed.
  static void Run(TcxCustomDropDownEdit* AEdit, const Step& AOpen, std::vector<Step> ASteps) {
    PopupLoopDriver driver(AEdit, std::move(ASteps));
    Application->OnIdle = TIdleEvent(&driver, &PopupLoopDriver::Idle);
    ScopeExit restore([] { Application->OnIdle = nullptr; });
    AOpen();
    EXPECT_EQ(driver.next_, driver.steps_.size()) << "the popup's loop ended before every step ran";
    EXPECT_FALSE(driver.edit_ && driver.edit_->IsPopupShown()) << "the popup stayed open after its loop";
  }

  // An edit freed by a step is no longer looked at.
  static void Forget(TcxCustomDropDownEdit* AEdit) {
    if (current_ && current_->edit_ == AEdit) current_->edit_ = nullptr;
  }

 private:
  PopupLoopDriver(TcxCustomDropDownEdit* AEdit, std::vector<Step> ASteps)
      : edit_(AEdit), steps_(std::move(ASteps)), previous_(current_) {
    current_ = this;
  }
  ~PopupLoopDriver() override { current_ = previous_; }

  void Idle(TObject*, bool& Done) {
    Done = false;  // the loop goes on without waiting for input
    if (!edit_ || !edit_->IsPopupShown()) return;
    if (next_ < steps_.size()) {
      steps_[next_++]();
      return;
    }
    ADD_FAILURE() << "the popup is still open after the last step";
    edit_->ClosePopup(PopupCloseReasonUnknown);
  }

  TcxCustomDropDownEdit* edit_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  PopupLoopDriver* previous_;
  static inline PopupLoopDriver* current_ = nullptr;
};
