// The main window's commands that replace, save or re-label the whole image:
// New, Open, Save As, the model, port and language changes. Each case starts
// from an edited image with an editor window open and checks the image, the
// file name, the dirty flag, the windows and every question, in order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AllClass.h"
#include "app/MacType.h"
#include "app/MeMode.h"
#include "app/Model.h"
#include "app/SetLanguage.h"
#include "app/SetPort.h"
#include "platform/rtl/Classes.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxComboBox.h"
#include "suite/editors/cxRadioGroup.h"
#include "tests/app/MainFrmFixture.h"
#include "tests/app/ModalDialogSteps.h"

namespace fs = std::filesystem;

namespace {

constexpr win::UINT QuestionFlags = win::MB_YESNO | win::MB_ICONQUESTION;
constexpr win::UINT InformationFlags = win::MB_OK | win::MB_ICONINFORMATION;

std::string FileBytes(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DocumentCommandsTest : public MainFrmTest {
 protected:
  // The main window shown with an edited, dirty (as Dirty says) image, a
  // file name and the key window open.
  void Edited(bool Dirty, const std::string& File) {
    Shown();
    ALL->AtRadio(0x120) ^= 1;
    ALL->AtRadio(0x30) = 0x12;
    ALL->Dirty = Dirty;
    fMainFrm->FileName = File;
    new TStandIn(&fKeyFun, &Log, "key");
    edited_ = ALL->MemoryImage;
  }
  const TMemoryImage& EditedImage() const { return edited_; }

  // The image, the file name, the flag and the window as Edited left them.
  void ExpectUnchanged(const std::string& File, bool Dirty) {
    EXPECT_EQ(ALL->MemoryImage, edited_);
    EXPECT_EQ(fMainFrm->FileName, File);
    EXPECT_EQ(ALL->Dirty, Dirty);
    EXPECT_NE(fKeyFun, nullptr);
    EXPECT_TRUE(Log.empty());
  }
  // A fresh image for the current model, no file, clean, the editor windows
  // closed and the channel table reopened (when its window exists).
  void ExpectFreshImage() {
    const TMemoryImage shown = ALL->MemoryImage;
    InitMemoryImage();
    EXPECT_EQ(shown, ALL->MemoryImage);
    EXPECT_EQ(fMainFrm->FileName, "");
    EXPECT_FALSE(ALL->Dirty);
    EXPECT_EQ(fKeyFun, nullptr);
    EXPECT_EQ(fChInfo != nullptr, GetClass("TfChInfo") != nullptr);
    EXPECT_EQ(fMainFrm->Caption(), "N41/N42");
  }
  // The questions shown, each a Yes/No box captioned "Confirmation".
  void ExpectQuestions(const std::vector<std::string>& Texts) {
    ASSERT_EQ(Boxes.size(), Texts.size());
    for (size_t i = 0; i < Texts.size(); ++i) {
      EXPECT_EQ(Boxes[i].Caption, "Confirmation") << i;
      EXPECT_EQ(Boxes[i].Text, Texts[i]) << i;
      EXPECT_EQ(Boxes[i].Flags, QuestionFlags) << i;
    }
  }

  const std::string SaveQuestion = "Do you wish to save the changes?";
  const std::string ClearQuestion = "Do you wish to Clear Data?";

 private:
  TMemoryImage edited_{};
};

// ---------------------------------------------------------------------------
// New.

enum class SaveTarget { None, Named, Unwritable };

struct TNewCase {
  const char* Name;
  bool Dirty;
  std::vector<int> Answers;
  SaveTarget Target;
  bool CancelSaveDialog;
  bool Replaced;
};

class NewFileTest : public DocumentCommandsTest, public ::testing::WithParamInterface<TNewCase> {};

TEST_P(NewFileTest, ReplacesTheImageOnlyWhenNothingIsLost) {
  const TNewCase& c = GetParam();
  std::string file;
  if (c.Target == SaveTarget::Named) file = Program / "kept.dat";
  if (c.Target == SaveTarget::Unwritable) file = Program / "no-such-folder/kept.dat";
  Edited(c.Dirty, file);
  for (int answer : c.Answers) AnswerNextBox(answer);
  if (c.CancelSaveDialog) CancelNextFileDialog();
  if (c.Target == SaveTarget::Unwritable)
    EXPECT_THROW(fMainFrm->RunTaggedCommand(1), Exception);
  else
    fMainFrm->RunTaggedCommand(1);
  Pump();
  ExpectQuestions(c.Dirty ? std::vector<std::string>{SaveQuestion} : std::vector<std::string>{});
  if (c.Replaced) {
    ExpectFreshImage();
  } else {
    ExpectUnchanged(file, true);
  }
  // Yes wrote the edited image before it was replaced.
  if (c.Target == SaveTarget::Named && c.Answers == std::vector<int>{win::IDYES}) {
    const std::string bytes = FileBytes(file);
    ASSERT_EQ(bytes.size(), 464u);
    EXPECT_EQ(bytes.substr(16), std::string(EditedImage().begin() + 16, EditedImage().end()));
  } else if (c.Target == SaveTarget::Named) {
    EXPECT_FALSE(fs::exists(file));
  }
}

INSTANTIATE_TEST_SUITE_P(
    MainFrm, NewFileTest,
    ::testing::Values(TNewCase{"Clean", false, {}, SaveTarget::Named, false, true},
                      TNewCase{"DirtyNoDiscards", true, {win::IDNO}, SaveTarget::Named, false, true},
                      TNewCase{"DirtyYesSaves", true, {win::IDYES}, SaveTarget::Named, false, true},
                      TNewCase{"DirtyYesSaveCancelled", true, {win::IDYES}, SaveTarget::None, true, false},
                      TNewCase{"DirtyYesSaveRaises", true, {win::IDYES}, SaveTarget::Unwritable, false, false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// Open.

TEST_F(DocumentCommandsTest, OpenLoadsAKnownModelAndKeepsTheNameOfTheImageOtherwise) {
  Shown();
  // The files: a good one of N42(VHF) and its broken copies.
  SelectModel("N42A", FrqList->CodeOf("136 - 174MHz"), true);
  InitMemoryImage();
  ALL->AtRadio(0x40) = 0x77;
  const std::string good = Program / "good.dat";
  WriteDataFile(good);
  const TMemoryImage saved = ALL->MemoryImage;
  const std::string bytes = FileBytes(good);
  std::string unknownBytes = bytes;
  unknownBytes.replace(1, 4, "Z99A");
  const std::string unknown = Program.Write("unknown.dat", unknownBytes);
  const std::string shortFile = Program.Write("short.dat", bytes.substr(0, 100));
  const std::string missing = Program / "missing.dat";
  SelectModel("N41A", FrqList->CodeOf("450 - 470MHz"), true);
  InitMemoryImage();
  const std::string before = Program / "before.dat";

  // A short and a missing file raise: the previous name, image and windows stay.
  for (const std::string& path : {shortFile, missing}) {
    SCOPED_TRACE(path);
    Log.clear();
    Edited(false, before);
    AnswerNextFileDialog(path);
    EXPECT_THROW(fMainFrm->RunTaggedCommand(2), Exception);
    Pump();
    ExpectUnchanged(before, false);
    EXPECT_TRUE(Boxes.empty());
    delete fKeyFun;
  }

  // An unknown model, the dirty image not saved: the message, the name
  // emptied, the image, flag and windows as they were.
  Log.clear();
  Edited(true, before);
  AnswerNextBox(win::IDNO);
  AnswerNextFileDialog(unknown);
  AnswerNextBox(win::IDOK);
  fMainFrm->RunTaggedCommand(2);
  Pump();
  ExpectUnchanged("", true);
  ASSERT_EQ(Boxes.size(), 2u);
  EXPECT_EQ(Boxes[0].Text, SaveQuestion);
  EXPECT_EQ(Boxes[1].Caption, "Confirmation");
  EXPECT_EQ(Boxes[1].Text, "Model Type Wrong.");
  EXPECT_EQ(Boxes[1].Flags, InformationFlags);
  EXPECT_FALSE(fs::exists(before));
  Boxes.clear();

  // Dirty, Yes and the save dialog cancelled: no file is asked for.
  fMainFrm->FileName.clear();
  AnswerNextBox(win::IDYES);
  CancelNextFileDialog();
  fMainFrm->RunTaggedCommand(2);
  Pump();
  ExpectUnchanged("", true);
  ExpectQuestions({SaveQuestion});
  Boxes.clear();

  // The open dialog cancelled: nothing happens.
  ALL->Dirty = false;
  CancelNextFileDialog();
  fMainFrm->RunTaggedCommand(2);
  Pump();
  ExpectUnchanged("", false);

  // A known model through Ctrl+O's menu entry: the file's model, band and
  // image, its name, clean, the windows closed.
  AnswerNextFileDialog(good);
  Entry("nOpen")->Click();
  Pump();
  EXPECT_EQ(ALL->ModelName, "N42(VHF)");
  EXPECT_EQ(ALL->BandText, "136 - 174MHz");
  EXPECT_EQ(std::vector<Byte>(ALL->MemoryImage.begin() + 16, ALL->MemoryImage.end()),
            std::vector<Byte>(saved.begin() + 16, saved.end()));
  EXPECT_EQ(fMainFrm->FileName, good);
  EXPECT_FALSE(ALL->Dirty);
  EXPECT_EQ(fKeyFun, nullptr);
  EXPECT_EQ(fMainFrm->Caption(), "N41/N42 [" + good + "]");
  EXPECT_EQ(Panel(4), "N42(VHF)");
  EXPECT_TRUE(Boxes.empty());
}

// ---------------------------------------------------------------------------
// Save As.

TEST_F(DocumentCommandsTest, SaveAsAsksForANameAndACancelLeavesNone) {
  Edited(true, Program / "first.dat");
  AnswerNextFileDialog(Program / "second");
  fMainFrm->RunTaggedCommand(4);
  EXPECT_EQ(fMainFrm->FileName, Program / "second.dat");
  EXPECT_EQ(fMainFrm->Caption(), "N41/N42 [" + fMainFrm->FileName + "]");
  EXPECT_EQ(FileBytes(Program / "second.dat").size(), 464u);
  EXPECT_FALSE(fs::exists(Program / "first.dat"));
  EXPECT_FALSE(ALL->Dirty);

  ALL->Dirty = true;
  CancelNextFileDialog();
  Entry("nSaveAs")->Click();
  EXPECT_EQ(fMainFrm->FileName, "");
  EXPECT_EQ(fMainFrm->Caption(), "N41/N42");
  EXPECT_TRUE(ALL->Dirty);
  EXPECT_TRUE(Boxes.empty());
}

// ---------------------------------------------------------------------------
// Model change.

struct TModelCase {
  const char* Name;
  bool Accept;
  bool Dirty;
  std::vector<int> Answers;
  bool Named;  // else the save dialog is cancelled when asked
  std::vector<const char*> Questions;
  bool Changed;
  bool Written;
};

class ModelChangeTest : public DocumentCommandsTest, public ::testing::WithParamInterface<TModelCase> {};

TEST_P(ModelChangeTest, AsksClearThenSaveAndSavesTheOldImageUnderItsOwnModel) {
  const TModelCase& c = GetParam();
  const std::string file = c.Named ? std::string(Program / "old.dat") : std::string();
  Edited(c.Dirty, file);
  for (int answer : c.Answers) AnswerNextBox(answer);
  if (!c.Named && c.Answers.size() == 2 && c.Answers[1] == win::IDYES) CancelNextFileDialog();
  // The person picks N42(VHF) and a band that is not its default, then OK
  // (or Cancel).
  ModalDialogSteps steps;
  steps.When<TfModel>(fModel, [&](TfModel& D) {
    D.cbCopmut->SetItemIndex(D.cbCopmut->ComboProperties()->Items()->IndexOf("N42(VHF)"));
    D.cbPd->SetItemIndex(D.cbPd->ComboProperties()->Items()->IndexOf("136 - 174MHz"));
    (c.Accept ? D.btnOk : D.btnCancel)->Click();
  });
  fMainFrm->RunTaggedCommand(30);
  Pump();
  EXPECT_EQ(fModel, nullptr);
  std::vector<std::string> questions;
  for (const char* q : c.Questions) questions.push_back(q);
  ExpectQuestions(questions);
  if (c.Changed) {
    EXPECT_EQ(ALL->ModelName, "N42(VHF)");
    EXPECT_EQ(ALL->ModelCode, "N42A");
    EXPECT_EQ(ALL->BandText, "136 - 174MHz");
    EXPECT_EQ(ALL->BandLow, 136.0);
    EXPECT_EQ(ALL->BandHigh, 174.0);
    ExpectFreshImage();
    EXPECT_EQ(Panel(4), "N42(VHF)");
    EXPECT_EQ(Panel(5), "136 - 174MHz");
  } else {
    EXPECT_EQ(ALL->ModelName, "N41(UHF)");
    EXPECT_EQ(ALL->BandText, "450 - 470MHz");
    ExpectUnchanged(file, c.Dirty);
  }
  if (c.Written) {
    // The old image under the old model's header: "P" + code, then the
    // band limits 450/470 as BCD.
    const std::string bytes = FileBytes(file);
    ASSERT_EQ(bytes.size(), 464u);
    EXPECT_EQ(bytes.substr(0, 5), "PN41A");
    EXPECT_EQ(bytes.substr(5, 3), std::string("\x45\x04\x70", 3));
    EXPECT_EQ(bytes.substr(16), std::string(EditedImage().begin() + 16, EditedImage().end()));
  } else if (c.Named) {
    EXPECT_FALSE(fs::exists(file));
  }
}

INSTANTIATE_TEST_SUITE_P(
    MainFrm, ModelChangeTest,
    ::testing::Values(
        TModelCase{"AcceptedClean", true, false, {}, true, {}, true, false},
        TModelCase{"Cancelled", false, true, {}, true, {}, false, false},
        TModelCase{"DirtyClearNo", true, true, {win::IDNO}, true, {"Do you wish to Clear Data?"}, false, false},
        TModelCase{"DirtyClearYesSaveNo",
                   true,
                   true,
                   {win::IDYES, win::IDNO},
                   true,
                   {"Do you wish to Clear Data?", "Do you wish to save the changes?"},
                   true,
                   false},
        TModelCase{"DirtyClearYesSaveYes",
                   true,
                   true,
                   {win::IDYES, win::IDYES},
                   true,
                   {"Do you wish to Clear Data?", "Do you wish to save the changes?"},
                   true,
                   true},
        TModelCase{"DirtyClearYesSaveCancelled",
                   true,
                   true,
                   {win::IDYES, win::IDYES},
                   false,
                   {"Do you wish to Clear Data?", "Do you wish to save the changes?"},
                   false,
                   false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// Port and language.

TEST_F(DocumentCommandsTest, APortChosenInTheDialogShowsInTheStatusBar) {
  SerialDevices.Add("ttyUSB0");
  SerialDevices.Add("ttyUSB1");
  SerialDevices.Add("ttyUSB2");
  Edited(true, "");
  ModalDialogSteps steps;
  steps.When<TfSetPort>(fSetPort, [](TfSetPort& D) {
    D.PortButton(3)->SetChecked(true);
    D.btnOk->Click();
  });
  Button("tbCom")->Click();
  Pump();
  EXPECT_EQ(ALL->PortName, "COM3");
  EXPECT_EQ(Panel(3), "Port: COM3");
  EXPECT_EQ(fSetPort, nullptr);
  ExpectUnchanged("", true);
}

TEST_F(DocumentCommandsTest, ALanguageChangeRetranslatesAndKeepsTheDirtyFlag) {
  Edited(true, "");
  ASSERT_EQ(ALL->LangName, "English");
  auto choose = [&](Integer Index) {
    ModalDialogSteps steps;
    steps.When<TfSetLanguage>(fSetLanguage, [Index](TfSetLanguage& D) {
      D.cbLanguage->SetItemIndex(Index);
      D.btnOk->Click();
    });
    Entry("nLanguage")->Click();
    Pump();
  };

  choose(1);
  EXPECT_EQ(ALL->LangName, "Chinese");
  EXPECT_EQ(ALL->LangIndex, 1);
  EXPECT_EQ(LangTexts->SaveProgram, "是否保存修改？");
  EXPECT_EQ(Entry("mFile")->Caption(), "文件(&F)");
  EXPECT_EQ(Root()->Item(0)->Text(), "对讲机信息");
  EXPECT_EQ(ChannelNode(3)->Text(), "信道： 3");
  EXPECT_EQ(Panel(3), "端口：COM1");
  EXPECT_EQ(fMainFrm->Caption(), "N41/N42");
  EXPECT_EQ(fKeyFun, nullptr);
  EXPECT_EQ(fChInfo != nullptr, GetClass("TfChInfo") != nullptr);
  EXPECT_EQ(ALL->MemoryImage, EditedImage());
  EXPECT_TRUE(ALL->Dirty);

  // Back to the first language: the main window reads English.Ini again.
  choose(0);
  EXPECT_EQ(ALL->LangName, "English");
  EXPECT_EQ(LangTexts->SaveProgram, SaveQuestion);
  EXPECT_EQ(Entry("mFile")->Caption(), "&File");
  EXPECT_EQ(Root()->Item(0)->Text(), "Radio Information");
  EXPECT_EQ(Panel(3), "Port:COM1");  // as the file gives it: an ini value keeps no trailing blank
  EXPECT_TRUE(ALL->Dirty);
  EXPECT_TRUE(Boxes.empty());

  // The image is still dirty: leaving asks to save it.
  AnswerNextBox(win::IDNO, "Do you wish to exit program?");
  fMainFrm->Close();
  Pump();
  AnswerNextBox(win::IDYES, "Do you wish to exit program?");
  AnswerNextBox(win::IDNO, SaveQuestion);
  fMainFrm->Close();
  Pump();
  EXPECT_TRUE(Application->Terminated());
}

}  // namespace
