#include "platform/forms/Dialogs.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/platform/forms/FormsFixture.h"
#include "platform/forms/ExtDlgs.h"
#include "platform/forms/Jpeg.h"
#include "platform/forms/MessageDialogs.h"
#include "tests/support/TempFolder.h"

using namespace formstest;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(TStrings* S) {
  std::vector<std::string> v;
  for (Integer i = 0; i < S->Count(); ++i) v.push_back(S->Strings(i));
  return v;
}

// A folder with data files, a text file and a sub-folder; the dialog hook
// drives the file form with Drive and answers questions from Answers.
class DialogsTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    fs::create_directories(Dir / "sub");
    for (const char* f : {"a.dat", "b.DAT", "c.txt", ".hidden.dat"}) std::ofstream(Dir / f) << "x";
    previous_ = SetDialogHook([this](TForm* Form) -> TModalResult {
      if (auto* files = dynamic_cast<TFileDialogForm*>(Form)) {
        Drive(files);
        return files->ModalResult();
      }
      Questions.push_back(Form->Caption());
      if (Answers.empty()) return mrOk;
      TModalResult a = Answers.front();
      Answers.pop_front();
      return a;
    });
  }
  void TearDown() override {
    Application->OnIdle = TIdleEvent();
    SetDialogHook(previous_);
    FormsTest::TearDown();
  }

  // A person at the keyboard, with no hook: a dialog runs its own modal
  // loop and takes the keys waiting in the input queue. A loop still
  // waiting after many idle turns is ended (a test never hangs the run).
  struct SafetyNet {
    int Idles = 0;
    void Idle(TObject*, bool& Done) {
      Done = false;
      if (++Idles > 400) Application->Terminate();
    }
  };
  void KeysOnly() {
    SetDialogHook(nullptr);
    Application->OnIdle = TIdleEvent(&Net, &SafetyNet::Idle);
  }
  SafetyNet Net;

  // Types a name and presses OK.
  static void Enter(TFileDialogForm* F, const std::string& Name) {
    F->FileNameEdit()->SetText(Name);
    F->Accept();
  }

  TempFolder folder_{"dialogs"};
  fs::path Dir = folder_.Path();
  std::function<void(TFileDialogForm*)> Drive;
  std::deque<TModalResult> Answers;
  std::vector<std::string> Questions;

 private:
  TDialogHook previous_;
};

TEST(FileFilterTest, ParsesPairsAndMatchesMasks) {
  auto f = ParseFileFilter("Data File(*.dat)|*.dat|Pictures|*.bmp; *.PNG|All files|*.*");
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].Description, "Data File(*.dat)");
  EXPECT_EQ(f[1].Patterns, (std::vector<std::string>{"*.bmp", "*.PNG"}));
  EXPECT_TRUE(ParseFileFilter("").empty());
  EXPECT_EQ(ParseFileFilter("Odd|").front().Patterns, (std::vector<std::string>{"*"}));
  struct Case {
    const char* Name;
    const char* Mask;
    bool Match;
  } cases[] = {{"radio.dat", "*.dat", true}, {"RADIO.DAT", "*.dat", true}, {"radio.dat.bak", "*.dat", false},
               {"noext", "*.*", true},       {"a1.dat", "a?.dat", true},   {"a12.dat", "a?.dat", false},
               {"x.png", "*.bmp", false},    {"abcabd", "*abd", true}};
  for (const Case& c : cases) EXPECT_EQ(MatchesMask(c.Name, c.Mask), c.Match) << c.Name << " " << c.Mask;
}

