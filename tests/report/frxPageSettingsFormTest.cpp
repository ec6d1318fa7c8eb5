// The page-settings dialog answered through the dialog hook, on the
// platform's virtual printer.
#include "report/frxPageSettingsForm.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/forms/MessageDialogs.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/win/ButtonControl.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/PaperSizes.h"
#include "platform/win/WinSpool.h"
#include "platform/win/WinUser.h"
#include "report/frxClass.h"
#include "report/frxPages.h"
#include "report/frxPrinter.h"
#include "report/frxRes.h"
#include "tests/support/FakePrintSystem.h"
#include "tests/support/TempFolder.h"

namespace {

// Each test installs a fake print system and fills the printer list from it. It also sets a dialog
// hook that passes the form to the test's answer function, whose result becomes the dialog's
// result. TearDown undoes these in reverse order.
class frxPageSettingsFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::SetPrintSystem(std::make_unique<FakePrintSystem>());
    frxPrinterList()->FillPrinters();
    previous_ = SetDialogHook([this](TForm* Form) { return answer(static_cast<TfrxPageSettingsForm*>(Form)); });
    // The 10 mm margins give known values, shown as 0.39 in inches.
    page->LeftMargin = page->TopMargin = page->RightMargin = page->BottomMargin = 10;
  }
  void TearDown() override {
    SetDialogHook(previous_);
    FinalizePrinters();
    win::SetPrintSystem(nullptr);
  }

  // The designer's unit setting in the report's settings file.
  void UseUnits(int Units) {
    // The file sits in a temporary folder and the report is pointed at it. Per the tests below, 0
    // shows centimetres and 1 inches.
    std::ofstream(folder / "settings.ini") << "[Form.TfrxDesignerForm]\nUnits=" << Units << "\n";
    report.IniFile = folder / "settings.ini";
  }

  // The form lives only for this call, so ApplyToAll is read before it is destroyed. Execute's
  // result is passed back so tests see Ok or Cancel.
  TModalResult Run() {
    TfrxPageSettingsForm form(nullptr);
    form.EditedPage = page;
    form.Report = &report;
    const TModalResult result = form.Execute();
    applyToAll = form.ApplyToAll();
    return result;
  }

  TempFolder folder{"frxpagesettings"};
  TfrxReport report{nullptr};
  TfrxReportPage* page = new TfrxReportPage(&report);
  // Set by each test before Run; the hook calls it with the open form.
  std::function<TModalResult(TfrxPageSettingsForm*)> answer;
  bool applyToAll = false;

 private:
  // The hook that was active before SetUp, put back in TearDown.
  TDialogHook previous_;
};

TEST_F(frxPageSettingsFormTest, InchesShowTheA4PageAndItsMargins) {
  UseUnits(1);
  answer = [](TfrxPageSettingsForm* d) {
    EXPECT_EQ(d->Units, 1);
    // A4's 210 by 297 mm shows as 8.27 by 11.69 inches.
    EXPECT_EQ(d->WidthE->GetText(), "8.27");
    EXPECT_EQ(d->HeightE->GetText(), "11.69");
    for (TEdit* margin : {d->MarginLeftE, d->MarginTopE, d->MarginRightE, d->MarginBottomE})
      EXPECT_EQ(margin->GetText(), "0.39");
    EXPECT_EQ(d->UnitL1->Caption(), frxResources()->Lookup("uInch"));
    EXPECT_EQ(d->SizeCB->Items()->Strings(d->SizeCB->ItemIndex()),
              frxPrinterList()->CurrentPrinter()->Papers()->Strings(
                  frxPrinterList()->CurrentPrinter()->PaperIndexOfCode(win::DMPAPER_A4)));
    EXPECT_TRUE(d->PortraitRB->Checked());
    EXPECT_TRUE(d->PortraitImg->Visible());
    EXPECT_FALSE(d->LandscapeImg->Visible());
    EXPECT_EQ(d->Caption(), frxGet(400));
    return mrCancel;
  };
  EXPECT_EQ(Run(), mrCancel);
}

