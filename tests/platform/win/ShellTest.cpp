/*
 * Checks that ShellExecute hands "open" requests for web, mail and ftp links and for existing
 * files to a launcher as an xdg-open argument vector, and answers every other verb, scheme,
 * parameter list or missing file with a Windows shell error code instead. The fixture swaps in a
 * launcher that only records each argument vector and reports success, so nothing is really
 * started; TearDown puts the default back by passing nullptr.
 */
#include "platform/win/Shell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include "tests/support/TempFolder.h"

namespace {

using namespace win;

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetShellLauncher([this](const std::vector<std::string>& argv) {
      started_.push_back(argv);
      return true;
    });
    // A file whose name begins with a dash, so the relative-name case can show it reaches the
    // launcher as a full path inside the folder.
    std::ofstream(dir_ / "-manual.pdf") << "x";
  }
  void TearDown() override {
    SetShellLauncher(nullptr);
  }
  // ShellExecute reports its result through the HINSTANCE value: above 32 is success, anything
  // else is one of the SE_ERR codes.
  static intptr_t Code(HINSTANCE h) { return reinterpret_cast<intptr_t>(h); }

  std::vector<std::vector<std::string>> started_;
  TempFolder folder_{"shell"};
  // Members are built in declaration order, so folder_ already exists when dir_ asks it for its
  // path.
  std::filesystem::path dir_ = folder_.Path();
};

TEST_F(ShellTest, OpensFilesAndWebAndMailLinksThroughXdgOpen) {
  EXPECT_GT(Code(ShellExecute(nullptr, "open", "https://example.org/a?b=c", nullptr, nullptr, SW_SHOWNORMAL)), 32);
  EXPECT_GT(Code(ShellExecute(nullptr, nullptr, "mailto:someone@example.org", "", nullptr, SW_SHOWNORMAL)), 32);
  EXPECT_GT(Code(ShellExecute(nullptr, "OPEN", "FTP://example.org/pub/x", nullptr, nullptr, SW_SHOWMAXIMIZED)), 32);
  // A relative file name is taken in the folder and cannot pass for an option.
  EXPECT_GT(Code(ShellExecute(nullptr, "open", "-manual.pdf", nullptr, dir_.c_str(), SW_SHOWNORMAL)), 32);
  // Only the first call's whole vector is compared; for the rest only the argument after the
  // program name is checked.
  ASSERT_EQ(started_.size(), 4u);
  EXPECT_EQ(started_[0], (std::vector<std::string>{"xdg-open", "https://example.org/a?b=c"}));
  EXPECT_EQ(started_[1][1], "mailto:someone@example.org");
  EXPECT_EQ(started_[2][1], "FTP://example.org/pub/x");
  EXPECT_EQ(started_[3][1], (dir_ / "-manual.pdf").string());
}

TEST_F(ShellTest, RefusesEverythingElse) {
  struct Case {
    const char* verb;
    const char* file;
    const char* params;
    intptr_t code;
  } cases[] = {
      {"print", "https://example.org", nullptr, SE_ERR_NOASSOC},
      {"open", "gopher://example.org/x", nullptr, SE_ERR_NOASSOC},
      {"open", "javascript:alert(1)", nullptr, SE_ERR_NOASSOC},
      {"open", "/bin/sh", "-c reboot", SE_ERR_NOASSOC},
      {"open", "/no/such/file.txt", nullptr, SE_ERR_FNF},
      {"open", "https://example.org/\nx", nullptr, SE_ERR_FNF},
      {"open", "", nullptr, SE_ERR_FNF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(Code(ShellExecute(nullptr, c.verb, c.file, c.params, nullptr, SW_SHOWNORMAL)), c.code);
  }
  // A refused request must never reach the launcher, whatever error it returns.
  EXPECT_TRUE(started_.empty());
}

}  // namespace
