#include "app/MainFrm.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AllClass.h"
#include "app/ChInfo.h"
#include "app/MeMode.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Display.h"
#include "platform/win/GdiSurface.h"
#include "platform/win/SysColors.h"
#include "platform/win/SysParams.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Shell.h"
#include "platform/win/Windows.h"
#include "suite/editors/cxComboBox.h"
#include "suite/editors/cxTreeView.h"
#include "platform/rtl/DateUtils.h"
#include "tests/app/MainFrmFixture.h"
#include "tests/support/WindowSizeLog.h"

namespace fs = std::filesystem;

namespace {

TEST_F(MainFrmTest, FirstShowingGivesTitleStatusBarTreeAndAFreshImage) {
  TfMainFrm& frame = Shown();
  EXPECT_EQ(frame.Caption(), "N41/N42");
  EXPECT_EQ(frame.FormStyle(), fsMDIForm);
  EXPECT_EQ(frame.WindowState(), wsMaximized);
  const std::vector<Integer> widths{50, 80, 120, 120, 120, 120, 100};
  ASSERT_EQ(frame.MainBar->Panels()->Count(), 7);
  for (Integer i = 0; i < 7; ++i) EXPECT_EQ(frame.MainBar->Panels()->Items(i)->Width(), widths[i]) << i;
  EXPECT_EQ(Panel(0), "");
  EXPECT_EQ(Panel(1), FormatDateTime("yyyy/mm/dd", Now()));
  EXPECT_EQ(Panel(1).size(), 10u);
  EXPECT_EQ(Panel(2), FormatDateTime("hh:nn:ss", Now()));
  EXPECT_EQ(Panel(3), "Port: COM1");
  EXPECT_EQ(Panel(4), "N41(UHF)");
  EXPECT_EQ(Panel(5), "450 - 470MHz");
  EXPECT_EQ(Panel(6), "");

  ASSERT_NE(Root(), nullptr);
  EXPECT_EQ(Root()->Text(), "N41/N42");
  EXPECT_EQ(Root()->StateIndex(), -1);
  const std::vector<std::string> texts{"Radio Information", "Channel Information", "Key Function", "Vox Function",
                                       "Optional Function", "Scan", "DTMF"};
  const std::vector<Integer> states{15, 10, 12, 13, 14, 19, 17};
  ASSERT_EQ(Root()->Count(), 7);
  for (Integer i = 0; i < 7; ++i) {
    EXPECT_EQ(Root()->Item(i)->Text(), texts[i]);
    EXPECT_EQ(Root()->Item(i)->StateIndex(), states[i]);
    EXPECT_EQ(Root()->Item(i)->ImageIndex(), 10);
    EXPECT_EQ(Root()->Item(i)->SelectedIndex(), 11);
  }
  ASSERT_EQ(Root()->Item(1)->Count(), 16);
  for (Integer n = 1; n <= 16; ++n) {
    EXPECT_EQ(ChannelNode(n)->Text(), "No. -  " + IntToStr(n));
    EXPECT_EQ(ChannelNode(n)->StateIndex(), 11);
  }
  EXPECT_TRUE(Root()->Expanded());
  EXPECT_TRUE(Root()->Item(1)->Expanded());
  EXPECT_EQ(frame.cxTree->SelectedNode(), Root());
  EXPECT_FALSE(ALL->Dirty);
  EXPECT_EQ(frame.FileName, "");
  const TMemoryImage shown = ALL->MemoryImage;
  InitMemoryImage();
  EXPECT_EQ(shown, ALL->MemoryImage);
  EXPECT_FALSE(frame.nTest->Visible());
  EXPECT_FALSE(frame.cbCom->Visible());
  EXPECT_EQ(frame.cbCom->Tag, -2);
  EXPECT_FALSE(frame.ImBack->Picture()->Bitmap()->Empty());
  EXPECT_EQ(frame.Image->Count(), 16);
  EXPECT_EQ(Application->Icon()->Empty(), false);
}

// The main window is made at its maximised size, so its bars, tree and
// client are laid out once, at the size they show with: no window of theirs
// is ever given another size on the way. Restored, it takes the form file's
// size.
TEST_F(MainFrmTest, TheMainWindowIsLaidOutOnceAtItsMaximisedSize) {
  TfMainFrm& frame = *fMainFrm;
  WindowSizeLog frameSizes(frame), barSizes(*frame.pBar), treeSizes(*frame.pTree), statusSizes(*frame.MainBar);
  Shown();
  EXPECT_TRUE(win::IsZoomed(frame.Handle()));
  win::RECT window, client;
  win::GetWindowRect(frame.Handle(), &window);
  win::GetClientRect(frame.Handle(), &client);
  EXPECT_LE(window.left, 0);
  EXPECT_LE(window.top, 0);
  EXPECT_GE(window.right, win::GetSystemMetrics(win::SM_CXSCREEN));
  EXPECT_GE(window.bottom, win::GetSystemMetrics(win::SM_CYSCREEN));
  ASSERT_FALSE(frameSizes.Sizes.empty());
  const WindowSizeLog::Entry final{win::SIZE_MAXIMIZED, client.right, client.bottom};
  for (const WindowSizeLog::Entry& e : frameSizes.Sizes) EXPECT_EQ(e, final);
  for (const WindowSizeLog* bar : {&barSizes, &statusSizes}) {
    EXPECT_LE(bar->Sizes.size(), 1u);
    for (const WindowSizeLog::Entry& e : bar->Sizes) EXPECT_EQ(e.Width, client.right);
  }
  EXPECT_LE(treeSizes.Sizes.size(), 1u);
  EXPECT_EQ(frame.pTree->Top() + frame.pTree->Height(), frame.MainBar->Top());

  frame.SetWindowState(wsNormal);
  Pump();
  EXPECT_EQ(frame.ClientWidth(), 800);
  EXPECT_EQ(frame.ClientHeight(), 560);
  EXPECT_EQ(frame.MainBar->Width(), 800);
}

// COM1 is ttyUSB0, COM2 (ttyUSB1) is held by a live process and not
// offered, COM3 is ttyUSB2.
struct TPortCase {
  const char* Stored;
  bool Devices;
  const char* Shown;
};
class StoredPortTest : public MainFrmTest, public ::testing::WithParamInterface<TPortCase> {};

TEST_P(StoredPortTest, FollowsThePortsPresent) {
  const TPortCase& c = GetParam();
  if (c.Devices) {
    SerialDevices.Add("ttyUSB0");
    SerialDevices.Add("ttyUSB1");
    SerialDevices.Add("ttyUSB2");
    SerialDevices.WriteLockFile("ttyUSB1", getpid());
  }
  ALL->PortName = c.Stored;
  Shown();
  EXPECT_EQ(ALL->PortName, c.Shown);
  EXPECT_EQ(Panel(3), std::string("Port: ") + c.Shown);
  EXPECT_EQ(fMainFrm->cbCom->ComboProperties()->Items()->CommaText(), c.Devices ? "COM1,COM3" : "");
}

INSTANTIATE_TEST_SUITE_P(MainFrm, StoredPortTest,
                         ::testing::Values(TPortCase{"COM7", true, "COM1"}, TPortCase{"COM7", false, "COM7"},
                                           TPortCase{"com3", true, "COM3"}, TPortCase{"Com1", true, "COM1"}));

TEST_F(MainFrmTest, ALanguageAboveTheFirstTranslatesMenuToolBarAndTree) {
  ChooseLanguage(1, "Chinese");
  TfMainFrm& frame = Shown();
  EXPECT_EQ(Entry("mFile")->Caption(), "文件(&F)");
  EXPECT_EQ(Entry("nRead")->Caption(), "从对讲机读取(&R)");
  EXPECT_EQ(Button("tbRead")->GetHint(), "读取");
  EXPECT_EQ(Root()->Item(0)->Text(), "对讲机信息");
  EXPECT_EQ(Root()->Item(5)->Text(), "扫描");
  EXPECT_EQ(ChannelNode(3)->Text(), "信道： 3");
  EXPECT_EQ(Panel(3), "端口：COM1");
  EXPECT_EQ(frame.Caption(), "N41/N42");
  EXPECT_EQ(frame.TreeHide->Caption(), "X");
}

// A language file that exists but cannot be read (here a folder of its
// name, which no permission lets read) counts as missing: the first showing
// completes as without the file, and the error box names the file once,
// also when other windows are translated from it later.
TEST_F(MainFrmTest, AnUnreadableLanguageFileLeavesTheWindowCompleteAndIsToldOnce) {
  fs::remove(ProgramPath("Chinese.Ini"));
  fs::create_directory(ProgramPath("Chinese.Ini"));
  ChooseLanguage(1, "Chinese");
  AnswerNextBox(win::IDOK);
  TfMainFrm& frame = Shown();
  EXPECT_EQ(frame.Caption(), "N41/N42");
  EXPECT_EQ(Entry("mFile")->Caption(), "&File");
  EXPECT_EQ(Panel(3), "Port: COM1");
  EXPECT_EQ(Panel(4), "N41(UHF)");
  ASSERT_NE(Root(), nullptr);
  EXPECT_EQ(Root()->Item(1)->Count(), 16);
  EXPECT_TRUE(Root()->Expanded());
  EXPECT_NE(fChInfo, nullptr);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_NE(Boxes[0].Text.find("\"" + ProgramPath("Chinese.Ini") + "\""), std::string::npos) << Boxes[0].Text;
  frame.RunTaggedCommand(13);
  Pump();
  EXPECT_NE(fVoxFun, nullptr);
  EXPECT_EQ(Boxes.size(), 1u);
}

TEST_F(MainFrmTest, TheFirstLanguageKeepsTheBuiltInTextsAndTheTreeFollowsTheHints) {
  // Hints changed in the form itself show in the tree at the next rebuild.
  TfMainFrm& frame = Shown();
  EXPECT_EQ(Entry("mFile")->Caption(), "&File");
  EXPECT_EQ(Button("tbRead")->GetHint(), "Read");
  Entry("nScan")->SetHint("Scanning");
  frame.RebuildTree();
  EXPECT_EQ(Root()->Item(5)->Text(), "Scanning");
}

TEST_F(MainFrmTest, MenuAndToolBarCarryTheCommandTags) {
  Shown();
  struct Row {
    const char* Name;
    Integer Tag;
    const char* Caption;
    TShortCut Key;
  };
  const Row rows[] = {
      {"nNew", 1, "&New", 16462},         {"nSave", 3, "&Save", 16467},      {"nSaveAs", 4, "Save &As", 16449},
      {"nExit", 7, "&Exit", 16472},       {"nScan", 19, "&Scan Information", 0},
      {"nRead", 20, "&Read From Radio", 16466}, {"nCloseAll", 54, "Close All &Windows", 0},
      {"nAbout", 61, "About...", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TMenuItem* item = Entry(r.Name);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Tag, r.Tag);
    EXPECT_EQ(item->Caption(), r.Caption);
    EXPECT_EQ(item->GetShortCut(), r.Key);
  }
  EXPECT_FALSE(Entry("mWindow")->Visible());
  EXPECT_FALSE(Entry("nPassWord")->Visible());
  EXPECT_TRUE(Entry("nCool")->Checked());
  const char* order[] = {"tbNew", "tbOpen", "tbSave", "ToolButton1", "ToolButton3", "ToolButton4", "tbPrint",
                         "ToolButton5", "tbCom", "ToolButton6", "tbRead", "ToolButton7", "tbWrite", "ToolButton8",
                         "tbHelp"};
  TToolBar* bar = fMainFrm->tbar;
  ASSERT_EQ(bar->ButtonCount(), 15);
  for (Integer i = 0; i < 15; ++i) EXPECT_EQ(bar->Buttons(i)->Name(), order[i]);
  EXPECT_EQ(Button("tbCom")->Tag, 31);
  EXPECT_EQ(Button("tbCom")->ImageIndex(), 15);
  EXPECT_FALSE(Button("ToolButton3")->Visible());
}

TEST_F(MainFrmTest, TheDispatcherRunsTheTagsItHoldsAndNothingElse) {
  TfMainFrm& frame = Shown();
  new TStandIn(&fKeyFun, &Log, "key");
  const TMemoryImage image = ALL->MemoryImage;
  for (Integer tag : {0, 7, 22, 40, 41, 42, 99, -1}) {
    SCOPED_TRACE(tag);
    frame.RunTaggedCommand(tag);
    Pump();
    EXPECT_TRUE(Boxes.empty());
    EXPECT_TRUE(frame.Visible());
    EXPECT_TRUE(frame.pTree->Visible());
    EXPECT_TRUE(frame.pBar->Visible());
    EXPECT_TRUE(frame.MainBar->Visible());
    EXPECT_EQ(frame.MDIChildCount(), 2);  // the channel table and the stand-in
  }
  EXPECT_EQ(ALL->MemoryImage, image);
  EXPECT_TRUE(Log.empty());

  // Save (3) through the menu entry and the tool button writes once each.
  frame.FileName = Program / "radio.dat";
  ALL->Dirty = true;
  Entry("nSave")->Click();
  EXPECT_TRUE(fs::exists(frame.FileName));
  EXPECT_FALSE(ALL->Dirty);
  fs::remove(frame.FileName);
  Button("tbSave")->Click();
  EXPECT_TRUE(fs::exists(frame.FileName));

  // Close All Windows (54) closes from the last to the first.
  new TStandIn(&fVoxFun, &Log, "vox");
  new TStandIn(&fDtmf, &Log, "dtmf");
  frame.RunTaggedCommand(54);
  Pump();
  EXPECT_EQ(frame.MDIChildCount(), 0);
  EXPECT_EQ(Log, (std::vector<std::string>{"key gone", "vox gone", "dtmf gone"}));
  EXPECT_EQ(fKeyFun, nullptr);
}

TEST_F(MainFrmTest, WindowMenuTagsCascadeTileAndArrange) {
  TfMainFrm& frame = Shown();
  auto* a = new TStandIn(nullptr, &Log, "a");
  auto* b = new TStandIn(nullptr, &Log, "b");
  frame.RunTaggedCommand(50);
  EXPECT_NE(a->Left(), b->Left());  // cascaded: one below and beside the other
  EXPECT_NE(a->Top(), b->Top());
  frame.RunTaggedCommand(51);
  EXPECT_EQ(frame.TileMode, tbHorizontal);
  EXPECT_EQ(a->Left(), b->Left());  // one above the other
  frame.RunTaggedCommand(52);
  EXPECT_EQ(frame.TileMode, tbVertical);
  EXPECT_EQ(a->Top(), b->Top());  // side by side
  a->SetWindowState(wsMinimized);
  b->SetWindowState(wsMinimized);
  a->SetBounds(300, 10, a->Width(), a->Height());
  frame.RunTaggedCommand(53);
  EXPECT_EQ(a->Top(), b->Top());  // in a row along the bottom
}

TEST_F(MainFrmTest, TreeClicksAndDoubleClicksFollowTheSelectedNode) {
  TfMainFrm& frame = Shown();
  new TStandIn(&fBInfoEdit, &Log, "editor");
  // A click on a node that is not the selected one only selects it.
  win::InjectClick(NodePoint(ChannelNode(5)));
  Pump();
  EXPECT_EQ(frame.cxTree->SelectedNode(), ChannelNode(5));
  EXPECT_EQ(ALL->CurrentChannel, 5);  // mouse-down selected it; the click saw it selected
  Log.clear();
  ALL->CurrentChannel = 1;
  win::InjectClick(NodePoint(ChannelNode(5)));
  Pump();
  EXPECT_EQ(ALL->CurrentChannel, 5);
  EXPECT_EQ(Log, std::vector<std::string>{"editor load"});

  // A function node is no channel: the current channel stays.
  win::InjectClick(NodePoint(Root()->Item(2)));
  win::InjectClick(NodePoint(Root()->Item(2)));
  Pump();
  EXPECT_EQ(ALL->CurrentChannel, 5);

  // A double click on the root does nothing; on a channel node it sets the
  // channel and reloads the editor.
  Log.clear();
  frame.cxTree->SetSelectedNode(Root());
  win::InjectDoubleClick(NodePoint(Root()));
  Pump();
  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(ALL->CurrentChannel, 5);
  frame.cxTree->SetSelectedNode(ChannelNode(9));
  win::InjectDoubleClick(NodePoint(ChannelNode(9)));
  Pump();
  EXPECT_EQ(ALL->CurrentChannel, 9);
  ASSERT_FALSE(Log.empty());
  EXPECT_EQ(Log.back(), "editor load");
}

TEST_F(MainFrmTest, RefreshViewsAndCloseAllChildrenWhateverTheOrder) {
  TfMainFrm& frame = Shown();
  ALL->CurrentChannel = 4;
  delete fChInfo;  // the program's own table makes way for the stand-in
  new TStandIn(&fChInfo, &Log, "table");
  new TStandIn(&fBInfoEdit, &Log, "editor");
  frame.RefreshViews(0);
  frame.RefreshViews(2);
  frame.SelectChannelNode(2);
  EXPECT_EQ(frame.cxTree->SelectedNode(), ChannelNode(4));
  frame.SelectChannelNode(0);
  EXPECT_EQ(Log, (std::vector<std::string>{"table row 5", "editor load", "editor load"}));

  // Children opened in several orders, the active one anywhere: all close,
  // the channel table at once.
  const std::vector<std::vector<int>> orders{{0, 1, 2}, {2, 1, 0}, {1, 0, 2}};
  for (const auto& order : orders) {
    while (frame.MDIChildCount() > 0) delete frame.MDIChildren(0);
    Pump();
    Log.clear();
    TForm** refs[] = {&fChInfo, &fKeyFun, &fScanFun};
    const char* tags[] = {"table", "key", "scan"};
    for (int i : order) new TStandIn(refs[i], &Log, tags[i]);
    frame.CloseAllChildren();
    EXPECT_EQ(fChInfo, nullptr);
    ASSERT_FALSE(Log.empty());
    EXPECT_EQ(Log.front(), "table gone");
    Pump();
    EXPECT_EQ(frame.MDIChildCount(), 0);
    EXPECT_EQ(Log.size(), 3u);
  }
  new TStandIn(&fChInfo, &Log, "table");
  frame.RefreshViews(1);
  Pump();
  EXPECT_NE(dynamic_cast<TfChInfo*>(fChInfo), nullptr);  // a new channel table of the program's own
  EXPECT_EQ(frame.MDIChildCount(), 1);
}

TEST_F(MainFrmTest, ViewTogglesFlipCheckMarksAndVisibility) {
  TfMainFrm& frame = Shown();
  Entry("nCool")->Click();
  EXPECT_FALSE(Entry("nCool")->Checked());
  EXPECT_FALSE(frame.pBar->Visible());
  Entry("nCool")->Click();
  EXPECT_TRUE(Entry("nCool")->Checked());
  EXPECT_TRUE(frame.pBar->Visible());
  Entry("nBar")->Click();
  EXPECT_FALSE(Entry("nBar")->Checked());
  EXPECT_FALSE(frame.MainBar->Visible());
  Entry("T4")->Click();
  EXPECT_FALSE(frame.pTree->Visible());
  EXPECT_FALSE(Entry("T4")->Checked());
  Entry("T4")->Click();
  EXPECT_TRUE(frame.pTree->Visible());
  const TPoint hide = frame.TreeHide->ClientToScreen({8, 8});
  win::InjectClick({hide.X, hide.Y});
  Pump();
  EXPECT_FALSE(frame.pTree->Visible());
}

TEST_F(MainFrmTest, TheClockPanelFollowsTheClockEachSecondAndTheCaptionTheFile) {
  TfMainFrm& frame = Shown();
  const std::string before = Panel(2);
  for (int second = 1; second <= 3; ++second) {
    Clock().Advance(1000);
    Pump();
    EXPECT_EQ(Panel(2), FormatDateTime("hh:nn:ss", Now())) << second;
  }
  EXPECT_NE(Panel(2), before);
  frame.FileName = "/tmp/radio.dat";
  frame.UpdateStatusBar();
  EXPECT_EQ(frame.Caption(), "N41/N42 [/tmp/radio.dat]");
  frame.FileName.clear();
  frame.UpdateStatusBar();
  EXPECT_EQ(frame.Caption(), "N41/N42");
}

// The channel table's grid shows no scroll bar where everything fits: the
// table made at start-up, while the main window was still hidden, as the
// table File > New makes again once it shows.
TEST_F(MainFrmTest, TheChannelTableFitsWithoutScrollBarsFromTheStart) {
  TfMainFrm& frame = Shown();
  auto bars = [] {
    auto* grid = fChInfo ? dynamic_cast<TWinControl*>(fChInfo->FindComponent("gvData")) : nullptr;
    if (!grid || !grid->HandleAllocated()) return std::string("no table");
    const auto style = win::GetWindowLong(grid->Handle(), win::GWL_STYLE);
    return std::string(style & win::WS_HSCROLL ? "horizontal " : "") + (style & win::WS_VSCROLL ? "vertical" : "");
  };
  EXPECT_EQ(bars(), "") << "at start-up";
  frame.RunTaggedCommand(1);
  Pump();
  EXPECT_EQ(bars(), "") << "after New";
}

TEST_F(MainFrmTest, SaveWritesToTheFileOrAsksForOne) {
  TfMainFrm& frame = Shown();
  // Without a name: cancelled, nothing written and nothing changed.
  ALL->Dirty = true;
  CancelNextFileDialog();
  EXPECT_FALSE(frame.SaveFile());
  EXPECT_EQ(frame.FileName, "");
  EXPECT_TRUE(ALL->Dirty);
  EXPECT_EQ(frame.Caption(), "N41/N42");
  // A typed "radio" becomes radio.dat in the dialog's folder.
  AnswerNextFileDialog(Program / "radio");
  EXPECT_TRUE(frame.SaveFile());
  EXPECT_EQ(frame.FileName, Program / "radio.dat");
  EXPECT_TRUE(fs::exists(Program / "radio.dat"));
  EXPECT_FALSE(ALL->Dirty);
  EXPECT_EQ(frame.Caption(), "N41/N42 [" + frame.FileName + "]");
  // With a name: no dialog.
  fs::remove(frame.FileName);
  EXPECT_TRUE(frame.SaveFile());
  EXPECT_TRUE(fs::exists(frame.FileName));
  EXPECT_EQ(fs::file_size(frame.FileName), 464u);
}

TEST_F(MainFrmTest, ReadDatFileLoadsAGoodFileAndRefusesTheOthers) {
  TfMainFrm& frame = Shown();
  const std::string good = Program / "good.dat";
  frame.FileName = good;
  frame.WriteDatFile();
  const TMemoryImage saved = ALL->MemoryImage;
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ALL->AtRadio(0x120) ^= 1;
  ALL->Dirty = true;
  const TMemoryImage changed = ALL->MemoryImage;

  // A model the table does not know: the message, the name emptied, nothing loaded.
  std::string unknown = bytes;
  unknown.replace(1, 4, "Z99A");
  frame.FileName = Program.Write("unknown.dat", unknown);
  AnswerNextBox(win::IDOK, "Model Type Wrong.");
  frame.ReadDatFile();
  EXPECT_EQ(frame.FileName, "");
  EXPECT_EQ(ALL->MemoryImage, changed);
  EXPECT_TRUE(ALL->Dirty);

  // A short file and a missing one raise; the image is unchanged.
  for (const std::string& path : {Program.Write("short.dat", bytes.substr(0, 100)), Program / "missing.dat"}) {
    SCOPED_TRACE(path);
    frame.FileName = path;
    EXPECT_THROW(frame.ReadDatFile(), Exception);
    EXPECT_EQ(ALL->MemoryImage, changed);
    EXPECT_EQ(frame.FileName, path);
  }

  // A good file: the image, the tree, the status bar and the windows follow.
  new TStandIn(&fKeyFun, &Log, "key");
  delete fChInfo;
  new TStandIn(&fChInfo, &Log, "table");
  frame.FileName = good;
  frame.ReadDatFile();
  Pump();
  EXPECT_EQ(std::vector<Byte>(ALL->MemoryImage.begin() + 16, ALL->MemoryImage.end()),
            std::vector<Byte>(saved.begin() + 16, saved.end()));
  EXPECT_FALSE(ALL->Dirty);
  EXPECT_EQ(frame.MDIChildCount(), 1);  // a new channel table
  EXPECT_NE(dynamic_cast<TfChInfo*>(fChInfo), nullptr);
  EXPECT_EQ(Log, (std::vector<std::string>{"table gone", "key gone"}));
  EXPECT_EQ(Root()->Item(1)->Count(), 16);
  EXPECT_EQ(frame.Caption(), "N41/N42 [" + good + "]");
}

TEST_F(MainFrmTest, HelpOpensTheLanguagesFileOrShowsTheOpenHelpWindow) {
  TfMainFrm& frame = Shown();
  std::vector<std::vector<std::string>> started;
  win::SetShellLauncher([&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return true;
  });
  // No help file: nothing shown, nothing started.
  frame.RunTaggedCommand(60);
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(Boxes.empty());
  // The file of the current language is opened through the shell.
  const std::string file = ALL->AppPath + "VXN_" + ALL->LangName + ".chm";
  std::ofstream(file) << "help";
  Button("tbHelp")->Click();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].back(), file);
  // An open help window is shown instead.
  struct THelpWindow : TForm {
    using TForm::TForm;
    std::vector<std::pair<win::WPARAM, win::LPARAM>> Shows;
    void WndProc(TMessage& M) override {
      if (M.Msg == win::WM_SHOWWINDOW) Shows.emplace_back(M.WParam, M.LParam);
      TForm::WndProc(M);
    }
  } help(nullptr);
  help.SetCaption("VXN_Help");
  help.HandleNeeded();
  help.Shows.clear();
  frame.RunTaggedCommand(60);
  EXPECT_EQ(started.size(), 1u);
  EXPECT_EQ(help.Shows, (std::vector<std::pair<win::WPARAM, win::LPARAM>>{{0, 0}}));
  win::SetShellLauncher(nullptr);
}