TEST_F(frxPageSettingsFormTest, CustomSizeTurnsWithTheOrientation) {
  UseUnits(0);
  answer = [](TfrxPageSettingsForm* d) {
    EXPECT_EQ(d->UnitL1->Caption(), frxResources()->Lookup("uCm"));
    EXPECT_EQ(d->WidthE->GetText(), "21");
    // Item 0 of the size list is the custom size. Switching to landscape swaps the width and
    // height boxes.
    d->SizeCB->SetItemIndex(0);
    d->SizeCBClick(d->SizeCB);
    const std::string width = d->WidthE->GetText(), height = d->HeightE->GetText();
    d->LandscapeRB->SetChecked(true);
    EXPECT_EQ(d->WidthE->GetText(), height);
    EXPECT_EQ(d->HeightE->GetText(), width);
    EXPECT_TRUE(d->LandscapeImg->Visible());
    EXPECT_FALSE(d->PortraitImg->Visible());
    return mrOk;
  };
  ASSERT_EQ(Run(), mrOk);
  EXPECT_EQ(page->Orientation(), poLandscape);
  EXPECT_EQ(page->PaperSize(), 256);
  // The sum is checked because a landscape page holds the turned sizes. Width and height together
  // are still 210 + 297 mm.
  EXPECT_DOUBLE_EQ(page->PaperWidth() + page->PaperHeight(), 210 + 297);
}

TEST_F(frxPageSettingsFormTest, TypingAWidthChoosesTheCustomSizeAndOkAppliesIt) {
  UseUnits(0);
  answer = [](TfrxPageSettingsForm* d) {
    d->WidthE->SetText("15");
    // Typing a width selects the custom entry by itself, without a click on the list.
    EXPECT_EQ(d->SizeCB->ItemIndex(), 0) << "typing chooses the custom size";
    d->MarginLeftE->SetText("2,5");
    d->ApplyToAllRB->SetChecked(true);
    return mrOk;
  };
  ASSERT_EQ(Run(), mrOk);
  EXPECT_TRUE(applyToAll);
  EXPECT_EQ(page->PaperSize(), 256);
  EXPECT_DOUBLE_EQ(page->PaperWidth(), 150);
  EXPECT_DOUBLE_EQ(page->PaperHeight(), 297);
  // The box's "2,5" in centimetres becomes 25 mm.
  EXPECT_DOUBLE_EQ(page->LeftMargin, 25);
  // The page's Width is in report units: the paper width in millimetres times frxMmToUnits,
  // rounded.
  EXPECT_DOUBLE_EQ(page->Width(), std::round(150 * frxMmToUnits));

  // Choosing a standard paper takes its size.
  answer = [](TfrxPageSettingsForm* d) {
    d->SizeCB->SetItemIndex(frxPrinterList()->CurrentPrinter()->PaperIndexOfCode(win::DMPAPER_A5));
    d->SizeCBClick(d->SizeCB);
    // A5 is 148 mm wide, shown in centimetres with two decimals.
    EXPECT_EQ(d->WidthE->GetText(), "14.80");
    return mrOk;
  };
  ASSERT_EQ(Run(), mrOk);
  EXPECT_EQ(page->PaperSize(), win::DMPAPER_A5);
  EXPECT_DOUBLE_EQ(page->PaperWidth(), 148);
}

TEST_F(frxPageSettingsFormTest, CancelAndBadNumbersLeaveThePage) {
  UseUnits(0);
  answer = [](TfrxPageSettingsForm* d) {
    d->WidthE->SetText("30");
    d->LandscapeRB->SetChecked(true);
    return mrCancel;
  };
  EXPECT_EQ(Run(), mrCancel);
  answer = [](TfrxPageSettingsForm* d) {
    d->MarginTopE->SetText("two");
    return mrOk;
  };
  // A margin that is not a number makes OK raise EConvertError out of Run. The checks below show
  // that neither this attempt nor the cancelled one changed the page.
  EXPECT_THROW(Run(), EConvertError);
  EXPECT_EQ(page->PaperSize(), win::DMPAPER_A4);
  EXPECT_EQ(page->Orientation(), poPortrait);
  EXPECT_DOUBLE_EQ(page->PaperWidth(), 210);
  EXPECT_DOUBLE_EQ(page->TopMargin, 10);
}