TEST_F(DialogsTest, OpenDialogFiltersNavigatesAndInsistsOnAnExistingFile) {
  TOpenDialog dialog(nullptr);
  dialog.SetFilter("Data File(*.dat)|*.dat|All files|*.*");
  dialog.SetInitialDir(Dir.string());
  dialog.SetOptions(TOpenOptions{ofHideReadOnly, ofFileMustExist, ofPathMustExist});
  dialog.SetTitle("Open data");
  Drive = [&](TFileDialogForm* F) {
    EXPECT_EQ(F->Caption(), "Open data");
    EXPECT_EQ(Lines(F->FileList()->Items()), (std::vector<std::string>{"a.dat", "b.DAT"}));
    EXPECT_EQ(Lines(F->FolderList()->Items()), (std::vector<std::string>{"..", "sub"}));
    F->SetFilterIndex(2);
    EXPECT_EQ(Lines(F->FileList()->Items()), (std::vector<std::string>{"a.dat", "b.DAT", "c.txt"}));
    Enter(F, "*.txt");  // a typed mask filters
    EXPECT_EQ(Lines(F->FileList()->Items()), (std::vector<std::string>{"c.txt"}));
    Enter(F, "sub");  // a folder name opens the folder
    EXPECT_EQ(fs::path(F->Folder()).filename(), "sub");
    EXPECT_TRUE(F->FileList()->Items()->Count() == 0);
    F->ChangeFolder("..");
    Enter(F, "missing.dat");
    EXPECT_EQ(F->ModalResult(), mrNone);  // refused with a message
    EXPECT_EQ(Questions.size(), 1u);
    Enter(F, "b.DAT");
  };
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(fs::path(dialog.FileName()), Dir / "b.DAT");
  EXPECT_EQ(dialog.FilterIndex(), 2);

  // Cancelled: the file name stays as it was.
  Drive = [](TFileDialogForm* F) { F->SetModalResult(mrCancel); };
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(fs::path(dialog.FileName()), Dir / "b.DAT");
}

TEST_F(DialogsTest, DefaultExtensionIsAddedWhateverWayItIsWritten) {
  for (const char* ext : {"dat", ".dat", "*.dat"}) {
    SCOPED_TRACE(ext);
    TSaveDialog dialog(nullptr);
    dialog.SetFilter("Data File(*.dat)|*.dat");
    dialog.SetDefaultExt(ext);
    dialog.SetInitialDir(Dir.string());
    Drive = [&](TFileDialogForm* F) { Enter(F, "radio"); };
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(fs::path(dialog.FileName()), Dir / "radio.dat");
  }
}

TEST_F(DialogsTest, SaveDialogAsksBeforeReplacingAFile) {
  TSaveDialog dialog(nullptr);
  dialog.SetFilter("Data File(*.dat)|*.dat");
  dialog.SetDefaultExt("dat");
  dialog.SetInitialDir(Dir.string());
  dialog.SetOptions(TOpenOptions{ofOverwritePrompt, ofHideReadOnly});
  Answers = {mrNo, mrYes};
  Drive = [&](TFileDialogForm* F) {
    EXPECT_EQ(F->Caption(), "Save As");
    Enter(F, "a");  // becomes a.dat, which exists: "No" keeps the dialog up
    EXPECT_EQ(F->ModalResult(), mrNone);
    EXPECT_EQ(Questions.size(), 1u);
    Enter(F, "a");  // "Yes" replaces
  };
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(Questions.size(), 2u);
  EXPECT_EQ(fs::path(dialog.FileName()), Dir / "a.dat");

  // A new name needs no question; the start folder is the one of FileName.
  Questions.clear();
  Drive = [&](TFileDialogForm* F) {
    EXPECT_EQ(F->FileNameEdit()->GetText(), "a.dat");
    Enter(F, "new");
  };
  ASSERT_TRUE(dialog.Execute());
  EXPECT_TRUE(Questions.empty());
  EXPECT_EQ(fs::path(dialog.FileName()), Dir / "new.dat");
}

