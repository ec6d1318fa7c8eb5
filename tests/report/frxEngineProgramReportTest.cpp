// The program's print layout prepared by the band engine: a Letter page
// with the header table's fields in the page header, a group per record
// type that starts a new page, 7 mm rows and the page number below, over
// the two print tables filled as for 16 programmed channels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/frxLineView.h"
#include "tests/report/EngineTestReport.h"
#include "tests/report/ProgramLayoutReport.h"

namespace {

TEST(frxEngineProgramReportTest, KeyAndVoxRowsComeAloneThenTheChannels) {
  TEngineTestReport r;
  BuildProgramLayout(r, 16);
  ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text();

  // 3 key and VOX rows; the channel group's empty row and 6 per channel.
  ASSERT_EQ(r.PageCount(), 5);
  EXPECT_EQ(r.Names(0), (std::vector<std::string>{"PageHeader1", "GroupHeader1", "MasterData1", "MasterData1",
                                                  "MasterData1", "PageFooter1"}));
  EXPECT_EQ(r.Texts("GroupHeader1"), (std::vector<std::string>{"Key Function", "Channel Information"}));
  const std::vector<TPreparedBand> second = r.Bands(1);
  ASSERT_GE(second.size(), 3u);
  EXPECT_EQ(second[0].Name, "PageHeader1");
  EXPECT_EQ(second[1].Name, "GroupHeader1");
  EXPECT_NEAR(second[1].Top, 37 * frxMmToUnits, 1e-6);
  int rows = 0;
  for (Integer p = 0; p < r.PageCount(); ++p) {
    const std::vector<TPreparedBand> bands = r.Bands(p);
    EXPECT_EQ(bands.back().Name, "PageFooter1");
    EXPECT_EQ(bands.back().Text, std::to_string(p + 1));
    EXPECT_NEAR(bands.back().Top, (279.4 - 12 - 6) * frxMmToUnits, 1e-6);
    // The header table's fields on every page.
    EXPECT_EQ(bands.front().Text.rfind("N41 UHF|", 0), 0u) << bands.front().Text;
    EXPECT_NE(bands.front().Text.find("|Model Type|Frequency[MHz]|Serial Number|N41|400-470|0042"),
              std::string::npos)
        << bands.front().Text;
    for (const TPreparedBand& band : bands)
      if (band.Name == "MasterData1") ++rows;
  }
  EXPECT_EQ(rows, 100);
  const std::vector<std::string> details = r.Texts("MasterData1");
  EXPECT_EQ(details[0], "Short Press|  Monitor||");
  EXPECT_EQ(details[3], "|  ||");
  EXPECT_EQ(details[4], "No.1|  ||");
  EXPECT_EQ(details[5], "RX Frequency|  400.125|TX Frequency|400.125");
  EXPECT_EQ(details.back(), "Scrambler|  Off|Busy Lock|Off");
}

}  // namespace
