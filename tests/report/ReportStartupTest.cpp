#include "report/ReportStartup.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/forms/ButtonCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/TypInfo.h"
#include "report/frxClass.h"
#include "report/frxRes.h"

namespace {

TEST(ReportStartupTest, ClassesCursorsAndShutDown) {
  // The engine's 33 classes are known by name, each once (registering one
  // again changes nothing).
  for (const char* name :
       {"TfrxChild", "TfrxColumnFooter", "TfrxColumnHeader", "TfrxCustomMemoView", "TfrxMasterData",
        "TfrxDetailData", "TfrxSubdetailData", "TfrxDataBand4", "TfrxDataBand5", "TfrxDataBand6", "TfrxDialogPage",
        "TfrxFooter", "TfrxFrame", "TfrxGroupFooter", "TfrxGroupHeader", "TfrxHeader", "TfrxHighlight",
        "TfrxLineView", "TfrxMemoView", "TfrxOverlay", "TfrxPageFooter", "TfrxPageHeader", "TfrxPictureView", "TfrxReport",
        "TfrxReportPage", "TfrxReportSummary", "TfrxReportTitle", "TfrxShapeView", "TfrxSubreport",
        "TfrxSysMemoView", "TfrxStyleItem", "TfrxNullBand", "TfrxCustomLineView"}) {
    TClass c = GetClass(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_EQ(std::string(c->Name), name);
    EXPECT_NO_THROW(RegisterClass(c)) << name;
  }
  // The preview's three cursors are the program's own.
  ASSERT_NE(Screen, nullptr);
  for (Integer cursor : {crHand, crZoom, crFormat}) {
    EXPECT_NE(Screen->Cursors(cursor), nullptr) << cursor;
    EXPECT_NE(Screen->Cursors(cursor), Screen->Cursors(crDefault)) << cursor;
  }
  EXPECT_NE(frxCompatibilityHooks(), nullptr);

  // Shut-down lets go of what is still on the host form of dialog controls.
  TButton button(nullptr);
  button.SetParent(frxDialogHostForm());
  FinalizeReport();
  EXPECT_EQ(button.Parent(), nullptr);
  EXPECT_EQ(frxCompatibilityHooks(), nullptr);
  InitializeReport();
  EXPECT_NE(frxCompatibilityHooks(), nullptr);
}

}  // namespace
