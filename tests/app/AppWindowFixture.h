// The program started as it starts for a person, for the tests of its
// windows: a scratch program folder holding SysInfo.Ini and both language
// files, the user's config folder inside it, the headless display, and the
// start routine run as the program runs it (the data module made through its
// creation handler). Message boxes and file dialogs are answered from a
// script: a box the script does not expect, or an answer the test scripted
// and no box took, fails the test. The serial devices are a scratch folder
// (SerialDeviceFolder), and a fake clock is there for a test that wants it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AllClass.h"
#include "app/MainFrm.h"
#include "app/Maindb.h"
#include "app/ProgramStart.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageDialogs.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/SysParams.h"
#include "suite/editors/cxTreeView.h"
#include "tests/support/AppGlobalObjects.h"
#include "tests/support/SerialDeviceFolder.h"
#include "tests/support/TempFolder.h"

// Sets an environment variable for the scope and puts the old state back.
class EnvironmentScope {
 public:
  EnvironmentScope(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~EnvironmentScope() {
    if (saved_)
      setenv(name_, saved_->c_str(), 1);
    else
      unsetenv(name_);
  }
  EnvironmentScope(const EnvironmentScope&) = delete;
  EnvironmentScope& operator=(const EnvironmentScope&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

class AppWindowFixture : public ::testing::Test {
 protected:
  // One message box as it was shown.
  struct ShownBox {
    std::string Caption;
    std::string Text;
    win::UINT Flags = 0;
    TDateTime Time = 0;
    UInt64 Ticks = 0;  // on the program's clock
  };

  // Before the program starts: the files beside the program, which a test
  // may change in BeforeStart.
  void SetUp() override {
    namespace fs = std::filesystem;
    for (const char* name : {"SysInfo.Ini", "English.Ini", "Chinese.Ini"})
      fs::copy_file(ResourceFolder() / name, fs::path(Program.Path()) / name);
    SetProgramFolder(Program.Path());
    previousBox_ = SetMessageBoxHook(
        [this](const std::string& Text, const std::string& Caption, win::UINT Flags) { return Box(Text, Caption, Flags); });
    previousDialog_ = SetDialogHook([this](TForm* Dialog) { return Dialog_(Dialog); });
    BeforeStart();
    StartProgram();
  }

  void TearDown() override {
    // The editor windows a test opened go before the main window does.
    if (fMainFrm)
      while (fMainFrm->MDIChildCount() > 0) delete fMainFrm->MDIChildren(0);
    delete fMainFrm;  // each clears its reference
    delete fMaindb;
    FreeAppGlobalObjects();
    // A test that closed the program leaves the application terminated; the
    // next program starts in the same process and must run its loops.
    Application->ResetTerminated();
    SetDialogHook(previousDialog_);
    SetMessageBoxHook(previousBox_);
    SetProgramFolder("");
    for (const auto& answer : boxAnswers_)
      ADD_FAILURE() << "a scripted message box never came: " << answer.Text;
    for (const auto& answer : fileAnswers_)
      ADD_FAILURE() << "a scripted file dialog never came: " << (answer ? *answer : "cancel");
    if (!dialogAnswers_.empty()) ADD_FAILURE() << dialogAnswers_.size() << " scripted dialog(s) never came";
  }

  // What a test does to the program folder before the program starts.
  virtual void BeforeStart() {}

  // The next message box: it must show Text (when not empty) and is answered
  // with Answer (IDOK, IDYES, IDNO, ...).
  void AnswerNextBox(int Answer, const std::string& Text = "") { boxAnswers_.push_back({Text, Answer}); }
  // The next file dialog takes Path as typed by the person and pressed OK.
  void AnswerNextFileDialog(const std::string& Path) { fileAnswers_.push_back(Path); }
  void CancelNextFileDialog() { fileAnswers_.push_back(std::nullopt); }
  // The next dialog handed to the dialog hook that is no file dialog: Answer
  // acts on it as the person would and gives its modal result.
  void AnswerNextDialog(std::function<TModalResult(TForm&)> Answer) { dialogAnswers_.push_back(std::move(Answer)); }

  // The main window shown as the program shows it, its first showing done;
  // untranslated unless a test chose a language above the first.
  TfMainFrm& Shown() {
    if (!fMainFrm->Visible()) {
      if (!languageChosen_) ALL->LangIndex = 0;
      fMainFrm->Show();
      Pump();
    }
    return *fMainFrm;
  }
  void ChooseLanguage(Integer Index, const std::string& Name) {
    languageChosen_ = true;
    ALL->LangIndex = Index;
    ALL->LangName = Name;
  }
  static void Pump() { Application->ProcessMessages(); }
  // The screen point at the middle of a tree node's label.
  static win::POINT NodePoint(TTreeNode* Node) {
    TcxCustomInnerTreeView* inner = fMainFrm->cxTree->InnerTreeView();
    TRect r = Node->DisplayRect(true);
    TPoint p = inner->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    return {p.X, p.Y};
  }

  // Replaces the system's clock from now on.
  void UseFakeClock(UInt64 Ticks, TDateTime Now) { clock_.emplace(Ticks, Now); }
  TFakeClockScope& Clock() { return *clock_; }

  std::string ProgramPath(const std::string& Name) const { return Program / Name; }
  static std::filesystem::path ResourceFolder() {
    return (std::filesystem::path(__FILE__).parent_path() / "../../resources/beside/").lexically_normal();
  }

  TempFolder Program{"program"};
  EnvironmentScope Config{"XDG_CONFIG_HOME", Program / "config"};
  EnvironmentScope Display{"VXN_DISPLAY", "headless"};
  SerialDeviceFolder SerialDevices;
  std::vector<ShownBox> Boxes;  // every message box, in order

 private:
  struct BoxAnswer {
    std::string Text;
    int Answer;
  };

  int Box(const std::string& Text, const std::string& Caption, win::UINT Flags) {
    Boxes.push_back({Caption, Text, Flags, Now(), GetTickCount64()});
    if (boxAnswers_.empty()) {
      ADD_FAILURE() << "an unexpected message box: " << Caption << ": " << Text;
      return (Flags & 0xF) == win::MB_YESNO ? win::IDNO : win::IDOK;
    }
    BoxAnswer answer = boxAnswers_.front();
    boxAnswers_.pop_front();
    if (!answer.Text.empty()) {
      EXPECT_EQ(Text, answer.Text);
    }
    return answer.Answer;
  }

  TModalResult Dialog_(TForm* Dialog) {
    auto* files = dynamic_cast<TFileDialogForm*>(Dialog);
    if (!files) {
      if (dialogAnswers_.empty()) {
        ADD_FAILURE() << "an unexpected dialog: " << Dialog->Caption();
        return mrCancel;
      }
      std::function<TModalResult(TForm&)> answer = std::move(dialogAnswers_.front());
      dialogAnswers_.pop_front();
      return answer(*Dialog);
    }
    if (fileAnswers_.empty()) {
      ADD_FAILURE() << "an unexpected file dialog: " << Dialog->Caption();
      return mrCancel;
    }
    std::optional<std::string> answer = fileAnswers_.front();
    fileAnswers_.pop_front();
    if (!answer) return mrCancel;
    files->FileNameEdit()->SetText(*answer);
    files->Accept();
    return files->ModalResult();
  }

  bool languageChosen_ = false;
  std::deque<BoxAnswer> boxAnswers_;
  std::deque<std::optional<std::string>> fileAnswers_;
  std::deque<std::function<TModalResult(TForm&)>> dialogAnswers_;
  std::optional<TFakeClockScope> clock_;
  TMessageBoxHook previousBox_;
  TDialogHook previousDialog_;
};
