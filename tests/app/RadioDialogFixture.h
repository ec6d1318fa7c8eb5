// A transfer dialog on the fake port, for the tests of the read and the
// write dialog: the dialog is made and shown, its OK pressed, the radio's
// answers delivered as the port delivers them and the fake clock run while
// a timer of the dialog runs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/forms/Timer.h"
#include "app/AllClass.h"
#include "platform/rtl/OwnedObject.h"
#include "platform/rtl/TypInfo.h"
#include "serial/AdPort.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxProgressBar.h"
#include "tests/app/AppWindowFixture.h"
#include "tests/app/FakeRadioPort.h"

template <typename TDialog>
class RadioDialogFixture : public AppWindowFixture {
 protected:
  void TearDown() override {
    Dialog.reset();
    AppWindowFixture::TearDown();
  }

  // A new dialog on the fake port (the form's name allows one at a time).
  void MakeDialog() {
    Dialog.reset();
    Dialog.reset(static_cast<TDialog*>(CreateForm(TDialog::StaticClass(), Application)));
    Dialog->UsePort(&Port);
  }
  static void Pump() { Application->ProcessMessages(); }
  void Show() {
    Dialog->Show();
    Pump();
  }
  void PressOk() {
    Dialog->btnOk->Click();
    Pump();
  }
  // Delivers the radio's next answer as the port does.
  bool Deliver(int Announce = -1) {
    return Port.DeliverNext(
        [this](Word Msg, Word Count) { Dialog->myPortTrigger(Dialog->myPort, Msg, Count, Count); }, Announce);
  }
  bool TimersRunning() const {
    for (Integer i = 0; i < Dialog->ComponentCount(); ++i)
      if (auto* timer = dynamic_cast<TTimer*>(Dialog->Components(i)); timer && timer->Enabled()) return true;
    return false;
  }
  // Delivers every answer as it comes and lets the clock run in 10 ms steps
  // while a timer runs, until nothing is left to happen or Limit ms passed.
  void Run(UInt64 LimitMs = 20000) {
    for (UInt64 spent = 0; spent <= LimitMs;) {
      Pump();
      if (Deliver()) continue;
      if (!TimersRunning()) return;
      Clock().Advance(10);
      spent += 10;
    }
    ADD_FAILURE() << "the session did not end";
  }
  // Runs until the condition holds (10 ms steps, at most Limit ms).
  template <typename C>
  void RunUntil(C Condition, UInt64 LimitMs = 20000) {
    for (UInt64 spent = 0; spent <= LimitMs && !Condition();) {
      Pump();
      if (Condition() || Deliver()) continue;
      Clock().Advance(10);
      spent += 10;
    }
    ASSERT_TRUE(Condition());
  }
  // The program held up past its reply timers: each answer arrives at the
  // device unannounced, and the clock then runs past the longest reply
  // timer's interval, so that only the timer's expiry can find it. Runs
  // until the first box (at most Limit ms).
  void RunHeldUp(UInt64 LimitMs = 200000) {
    for (UInt64 spent = 0; spent <= LimitMs; spent += 500) {
      Pump();
      if (!Boxes.empty()) return;
      Port.ArriveUnannounced();
      Clock().Advance(500);
    }
    ADD_FAILURE() << "no box came";
  }
  // Index of the first write that starts with that byte, after From.
  size_t WriteIndex(Byte First, size_t From = 0) const {
    for (size_t i = From; i < Port.Writes.size(); ++i)
      if (Port.Writes[i][0] == First) return i;
    return Port.Writes.size();
  }

  // What both dialogs' form files give alike: a fixed frame centred on the
  // main window, the buttons, the three timers off, the stored port
  // settings and the bar's look.
  void ExpectCommonFormParts(const std::string& Caption, Integer Width, Integer Height) {
    EXPECT_EQ(Dialog->Caption(), Caption);
    EXPECT_EQ(Dialog->ClientWidth(), Width);
    EXPECT_EQ(Dialog->ClientHeight(), Height);
    EXPECT_EQ(Dialog->BorderStyle(), bsSingle);
    EXPECT_EQ(Dialog->BorderIcons(), TBorderIcons{biSystemMenu});
    EXPECT_EQ(Dialog->Position(), poMainFormCenter);
    EXPECT_EQ(Dialog->btnOk->Caption(), "&Ok");
    EXPECT_EQ(Dialog->btnCancel->Caption(), "&Cancel");
    struct {
      TTimer* timer;
      Cardinal interval;
    } timers[] = {{Dialog->CloseTime, 300}, {Dialog->TryTime, 450}, {Dialog->HeadTime, 500}};
    for (const auto& t : timers) {
      EXPECT_EQ(t.timer->Interval(), t.interval) << t.timer->Name();
      EXPECT_FALSE(t.timer->Enabled()) << t.timer->Name();
    }
    EXPECT_EQ(Dialog->myPort->GetBaud(), 9600);
    EXPECT_EQ(Dialog->myPort->GetBufferFull(), 3072);
    EXPECT_EQ(Dialog->myPort->GetBufferResume(), 1024);
    EXPECT_EQ(Dialog->myPort->TraceName, "PORT.TRC");
    EXPECT_EQ(Dialog->myPort->LogName, "PORT.LOG");
    EXPECT_EQ(Dialog->myPort->GetTracing(), tlOff);
    EXPECT_EQ(Dialog->myPort->GetLogging(), tlOff);
    EXPECT_TRUE(Dialog->myPort->OnTrigger);
    EXPECT_TRUE(Dialog->myPort->OnTriggerLineError);
    for (const char* style : {"Style", "StyleDisabled", "StyleFocused", "StyleHot"}) {
      EXPECT_EQ(GetPropValue(Dialog->pBar, std::string(style) + ".LookAndFeel.Kind").AsString(), "lfUltraFlat")
          << style;
      EXPECT_TRUE(GetPropValue(Dialog->pBar, std::string(style) + ".LookAndFeel.NativeStyle").AsBoolean()) << style;
    }
  }
  // The Chinese texts of the caption and the buttons.
  void ExpectChineseTexts(const std::string& Caption) {
    ALL->LangIndex = 1;
    ALL->LangName = "Chinese";
    Show();
    EXPECT_EQ(Dialog->Caption(), Caption);
    EXPECT_EQ(Dialog->btnOk->Caption(), "确定(&O)");
    EXPECT_EQ(Dialog->btnCancel->Caption(), "取消(&C)");
  }

  FakeRadioPort Port;
  OwnedObject<TDialog> Dialog;
};
