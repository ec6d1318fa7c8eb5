// The preview window on the headless backend: what the report opens for
// ShowReport, the tool bar the preview options choose and its context menu,
// the zoom box, the Close button while preparing, the commands that need
// pages, finding text and deleting pages through the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/rtl/Clock.h"
#include "platform/win/Input.h"
#include "platform/win/Windows.h"
#include "report/frxPreviewForm.h"
#include "report/frxRes.h"
#include "report/frxSearchDialog.h"
#include "tests/report/PreviewFixture.h"

namespace {

std::string PageText(TfrxPreviewForm* Form) { return Form->StatusBar->Panels()->Items(0)->Text(); }

TEST(frxPreviewFormTest, ShowReportOpensThePreviewWindowAndFillsItWithThePreparedPages) {
  TFakeClockScope clock;
  PreviewHooksScope hooks;
  TPagedTestReport r;
  std::vector<std::string> seen;
  hooks.Dialog = [&](TForm* Form) {
    auto* form = dynamic_cast<TfrxPreviewForm*>(Form);
    EXPECT_NE(form, nullptr);
    if (!form) return mrCancel;
    EXPECT_EQ(form->GetText(), frxGet(100));
    EXPECT_EQ(form->Preview()->PageCount(), 0) << "the window opens before a page exists";
    clock.Advance(50);
    Application->ProcessMessages();
    seen.push_back(IntToStr(form->Preview()->PageCount()));
    seen.push_back(PageText(form));
    seen.push_back(form->CancelB->Caption());
    seen.push_back(IntToStr(form->Preview()->Workspace()->PageList()->Count()));
    return mrOk;
  };
  r.Report().ShowReport();
  EXPECT_EQ(seen, (std::vector<std::string>{"3", "页 1 / 3", "关闭(&X)", "3"}));
  EXPECT_EQ(r.Report().Preview(), nullptr) << "the window was freed with its preview";
  EXPECT_TRUE(hooks.Boxes.empty());
}

}  // namespace
