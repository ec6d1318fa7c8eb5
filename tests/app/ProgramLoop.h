// The program run in its own loop as a person drives it: steps that run in
// the loop's idle time (keys injected, commands posted, signals raised),
// every message box shown modal and answered by the key its text names once
// it is up, every other dialog shown modal (file dialogs go to the fixture's
// answers). A fixture takes this beside its own base; the boxes and dialogs
// that came are listed in Shown.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageDialogs.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/win/Display.h"
#include "platform/win/Input.h"

// A desktop that a person sees: signals ask before they end the program.
class TSeenHeadless : public win::HeadlessDisplay {
 public:
  bool SeenByAPerson() const override { return true; }
};

// A key and what it presses: a step of a command.
struct TStroke {
  win::UINT Key;
  bool Alt = false;
  bool Ctrl = false;
};

class ProgramLoop {
 public:
  // A box whose text is Text is answered by Key once it is up (0: a step
  // answers it).
  void Answer(const std::string& Text, win::UINT Key) { keys_[Text] = Key; }
  // A step that runs, in the loop's idle time, once Ready holds and no box
  // waits for its key.
  void Then(std::function<bool()> Ready, std::function<void()> Act) { steps_.push_back({std::move(Ready), std::move(Act)}); }
  void Then(std::function<void()> Act) { Then([] { return true; }, std::move(Act)); }
  // The keys, injected in one batch.
  void Press(std::vector<TStroke> Strokes) {
    Then([Strokes] {
      for (const TStroke& s : Strokes) win::InjectKeyPress(s.Key, false, s.Ctrl, s.Alt);
    });
  }
  // A step once the box of that caption is up, modal, waiting for its key.
  void WhenBoxUp(const std::string& Caption, std::function<void()> Act) {
    Then([this, Caption] { return !up_.empty() && up_.back().Caption == Caption && BoxActive(up_.back()); },
         std::move(Act));
  }
  // A step once the loop has been idle Turns times more: what the steps
  // before it queued has been handled.
  void AfterIdleTurns(int Turns, std::function<void()> Act) {
    Then([Turns, n = 0]() mutable { return ++n > Turns; }, std::move(Act));
  }
  // A step once the dialog that Reference names is up, modal.
  template <typename Dialog>
  void WhenDialogUp(Dialog*& Reference, std::function<void(Dialog&)> Act) {
    Then([&Reference] { return Reference && Reference->Modal() && Reference->Visible(); },
         [&Reference, Act] { Act(*Reference); });
  }

  // Runs the program's loop until the steps are done and the program rests
  // (or it ended itself); true when it ended itself.
  bool RunProgram() {
    scripted_ = SetMessageBoxHook([this](const std::string& Text, const std::string& Caption, win::UINT Flags) {
      return ShowBox(Text, Caption, Flags);
    });
    dialogs_ = SetDialogHook([this](TForm* Dialog) {
      // Message boxes show as they show; file dialogs are the fixture's.
      if (dynamic_cast<TFileDialogForm*>(Dialog)) return dialogs_(Dialog);
      // The box ShowBox asked for comes this way too; it is listed there.
      if (!std::exchange(boxComing_, false)) Dialogs.push_back(Dialog->Caption());
      return Dialog->ShowModal();
    });
    ScopeExit hooks([&] {
      SetMessageBoxHook(scripted_);
      SetDialogHook(dialogs_);
      Application->OnIdle = TIdleEvent();
    });
    Application->OnIdle = TIdleEvent(this, &ProgramLoop::Idle);
    Application->Run();
    EXPECT_EQ(step_, steps_.size()) << "the steps stopped at " << step_;
    return !endedByUs_;
  }

  // The boxes shown, "caption: text", in the order they came.
  std::vector<std::string> Shown;
  // The captions of the other dialogs shown modal but file dialogs, in the
  // order they came.
  std::vector<std::string> Dialogs;

 private:
  struct TUp {
    std::string Caption;
    win::UINT Key;
    bool Sent = false;
  };
  struct TStep {
    std::function<bool()> Ready;
    std::function<void()> Act;
  };

  int ShowBox(const std::string& Text, const std::string& Caption, win::UINT Flags) {
    Shown.push_back(Caption + ": " + Text);
    auto key = keys_.find(Text);
    if (key == keys_.end()) ADD_FAILURE() << "an unexpected box: " << Caption << ": " << Text;
    up_.push_back({Caption, key == keys_.end() ? win::UINT(win::VK_ESCAPE) : key->second});
    ScopeExit answered([this] {
      up_.pop_back();
      boxComing_ = false;
    });
    boxComing_ = true;
    return ::MessageBox(Text, Caption, Flags);
  }
  static bool BoxActive(const TUp& Box) {
    TForm* active = Screen->ActiveForm();
    return active && active->Modal() && active->Visible() && active->Caption() == Box.Caption;
  }

  void Idle(TObject*, bool& Done) {
    Done = false;  // never wait for a message in a test
    if (++turns_ > 50000) {
      ADD_FAILURE() << "the program never came to rest (step " << step_ << ")";
      endedByUs_ = true;
      Application->Terminate();
      return;
    }
    if (!up_.empty()) {
      TUp& box = up_.back();
      if (!box.Sent && box.Key && BoxActive(box)) {
        box.Sent = true;
        win::InjectKeyPress(box.Key);
        return;
      }
    }
    if (step_ < steps_.size()) {
      if (steps_[step_].Ready()) steps_[step_++].Act();
      rest_ = 0;
      return;
    }
    // Done: the program rests once no box is up for some idle turns.
    if (!up_.empty() || ++rest_ < 20) return;
    endedByUs_ = true;
    Application->Terminate();
  }

  std::map<std::string, win::UINT> keys_;
  std::vector<TStep> steps_;
  size_t step_ = 0;
  std::vector<TUp> up_;
  int turns_ = 0;
  int rest_ = 0;
  bool endedByUs_ = false;
  bool boxComing_ = false;
  TMessageBoxHook scripted_;
  TDialogHook dialogs_;
};
