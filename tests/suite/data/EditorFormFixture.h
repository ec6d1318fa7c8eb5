// A shown, borderless form for an editor under test, with a plain edit to
// move the focus to, and the message-loop helpers that drive it with
// injected keys and text. Our renderer, headless.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/win/Input.h"

namespace data_test {

class EditorFormTest : public ::testing::Test {
 protected:
  // The form, shown once MakeEditor has put the editor on it.
  void ShowForm() {
    win::ResetInputState();
    win::InjectMouseMove({0, 0});
    form = std::make_unique<TForm>(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 320, 240);
    other = new TEdit(form.get());
    other->SetParent(form.get());
    other->SetBounds(10, 200, 100, 24);
    MakeEditor(form.get());
    form->Show();
    Pump();
  }
  virtual void MakeEditor(TForm* AForm) = 0;
  void TearDown() override {
    form.reset();
    win::ResetInputState();
  }

  static void Pump() { Application->ProcessMessages(); }
  void Focus(TWinControl* c) {
    c->SetFocus();
    Pump();
  }
  void Press(Word vk, bool alt = false, bool ctrl = false) {
    win::InjectKeyPress(vk, false, ctrl, alt);
    Pump();
  }
  void Type(const std::string& text) {
    win::InjectText(text);
    Pump();
  }

  std::unique_ptr<TForm> form;
  TEdit* other = nullptr;
};

}  // namespace data_test