// OK with a box that holds no number, clicked as a person clicks it: the
// dialog stays open with the conversion error shown and that box focused;
// once the number is right, OK closes it and the page takes it.
TEST_F(frxPageSettingsFormTest, OkWithABadNumberKeepsTheDialogOpen) {
  UseUnits(0);
  std::vector<std::string> boxes;
  // Each message text is recorded and answered with 1 without showing anything.
  TMessageBoxHook previousBoxes = SetMessageBoxHook([&](const std::string& Text, const std::string&, win::UINT) {
    boxes.push_back(Text);
    return 1;
  });
  // Drives the real modal loop from idle events. The first turn types a bad margin and clicks OK.
  // The second checks the focus, corrects the value and clicks OK again. The cap ends the
  // application loop if the dialog never closes.
  struct TDriver {
    TfrxPageSettingsForm* D = nullptr;
    int Idles = 0;
    bool BadBoxFocused = false;
    void Idle(TObject*, bool& Done) {
      // Done = false keeps idle events coming, so the driver gets its next turn.
      Done = false;
      ++Idles;
      if (Idles == 1) {
        D->MarginTopE->SetText("two");
        win::SendMessage(D->OKB->Handle(), win::BM_CLICK, 0, 0);
      } else if (Idles == 2) {
        BadBoxFocused = win::GetFocus() == D->MarginTopE->Handle();
        D->MarginTopE->SetText("3");
        win::SendMessage(D->OKB->Handle(), win::BM_CLICK, 0, 0);
      } else if (Idles > 50) {
        Application->Terminate();
      }
    }
  } driver;
  // Runs on every exit, including a failed assertion, so later tests find the old message hook, no
  // idle handler and no terminated flag.
  ScopeExit restore([&] {
    SetMessageBoxHook(previousBoxes);
    Application->OnIdle = TIdleEvent();
    Application->ResetTerminated();
  });
  answer = [&](TfrxPageSettingsForm* d) {
    driver.D = d;
    // The idle handler is attached only once the form exists, and ShowModal runs the dialog's own
    // loop inside the hook.
    Application->OnIdle = TIdleEvent(&driver, &TDriver::Idle);
    return d->ShowModal();
  };
  ASSERT_EQ(Run(), mrOk);
  // Two turns means the second OK closed the dialog.
  EXPECT_EQ(driver.Idles, 2);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("two"), std::string::npos) << boxes[0];
  EXPECT_TRUE(driver.BadBoxFocused);
  // The corrected 3 cm is stored as 30 mm.
  EXPECT_DOUBLE_EQ(page->TopMargin, 30);
}

TEST(frxPageSettingsUnitsTest, MillimetresToUnitsAndBack) {
  TfrxPageSettingsForm form(nullptr);
  struct Case {
    Integer units;
    double mm, shown;
  };
  // Units 0 shows centimetres and 1 inches. Units 2 and 3 both divide by 10. Units 4 shows 0 and
  // is only converted one way.
  for (const Case& c : {Case{0, 25.4, 2.54}, Case{1, 25.4, 1}, Case{2, 100, 10}, Case{3, 100, 10}, Case{4, 100, 0}}) {
    form.Units = c.units;
    EXPECT_DOUBLE_EQ(form.ToUnits(c.mm), c.shown) << c.units;
    if (c.units != 4) {
      EXPECT_DOUBLE_EQ(form.FromUnits(c.shown), c.mm) << c.units;
    }
  }
  // Units is still 4 from the last case, and FromUnits gives 0 for it.
  EXPECT_EQ(form.FromUnits(3), 0);
}

}  // namespace
