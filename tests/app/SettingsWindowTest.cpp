// What the settings windows share, each window driven through the main
// window: opening from the menu and the tree (the password window from its
// tag), focusing an open window,
// closing and freeing; every list entry stays what it is through a store, the
// settings validation, a save and an open; loading marks nothing dirty, and
// any change rewrites every byte of the window, hidden and off-screen
// combos' too.
#include "app/SettingsWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/KeyFun.h"
#include "app/MeMode.h"
#include "app/OptFun.h"
#include "app/ScanFun.h"
#include "app/VoxFun.h"
#include "tests/app/SettingsWindowFixture.h"

namespace {

// A combo and the radio address of its byte. Plain combos store their item
// index; the voice and VOX combos have codings of their own.
struct ComboByte {
  const char* Combo;
  int Address;
  bool Plain = true;
};

struct WindowRow {
  Integer Tag;
  TForm** Reference;
  const char* Caption;
  Integer ClientWidth, ClientHeight;
  const char* MenuEntry;
  Integer TreeChild;  // position among the tree root's children
  std::vector<ComboByte> Bytes;
  const char* Changed;  // a shown combo that the change test picks
};

const std::vector<WindowRow>& Windows() {
  static const std::vector<WindowRow> rows = {
      {12, &fKeyFun, "Key Function", 550, 441, "nKeyFun", 2,
       {{"cxLongTime", 0x137},
        {"cxKey1_S", 0x138, false},
        {"cxKey1_L", 0x139, false},
        {"cxKey2_S", 0x13A, false},
        {"cxKey2_L", 0x13B, false},
        {"cxKey3_S", 0x13C, false},
        {"cxKey3_L", 0x13D, false}},
       "cxKey1_S"},
      {13, &fVoxFun, "Vox Function", 314, 174, "nVoxFun", 3,
       {{"cxVox", 0x12D, false}, {"cxVoxDely", 0x12E}, {"cxRxDis", 0x12F}}, "cxVoxDely"},
      {14, &fOptFun, "Optional Function", 512, 203, "nOptFun", 4,
       {{"cxVol", 0x120},
        {"cxFMVol", 0x121},
        {"cxFM", 0x122},
        {"cxWavs", 0x125, false},
        {"cxTone", 0x126},
        {"cxSQL", 0x127},
        {"cxTot", 0x128},
        {"cxRate", 0x12A},
        {"cxAlt", 0x12B},
        {"cxSOS", 0x12C},
        {"cxWhisper", 0x134},
        {"cxWavsChs", 0x135},
        {"cxTxInhibit", 0x136}},
       "cxSQL"},
      {19, &fScanFun, "Scan Information", 314, 173, "nScan", 5,
       {{"cxScanMode", 0x130}, {"cxScanSpeed", 0x131}, {"cxScanDely", 0x132}, {"cxPriCh", 0x133}}, "cxScanDely"},
  };
  return rows;
}

TcxComboBox* Combo(TForm* Window, const char* Name) {
  auto* combo = dynamic_cast<TcxComboBox*>(Window->FindComponent(Name));
  EXPECT_NE(combo, nullptr) << Name;
  return combo;
}

Byte Maximum(int Address) {
  const auto& clamps = SettingClamps();
  return std::find_if(clamps.begin(), clamps.end(), [&](const TSettingClamp& c) { return c.Address == Address; })
      ->Maximum;
}

// The windows that open from the main window's commands: the settings
// windows above, and the DTMF, radio information and password windows.
struct OpenRow {
  Integer Tag;
  TForm** Reference;
  const char* Caption;
  Integer ClientWidth, ClientHeight;
  const char* MenuEntry;  // nullptr: the entry is hidden, only the tag opens the window
  Integer TreeChild;      // -1: no tree node
  TFormBorderStyle Border;
};

std::vector<OpenRow> OpenRows() {
  std::vector<OpenRow> rows;
  for (const WindowRow& w : Windows())
    rows.push_back({w.Tag, w.Reference, w.Caption, w.ClientWidth, w.ClientHeight, w.MenuEntry, w.TreeChild, bsSingle});
  rows.push_back({17, &fDtmf, "DTMF", 406, 352, "nDtmf", 6, bsSingle});
  rows.push_back({15, &fInfoMsg, "Radio Information", 314, 208, "nRadioInfo", 0, bsSingle});
  rows.push_back({16, &fPassWord, "PassWord", 287, 158, nullptr, -1, bsSizeable});
  return rows;
}

using SettingsWindowsTest = SettingsWindowTest;

TEST_F(SettingsWindowsTest, OpenFromMenuAndTreeFocusTheOpenOneAndFreeWhenClosed) {
  TfMainFrm& frame = Shown();
  const std::vector<OpenRow> rows = OpenRows();
  for (const OpenRow& w : rows) {
    SCOPED_TRACE(w.Caption);
    if (w.MenuEntry)
      dynamic_cast<TMenuItem*>(frame.FindComponent(w.MenuEntry))->Click();
    else
      frame.RunTaggedCommand(w.Tag);
    Pump();
    TForm* window = *w.Reference;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Caption(), w.Caption);
    EXPECT_EQ(window->FormStyle(), fsMDIChild);
    EXPECT_EQ(window->BorderStyle(), w.Border);
    if (w.Border == bsSingle) {
      EXPECT_EQ(window->BorderIcons(), (TBorderIcons{biSystemMenu, biMinimize}));
    }
    EXPECT_EQ(window->ClientWidth(), w.ClientWidth);
    EXPECT_EQ(window->ClientHeight(), w.ClientHeight);
    EXPECT_EQ(window->Left(), 20);
    EXPECT_EQ(window->Top(), 20);
  }
  EXPECT_FALSE(ALL->Dirty);
  // Each window again from its tree node (or its tag): the open one comes to
  // the front, restored when minimised, and no second one is made.
  const Integer open = frame.MDIChildCount();
  for (const OpenRow& w : rows) {
    SCOPED_TRACE(w.Caption);
    TForm* window = *w.Reference;
    window->SetWindowState(wsMinimized);
    Pump();
    if (w.TreeChild >= 0) {
      TTreeNode* node = frame.cxTree->Items()->GetFirstNode()->Item(w.TreeChild);
      EXPECT_EQ(node->StateIndex(), w.Tag);
      frame.cxTree->SetSelectedNode(node);
      win::InjectDoubleClick(NodePoint(node));
    } else {
      frame.RunTaggedCommand(w.Tag);
    }
    Pump();
    EXPECT_EQ(*w.Reference, window);
    EXPECT_EQ(frame.ActiveMDIChild(), window);
    EXPECT_EQ(window->WindowState(), wsNormal);
    EXPECT_EQ(frame.MDIChildCount(), open);
  }
  // The Close button of the window in front closes it; the window frees
  // itself and empties its reference.
  for (const OpenRow& w : rows) {
    SCOPED_TRACE(w.Caption);
    (*w.Reference)->SetFocus();
    Pump();
    auto* close = dynamic_cast<TControl*>((*w.Reference)->FindComponent("btnCancel"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->Caption(), "&Close");
    TPoint p = close->ClientToScreen({close->Width() / 2, close->Height() / 2});
    win::InjectClick({p.X, p.Y});
    Pump();
    EXPECT_EQ(*w.Reference, nullptr);
  }
  EXPECT_EQ(frame.MDIChildCount(), open - static_cast<Integer>(rows.size()));
  EXPECT_FALSE(ALL->Dirty);
}

// Mended: every list offers only what the settings validation keeps, so a
// choice comes back as it was after a read (the validation) and after a save
// and an open.
TEST_F(SettingsWindowsTest, EveryChoiceSurvivesValidationSaveAndOpen) {
  TfMainFrm& frame = Shown();
  for (const WindowRow& w : Windows()) {
    SCOPED_TRACE(w.Caption);
    frame.RunTaggedCommand(w.Tag);
    Pump();
    for (const ComboByte& b : w.Bytes) {
      SCOPED_TRACE(b.Combo);
      TcxComboBox* combo = Combo(*w.Reference, b.Combo);
      const Integer count = combo->ComboProperties()->Items()->Count();
      if (b.Plain) {
        EXPECT_EQ(count - 1, Maximum(b.Address));
      }
      for (Integer i = 0; i < count; ++i) {
        combo->SetItemIndex(i);
        const TMemoryImage stored = ALL->MemoryImage;
        ValidateSettings();
        EXPECT_EQ(ALL->MemoryImage, stored) << "item " << i;
      }
    }
  }
  // The last item of every combo through a save and an open.
  std::vector<std::vector<std::string>> shown;
  for (const WindowRow& w : Windows()) {
    std::vector<std::string> texts;
    for (const ComboByte& b : w.Bytes) {
      TcxComboBox* combo = Combo(*w.Reference, b.Combo);
      combo->SetItemIndex(combo->ComboProperties()->Items()->Count() - 1);
      texts.push_back(combo->GetText());
    }
    shown.push_back(texts);
  }
  frame.FileName = ProgramPath("last.dat");
  ASSERT_TRUE(frame.SaveFile());
  InitMemoryImage();
  frame.ReadDatFile();  // closes every editor window
  Pump();
  for (size_t i = 0; i < Windows().size(); ++i) {
    const WindowRow& w = Windows()[i];
    SCOPED_TRACE(w.Caption);
    EXPECT_EQ(*w.Reference, nullptr);
    frame.RunTaggedCommand(w.Tag);
    Pump();
    for (size_t k = 0; k < w.Bytes.size(); ++k) {
      EXPECT_EQ(Combo(*w.Reference, w.Bytes[k].Combo)->GetText(), shown[i][k]) << w.Bytes[k].Combo;
    }
  }
}

TEST_F(SettingsWindowsTest, LoadingMarksNothingAndAnyChangeRewritesEveryByte) {
  TfMainFrm& frame = Shown();
  for (const WindowRow& w : Windows()) {
    SCOPED_TRACE(w.Caption);
    ALL->Dirty = false;
    const TMemoryImage before = ALL->MemoryImage;
    frame.RunTaggedCommand(w.Tag);
    Pump();
    EXPECT_FALSE(ALL->Dirty);
    EXPECT_EQ(ALL->MemoryImage, before);
    // A store that writes the bytes the image holds marks nothing either.
    static_cast<TSettingsWindow*>(*w.Reference)->ComborPropertiesChange(nullptr);
    EXPECT_FALSE(ALL->Dirty);
    EXPECT_EQ(ALL->MemoryImage, before);
    // Bytes changed behind the window's back: the next change writes back
    // what every combo shows, hidden and off-screen ones included.
    for (const ComboByte& b : w.Bytes)
      if (b.Plain) At(b.Address) = 0xEE;
    TcxComboBox* changed = Combo(*w.Reference, w.Changed);
    const Integer from = changed->ItemIndex();
    Pick(changed, from == 0 ? 1 : 0);
    EXPECT_TRUE(ALL->Dirty);
    for (const ComboByte& b : w.Bytes) {
      const Byte expected = b.Combo == std::string(w.Changed) ? changed->ItemIndex() : before[ImageIndex(b.Address)];
      EXPECT_EQ(At(b.Address), expected) << b.Combo;
    }
  }
}

}  // namespace

namespace {

// A byte outside its combo's list (an image the validation never saw) shows
// no item, and a store of the window leaves it as it was instead of writing
// the missing selection as a byte.
TEST_F(SettingsWindowsTest, AByteOutsideItsListIsKeptByAStore) {
  Shown();
  At(0x131) = 0xEE;
  fMainFrm->RunTaggedCommand(19);
  Pump();
  auto& scan = *static_cast<TfScanFun*>(fScanFun);
  EXPECT_EQ(scan.cxScanSpeed->ItemIndex(), -1);
  Pick(scan.cxScanDely, 5);
  EXPECT_EQ(At(0x132), 5);
  EXPECT_EQ(At(0x131), 0xEE);
}

}  // namespace
