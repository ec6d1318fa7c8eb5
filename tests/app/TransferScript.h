// What the end-to-end tests of the transfer dialogs use to act as a person
// inside the program's own modal loops, and to time events on the simulated
// radio's transcript against the program's clock.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/AllClass.h"
#include "app/MainFrm.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Timer.h"
#include "platform/rtl/Clock.h"
#include "platform/win/Input.h"
#include "tests/app/ChInfoFixture.h"
#include "tests/support/ControlMiddle.h"
#include "tests/support/SimulatedRadio.h"

// How late a timer of the program may fire, or a step run, on a machine
// whose every core is busy: an upper bound on the real clock only tells a
// report from a hang (the fake-clock tests of the dialogs check the times).
inline constexpr UInt64 LoadedMachineSlackMs = 5000;

inline UInt64 TicksOf(std::chrono::steady_clock::time_point t) {
  return static_cast<UInt64>(std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count());
}

// The time of the first transcript event of that kind (and byte, when
// given), of the last one when Last is set.
inline UInt64 EventTicks(const std::vector<SimulatedRadio::Event>& Transcript, SimulatedRadio::Event::Kind Kind,
                         int Byte = -1, bool Last = false) {
  UInt64 found = 0;
  for (const SimulatedRadio::Event& e : Transcript)
    if (e.What == Kind && (Byte < 0 || e.Byte == Byte)) {
      found = TicksOf(e.Time);
      if (!Last) return found;
    }
  EXPECT_NE(found, 0u) << "no such event";
  return found;
}

// Steps run from inside the program's own loops (the modal dialog's): every
// 10 ms the first waiting step whose condition holds runs once.
class LoopScript : public TObject {
 public:
  LoopScript() {
    timer_.SetInterval(10);
    timer_.SetOnTimer(TNotifyEvent(this, &LoopScript::Tick));
  }
  void When(std::function<bool()> Condition, std::function<void()> Action) {
    steps_.push_back({std::move(Condition), std::move(Action)});
  }
  bool Done() const { return steps_.empty(); }
  // A dialog still up at that tick fails the test and is closed, so a
  // session that never ends cannot hang the test run. The moment it is
  // hidden, its modal loop over, is kept (HiddenAt).
  void CloseDialogAfter(UInt64 Tick, std::function<TForm*()> Dialog) {
    deadline_ = Tick;
    dialog_ = std::move(Dialog);
    watched_ = false;
    hiddenAt_ = 0;
  }
  // When the dialog was hidden, before the window under it went on with
  // its own work; 0 when it was never seen up.
  UInt64 HiddenAt() const { return hiddenAt_; }

 private:
  struct Step {
    std::function<bool()> Condition;
    std::function<void()> Action;
  };
  void Tick(TObject*) {
    if (dialog_ && !watched_)
      if (TForm* form = dialog_()) {
        form->OnHide = TNotifyEvent(this, &LoopScript::Hidden);
        watched_ = true;
      }
    if (deadline_ != 0 && GetTickCount64() > deadline_ && dialog_()) {
      deadline_ = 0;
      ADD_FAILURE() << "the dialog " << dialog_()->Name() << " did not close";
      dialog_()->Close();
    }
    if (steps_.empty() || !steps_.front().Condition()) return;
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step.Action();
  }
  void Hidden(TObject*) { hiddenAt_ = GetTickCount64(); }
  TTimer timer_{nullptr};
  std::deque<Step> steps_;
  UInt64 deadline_ = 0;
  std::function<TForm*()> dialog_;
  bool watched_ = false;
  UInt64 hiddenAt_ = 0;
};

// The main window shown with its channel table and an unchanged image named
// by a file, the port COM1 and English; a script acting inside the modal
// loops.
class TransferTest : public ChInfoFixture {
 protected:
  void SetUp() override {
    ChInfoFixture::SetUp();
    Table();
    ALL->PortName = "COM1";
    fMainFrm->FileName = ProgramPath("before.dat");
    ALL->Dirty = false;
  }
  // The dialog closed 300 ms after the box was answered (generously bounded
  // above for a loaded machine): ClosedAt is when it was hidden, not when
  // the main window had also shown what it brought.
  void ExpectClosedAfterTheBox(const ShownBox& Box) {
    EXPECT_GE(ClosedAt - Box.Ticks, 300u);
    EXPECT_LE(ClosedAt - Box.Ticks, 300u + LoadedMachineSlackMs);
  }

  // The one box said that the port could not be opened, naming COM1 and
  // the reason on its second line; the dialog closed 300 ms after it.
  void ExpectPortErrorBox(const std::string& Reason) {
    ASSERT_EQ(Boxes.size(), 1u);
    const std::string& text = Boxes[0].Text;
    EXPECT_EQ(text.rfind("Cannot Open Communication Port.\n", 0), 0u) << text;
    EXPECT_NE(text.find("COM1"), std::string::npos) << text;
    EXPECT_NE(text.find(Reason), std::string::npos) << text;
    ExpectClosedAfterTheBox(Boxes[0]);
  }

  LoopScript Script;
  UInt64 ClosedAt = 0;
};