TEST_F(MainFrmTest, ClosingAsksAndKeepsUnsavedEdits) {
  struct Case {
    const char* Name;
    bool Dirty;
    std::vector<int> Answers;  // to the questions, in order
    bool CancelSave;
    bool Closes;
  };
  const Case cases[] = {
      {"No to exit", false, {7}, false, false},
      {"Yes, clean", false, {6}, false, true},
      {"Yes, dirty, No", true, {6, 7}, false, true},
      {"Yes, dirty, Yes, dialog cancelled", true, {6, 6}, true, false},
      {"Yes, dirty, Yes, saved", true, {6, 6}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TfMainFrm& frame = Shown();
    ALL->Dirty = c.Dirty;
    frame.FileName.clear();
    for (size_t i = 0; i < c.Answers.size(); ++i)
      AnswerNextBox(c.Answers[i], i == 0 ? "Do you wish to exit program?" : "Do you wish to save the changes?");
    if (c.Answers.size() > 1 && c.Answers[1] == 6) {
      if (c.CancelSave)
        CancelNextFileDialog();
      else
        AnswerNextFileDialog(Program / "closing");
    }
    frame.Close();
    Pump();  // the close posts the end of the loop
    EXPECT_EQ(Application->Terminated(), c.Closes);
    EXPECT_EQ(Boxes.size(), c.Answers.size());
    for (const ShownBox& box : Boxes) EXPECT_EQ(box.Caption, "Confirmation");
    Boxes.clear();
    Application->ResetTerminated();
  }
}

TEST_F(MainFrmTest, FileExitAsksTheExitQuestion) {
  Shown();
  AnswerNextBox(win::IDNO, "Do you wish to exit program?");
  Entry("nExit")->Click();
  Pump();
  EXPECT_EQ(Boxes.size(), 1u);
  EXPECT_FALSE(Application->Terminated());
  AnswerNextBox(win::IDYES, "Do you wish to exit program?");
  Entry("nExit")->Click();
  Pump();
  EXPECT_TRUE(Application->Terminated());
}

TEST_F(MainFrmTest, ASaveThatRaisesKeepsTheProgramOpen) {
  TfMainFrm& frame = Shown();
  ALL->Dirty = true;
  frame.FileName = Program / "no-such-folder/radio.dat";
  AnswerNextBox(win::IDYES, "Do you wish to exit program?");
  AnswerNextBox(win::IDYES, "Do you wish to save the changes?");
  AnswerNextBox(win::IDOK);  // the exception box
  frame.Close();
  Pump();
  EXPECT_FALSE(Application->Terminated());
  EXPECT_TRUE(ALL->Dirty);
  ASSERT_EQ(Boxes.size(), 3u);
  EXPECT_EQ(Boxes[2].Caption, "VXN-N41/N42");
}

TEST_F(MainFrmTest, ClosingWritesTheSettingsAndAFailedWriteStillCloses) {
  TfMainFrm& frame = Shown();
  ALL->PortName = "COM4";
  ALL->LangIndex = 1;
  ALL->PicNumber = 3;
  AnswerNextBox(win::IDYES, "Do you wish to exit program?");
  frame.Close();
  Pump();
  EXPECT_TRUE(Application->Terminated());
  Application->ResetTerminated();
  std::ifstream in(SysInfoSavePath());
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("Com=COM4"), std::string::npos) << text;
  EXPECT_NE(text.find("DefaultLanguage=1"), std::string::npos) << text;
  EXPECT_NE(text.find("PicID=2"), std::string::npos) << text;

  // A settings file that cannot be written: one box, and the program closes.
  const std::string path = SysInfoSavePath();
  fs::remove(path);
  fs::create_directory(path);
  AnswerNextBox(win::IDYES, "Do you wish to exit program?");
  AnswerNextBox(win::IDOK);
  frame.Close();
  Pump();
  EXPECT_TRUE(Application->Terminated());
  Application->ResetTerminated();
  ASSERT_EQ(Boxes.size(), 3u);
  EXPECT_EQ(Boxes[2].Caption, "Confirmation");
  EXPECT_EQ(Boxes[2].Flags, 0x40u);
}