// A person at the keyboard, with no hook: the dialog runs its own modal
// loop and takes the keys waiting in the input queue. They go to the name
// field, whose text is selected, so a typed name replaces it (in the list
// of folders it went nowhere, after the text it made "old.datnew"); a full
// path given as the file name opens its folder; a dialog without a folder of its own opens where the last file was chosen.
TEST_F(DialogsTest, KeysTypedAtOnceNameTheFileInTheRightFolder) {
  KeysOnly();
  // Shows the dialog with a name typed and Return pressed; the chosen path,
  // empty when none was.
  auto typeInto = [](TOpenDialog& dialog, const std::string& typed) -> std::string {
    win::InjectText(typed);
    win::InjectKeyPress(win::VK_RETURN);
    return dialog.Execute() ? dialog.FileName() : "";
  };
  const fs::path sub = Dir / "sub";
  std::ofstream(sub / "old.dat") << "x";
  TSaveDialog save(nullptr);
  save.SetFilter("Data File(*.dat)|*.dat");
  save.SetDefaultExt("dat");
  save.SetFileName((sub / "old.dat").string());
  EXPECT_EQ(fs::path(typeInto(save, "new")), sub / "new.dat");
  // Once more: the chosen full path is the name now; typing replaces its name.
  EXPECT_EQ(fs::path(typeInto(save, "third")), sub / "third.dat");

  // Without a name or folder of its own: the folder of the last choice,
  // not the program's current folder.
  TOpenDialog open(nullptr);
  open.SetFilter("Data File(*.dat)|*.dat");
  open.SetOptions(TOpenOptions{ofFileMustExist});
  EXPECT_EQ(fs::path(typeInto(open, "old.dat")), sub / "old.dat");
  // A folder of its own wins.
  open.SetFileName("");
  open.SetInitialDir(Dir.string());
  EXPECT_EQ(fs::path(typeInto(open, "a.dat")), Dir / "a.dat");
  EXPECT_LT(Net.Idles, 400);
}

// A person at the keyboard, with no hook: a save dialog asks before it
// replaces a file, without being told to in its options, and Return answers
// No (the dialog stays, Escape leaves it); Alt+Y replaces.
TEST_F(DialogsTest, ReplacingAFileIsAskedFirstAndReturnKeepsIt) {
  KeysOnly();
  TSaveDialog save(nullptr);
  save.SetFilter("Data File(*.dat)|*.dat");
  save.SetDefaultExt("dat");
  save.SetInitialDir(Dir.string());
  ASSERT_FALSE(save.Options().Contains(ofOverwritePrompt));
  win::InjectText("a");
  win::InjectKeyPress(win::VK_RETURN);  // a.dat exists: the question comes
  win::InjectKeyPress(win::VK_RETURN);  // its default: No
  win::InjectKeyPress(win::VK_ESCAPE);  // back in the dialog, which Escape leaves
  EXPECT_FALSE(save.Execute());
  win::InjectText("a");
  win::InjectKeyPress(win::VK_RETURN);
  win::InjectKeyPress('Y', false, false, true);
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(fs::path(save.FileName()), Dir / "a.dat");
  EXPECT_LT(Net.Idles, 400);
}

