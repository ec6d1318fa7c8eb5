// Scripted steps for the modal dialogs a command shows: each step waits, in
// the modal loop's idle time, until its dialog is shown modal, then acts on
// it as the test says (clicks and keys, or a look at its state). A dialog
// still up long after its step ran, or a step whose dialog never came, fails
// the test; the dialog is then cancelled so the test ends.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"

class ModalDialogSteps {
 public:
  ModalDialogSteps() { Application->OnIdle = TIdleEvent(this, &ModalDialogSteps::Idle); }
  ~ModalDialogSteps() {
    Application->OnIdle = nullptr;
    if (!steps_.empty()) ADD_FAILURE() << steps_.size() << " scripted dialog step(s) never ran";
  }
  ModalDialogSteps(const ModalDialogSteps&) = delete;
  ModalDialogSteps& operator=(const ModalDialogSteps&) = delete;

  // Step runs once the dialog that Reference names is shown modal.
  template <typename Dialog>
  void When(Dialog*& Reference, std::function<void(Dialog&)> Step) {
    steps_.push_back([&Reference, Step]() {
      if (!Reference || !Reference->Modal() || !Reference->Visible()) return false;
      Step(*Reference);
      return true;
    });
  }

 private:
  void Idle(TObject*, bool& Done) {
    Done = false;  // never wait for a message in a test
    if (!steps_.empty() && steps_.front()()) {
      steps_.pop_front();
      idles_ = 0;
      return;
    }
    if (++idles_ < 200) return;
    idles_ = 0;
    if (TForm* modal = Screen->ActiveForm(); modal && modal->Modal()) {
      ADD_FAILURE() << "the dialog \"" << modal->Caption() << "\" stayed open";
      modal->SetModalResult(mrCancel);
    }
  }

  std::deque<std::function<bool()>> steps_;
  int idles_ = 0;
};