TEST_F(MainFrmTest, TheBackgroundTileShowsAroundAChild) {
  TfMainFrm& frame = Shown();
  auto* child = new TStandIn(nullptr, &Log, "child");
  child->SetBounds(10, 10, 120, 80);
  Pump();
  // The tile's colours, as the picture holds them.
  TBitmap* tile = frame.ImBack->Picture()->Bitmap();
  const TColor field = tile->Canvas()->Pixels(1, 0);
  win::RECT client;
  win::GetClientRect(frame.ClientHandle(), &client);
  TPoint at{client.right - 40, client.bottom - 40};
  win::POINT p{at.X, at.Y};
  win::ClientToScreen(frame.ClientHandle(), &p);
  int w = 0, h = 0;
  std::vector<uint32_t> screen = win::ComposeScreen(&w, &h);
  auto colour = [&](int x, int y) {
    uint32_t px = screen[static_cast<size_t>(y) * w + x];
    return static_cast<TColor>(((px & 0xFF) << 16) | (px & 0xFF00) | ((px >> 16) & 0xFF));
  };
  // Somewhere on the tile's row the field colour shows; the application
  // workspace colour shows nowhere around the child.
  bool fieldSeen = false;
  for (int dx = 0; dx < 32; ++dx) {
    fieldSeen = fieldSeen || colour(p.x + dx, p.y) == field;
    EXPECT_NE(colour(p.x + dx, p.y), static_cast<TColor>(win::GetSysColor(win::COLOR_APPWORKSPACE)));
  }
  EXPECT_TRUE(fieldSeen);
}

}  // namespace