// A file whose name begins or ends with a blank, chosen from the list by a
// double click, opens under its own name; a name typed with a blank at
// either end is taken as typed (the name field was trimmed: another file
// was looked for, and a save went to another name).
TEST_F(DialogsTest, NamesWithBlanksAtTheirEndsAreTakenAsTheyStand) {
  // A person at the mouse: once the dialog shows the entry, a double click on it.
  struct Picker {
    std::string Entry;
    int Idles = 0;
    bool Clicked = false;
    void Idle(TObject*, bool& Done) {
      Done = false;
      if (++Idles > 400) Application->Terminate();
      auto* form = dynamic_cast<TFileDialogForm*>(Screen->ActiveForm());
      if (Clicked || !form) return;
      const Integer i = form->FileList()->Items()->IndexOf(Entry);
      if (i < 0) return;
      const TRect r = form->FileList()->ItemRect(i);
      const TPoint p = form->FileList()->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
      win::InjectDoubleClick({p.X, p.Y});
      Clicked = true;
    }
  };
  SetDialogHook(nullptr);
  for (const char* name : {" lead.dat", "trail.dat "}) {
    std::ofstream(Dir / name) << "x";
    TOpenDialog open(nullptr);
    open.SetFilter("All files|*.*");
    open.SetInitialDir(Dir.string());
    open.SetOptions(TOpenOptions{ofFileMustExist});
    Picker picker{name};
    Application->OnIdle = TIdleEvent(&picker, &Picker::Idle);
    ASSERT_TRUE(open.Execute()) << "'" << name << "'";
    EXPECT_EQ(fs::path(open.FileName()), Dir / name);
    EXPECT_LT(picker.Idles, 400);
  }
  KeysOnly();
  for (const char* typed : {" new", "new.dat "}) {
    TSaveDialog save(nullptr);
    save.SetFilter("Data File(*.dat)|*.dat");
    save.SetDefaultExt("dat");
    save.SetInitialDir(Dir.string());
    win::InjectText(typed);
    win::InjectKeyPress(win::VK_RETURN);
    ASSERT_TRUE(save.Execute()) << "'" << typed << "'";
    EXPECT_EQ(fs::path(save.FileName()), Dir / (std::string(typed) == " new" ? " new.dat" : "new.dat "));
  }
  EXPECT_LT(Net.Idles, 400);
}

// A person at the mouse double-clicks the file list where it holds no file:
// below its last entry (one chosen by a click first), or in a list that
// lists nothing. The dialog stays with nothing chosen, and Escape leaves
// it: the double click chose the name in the field, and a save dialog
// saved under the name it proposed, in a folder nobody chose.
TEST_F(DialogsTest, ADoubleClickBesideTheFilesChoosesNothing) {
  struct Clicker {
    bool SelectFirst = false;
    int Idles = 0;
    bool Done = false;
    void Idle(TObject*, bool& DoneIdle) {
      DoneIdle = false;
      if (++Idles > 400) Application->Terminate();
      auto* form = dynamic_cast<TFileDialogForm*>(Screen->ActiveForm());
      if (Done || !form) return;
      TListBox* list = form->FileList();
      if (SelectFirst) {
        const TRect first = list->ItemRect(0);
        const TPoint p = list->ClientToScreen({(first.Left + first.Right) / 2, (first.Top + first.Bottom) / 2});
        win::InjectClick({p.X, p.Y});
      }
      const TPoint below = list->ClientToScreen({list->ClientWidth() / 2, list->ClientHeight() - 4});
      win::InjectDoubleClick({below.X, below.Y});
      win::InjectKeyPress(win::VK_ESCAPE);
      Done = true;
    }
  };
  SetDialogHook(nullptr);
  struct Case {
    const char* Filter;
    bool SelectFirst;
  } cases[] = {{"PDF documents (*.pdf)|*.pdf", false}, {"Data File(*.dat)|*.dat", true}};
  for (const Case& c : cases) {
    TSaveDialog save(nullptr);
    save.SetFilter(c.Filter);
    save.SetInitialDir(Dir.string());
    save.SetFileName("Document.pdf");
    Clicker clicker{c.SelectFirst};
    Application->OnIdle = TIdleEvent(&clicker, &Clicker::Idle);
    EXPECT_FALSE(save.Execute()) << c.Filter << ": chose " << save.FileName();
    EXPECT_TRUE(clicker.Done) << c.Filter;
    EXPECT_LT(clicker.Idles, 400) << c.Filter;
  }
  EXPECT_FALSE(fs::exists(Dir / "Document.pdf"));
}

