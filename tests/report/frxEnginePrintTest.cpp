// Reports prepared by the band engine and printed to PDF files on the
// virtual printer, read back page by page with pdftotext.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/win/PrintSystem.h"
#include "platform/win/WinSpool.h"
#include "report/frxPrinter.h"
#include "report/frxReportOptions.h"
#include "tests/report/EngineTestReport.h"
#include "tests/report/ProgramLayoutReport.h"
#include "tests/support/FakePrintSystem.h"
#include "tests/support/PdfPages.h"
#include "tests/support/TempFolder.h"

namespace {

class frxEnginePrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousSystem_ = win::SetPrintSystem(std::make_unique<FakePrintSystem>());
    win::SetVirtualPrinterFolder(folder_.Path());
    frxPrinterList()->FillPrinters();
    previousBoxes_ = SetMessageBoxHook([this](const std::string& Text, const std::string&, win::UINT) {
      boxes_.push_back(Text);
      return 1;
    });
  }
  void TearDown() override {
    SetMessageBoxHook(previousBoxes_);
    FinalizePrinters();
    win::SetPrintSystem(std::move(previousSystem_));
    win::SetVirtualPrinterFolder("");
  }

  // Prepares and prints without a dialog; the texts of the file's pages.
  std::vector<std::string> PreparedAndPrinted(TEngineTestReport& R) {
    R.Report().PrintOptions()->ShowDialog = false;
    R.Report().ShowProgress = false;
    EXPECT_TRUE(R.Prepare()) << R.Report().Errors()->Text();
    const std::string file = folder_ / "report.pdf";
    frxPrinterList()->CurrentPrinter()->FileName = file;
    EXPECT_TRUE(R.Report().PrintPrepared());
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    return PdfPageTexts(file);
  }

 private:
  TempFolder folder_{"frxengine"};
  std::vector<std::string> boxes_;
  std::unique_ptr<win::PrintSystem> previousSystem_;
  TMessageBoxHook previousBoxes_;
};

TEST_F(frxEnginePrintTest, PageNumbersOfAOnePassReportCountAllPages) {
  TEngineTestReport r;
  BuildNumberedRows(r, 100);
  const std::vector<std::string> pages = PreparedAndPrinted(r);
  ASSERT_EQ(pages.size(), 3u);
  for (int p = 0; p < 3; ++p) {
    EXPECT_NE(pages[p].find(std::to_string(p + 1) + " of 3"), std::string::npos) << pages[p];
    EXPECT_EQ(pages[p].rfind("Numbers", 0), 0u) << pages[p];
  }
  EXPECT_NE(pages[0].find("48 48 48"), std::string::npos);
  EXPECT_NE(pages[1].find("49 49 49"), std::string::npos);
  EXPECT_NE(pages[2].find("100 100 100"), std::string::npos);
}

TEST_F(frxEnginePrintTest, TheProgramLayoutPrintsItsGroupsOnTheirOwnPages) {
  TEngineTestReport r;
  BuildProgramLayout(r, 16);
  // As the program prepares: the definition is read back afterwards.
  r.Report().EngineOptions()->ReloadAfterPreparing = true;
  const std::vector<std::string> pages = PreparedAndPrinted(r);
  ASSERT_EQ(pages.size(), 5u);
  EXPECT_NE(pages[0].find("Key Function"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("VOX Delay Time[s]"), std::string::npos) << pages[0];
  EXPECT_EQ(pages[0].find("Channel Information"), std::string::npos) << pages[0];
  EXPECT_NE(pages[1].find("Channel Information"), std::string::npos) << pages[1];
  EXPECT_NE(pages[1].find("No.1"), std::string::npos) << pages[1];
  EXPECT_NE(pages[4].find("Busy Lock"), std::string::npos) << pages[4];
  for (const std::string& page : pages) {
    EXPECT_NE(page.find("N41 UHF"), std::string::npos) << page;
    EXPECT_NE(page.find("Serial Number"), std::string::npos) << page;
  }
}

}  // namespace