TEST_F(DialogsTest, SmallDialogsTakeTheirAnswers) {
  TColorDialog color(nullptr);
  color.SetColor(clBlue);
  TFontDialog font(nullptr);
  TPrintDialog print(nullptr);
  TPrinterSetupDialog setup(nullptr);
  SetDialogHook([](TForm* Form) -> TModalResult {
    if (auto* swatch = dynamic_cast<TPanel*>(Form->FindComponent("Color9"))) swatch->OnClick(swatch);
    if (auto* e = dynamic_cast<TEdit*>(Form->FindComponent("FontName"))) e->SetText("Liberation Sans");
    if (auto* e = dynamic_cast<TEdit*>(Form->FindComponent("FontSize"))) e->SetText("12");
    if (auto* e = dynamic_cast<TEdit*>(Form->FindComponent("Copies"))) e->SetText("3");
    if (auto* e = dynamic_cast<TEdit*>(Form->FindComponent("FromPage"))) e->SetText("5");
    if (auto* e = dynamic_cast<TEdit*>(Form->FindComponent("ToPage"))) e->SetText("2");
    return mrOk;
  });
  ASSERT_TRUE(color.Execute());
  EXPECT_EQ(color.Color(), clRed);
  ASSERT_TRUE(font.Execute());
  EXPECT_EQ(font.Font()->GetName(), "Liberation Sans");
  EXPECT_EQ(font.Font()->GetSize(), 12);
  ASSERT_TRUE(print.Execute());
  EXPECT_EQ(print.Copies(), 3);
  EXPECT_EQ(print.FromPage(), 2);  // a reversed range is put in order
  EXPECT_EQ(print.ToPage(), 5);
  EXPECT_TRUE(setup.Execute());

  SetDialogHook([](TForm*) -> TModalResult { return mrCancel; });
  color.SetColor(clBlue);
  EXPECT_FALSE(color.Execute());
  EXPECT_EQ(color.Color(), clBlue);
  EXPECT_FALSE(print.Execute());
  EXPECT_EQ(print.Copies(), 3);
}

}  // namespace

namespace {

TEST(PictureDialogFilters, FiltersAndExtensionsFollowTheGraphicClass) {
  EXPECT_EQ(GraphicFilter(TJPEGImage::StaticClass()),
            "All (*.jpg;*.jpeg)|*.jpg;*.jpeg|JPEG Image File (*.jpg;*.jpeg)|*.jpg;*.jpeg");
  const std::string all = GraphicFilter(TGraphic::StaticClass());
  for (const char* mask : {"*.bmp", "*.ico", "*.emf", "*.jpg", "*.png"})
    EXPECT_NE(all.find(mask), std::string::npos) << mask;
  EXPECT_EQ(ParseFileFilter(all).size(), 6u);
  EXPECT_EQ(GraphicFilter(TFont::StaticClass()), "");
  EXPECT_EQ(GraphicFilter(nullptr), "");
  EXPECT_EQ(GraphicExtension(TBitmap::StaticClass()), "bmp");
  EXPECT_EQ(GraphicExtension(TJPEGImage::StaticClass()), "jpg");
  EXPECT_EQ(GraphicExtension(TFont::StaticClass()), "");
  // Every extension offered is one a picture loads by.
  for (const char* ext : {"bmp", "ico", "emf", "jpg", "jpeg", "png"})
    EXPECT_NE(TPicture::GraphicClassForExtension(ext), nullptr) << ext;
}

TEST_F(DialogsTest, PictureDialogsOfferEveryPictureKind) {
  TOpenPictureDialog open(nullptr);
  TSavePictureDialog save(nullptr);
  EXPECT_EQ(open.Filter(), GraphicFilter(TGraphic::StaticClass()));
  EXPECT_TRUE(save.IsSaveDialog());
  save.SetInitialDir(Dir.string());
  save.SetDefaultExt(GraphicExtension(TBitmap::StaticClass()));
  Drive = [&](TFileDialogForm* F) { Enter(F, "picture"); };
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(fs::path(save.FileName()), Dir / "picture.bmp");
}

}  // namespace
