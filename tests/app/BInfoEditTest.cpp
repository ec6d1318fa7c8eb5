// The single-channel editor with the program running: opened through the
// dispatcher, driven by clicks and typed keys, checked against the image
// bytes, the channel table and the tree.
#include "app/BInfoEdit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/GdiShapes.h"
#include "platform/win/Painting.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxComboBox.h"
#include "suite/editors/cxCurrencyEdit.h"
#include "suite/editors/cxSpinEdit.h"
#include "suite/editors/cxTreeView.h"
#include "suite/pagecontrol/cxPageControl.h"
#include "tests/app/AppGlobals.h"
#include "tests/app/ChInfoFixture.h"
#include "tests/app/ProgramTexts.h"
#include "tests/app/PickerSteps.h"
#include "tests/support/ControlMiddle.h"
#include "tests/support/GalleryProgram.h"
#include "tests/support/Pictures.h"
#include "tests/support/VisualStylesScope.h"

namespace {


class BInfoEditTest : public ChInfoFixture {
 protected:
  // A model of 16 channels whose band holds 446 MHz; the table open.
  void Start() {
    UseModel("N41A", "440 - 480MHz");
    ALL->Dirty = false;
  }
  // The editor as the Edit menu opens it, on the current channel.
  TfBInfoEdit& Editor() {
    if (!fBInfoEdit) {
      fMainFrm->RunTaggedCommand(11);
      Pump();
    }
    auto* editor = dynamic_cast<TfBInfoEdit*>(fBInfoEdit);
    EXPECT_NE(editor, nullptr);
    return *editor;
  }
  TfBInfoEdit& EditorOn(Integer Channel) {
    ALL->CurrentChannel = Channel;
    if (fBInfoEdit) Editor().LoadChannel();
    return Editor();
  }

  static void Click(TControl* Control) {
    win::InjectClick(Middle(Control));
    Pump();
  }
  // Types over the field's whole text and presses Enter. The field is
  // focused from code: two clicks in a row on one field would be a double
  // click, which opens the tone picker on a tone field.
  static void TypeIn(TcxCustomEdit* Field, const std::string& Text) {
    Field->SetFocus();
    Pump();
    Field->SelectWholeText();
    TypeOverSelection(Text);
  }

  // A text the keys would refuse, written into the field from code.
  static void SetFromCode(TcxCustomEdit* Field, const std::string& Text) {
    Field->SetEditValue(Variant(Text));
    Pump();
  }

  static std::string Items(TcxComboBox* Combo) {
    std::string s;
    TStrings* items = Combo->ComboProperties()->Items();
    for (Integer i = 0; i < items->Count(); ++i) s += (i ? "|" : "") + items->Strings(i);
    return s;
  }
  static std::string Shown(TfBInfoEdit& E) {
    std::string s = E.eRx->GetText() + "|" + E.eTX->GetText() + "|" + E.cxRxDcts->GetText() + "|" +
                    E.cxTxDcts->GetText() + "|" + E.cxWn->GetText() + "|" + E.cxPower->GetText() + "|" +
                    E.cxPttID->GetText() + "|" + E.cxRevTx->GetText();
    for (TcxCheckBox* box : {E.cxScan, E.cxBclo, E.cxComp, E.cxScrm}) s += box->Checked() ? "|x" : "|-";
    return s;
  }
  static std::vector<TControl*> Fields(TfBInfoEdit& E) {
    return {E.eTX, E.cxRxDcts, E.cxTxDcts, E.cxWn, E.cxBclo, E.cxScan, E.cxPower, E.cxComp, E.cxScrm, E.cxPttID,
            E.cxRevTx};
  }
  void ExpectFieldsEnabled(TfBInfoEdit& E, bool On) {
    EXPECT_TRUE(E.eRx->Enabled());
    for (TControl* field : Fields(E)) EXPECT_EQ(field->Enabled(), On) << field->Name();
  }
  // A channel of 446.00625 MHz with the given tones, flags and epilogue.
  static void PutChannel(Integer n, const std::string& RxTone, const std::string& TxTone, Byte Flags,
                         Byte Epilogue) {
    SetRecord(n, {0x25, 0x06, 0x60, 0x44, 0x25, 0x06, 0x60, 0x44, 0xFF, 0xFF, 0xFF, 0xFF, Flags, Epilogue, 0xFF, 0xFF});
    StoreChannelField(n, cfRxTone, RxTone);
    StoreChannelField(n, cfTxTone, TxTone);
  }
};

TEST_F(BInfoEditTest, TheEditMenuOpensTheWindowOnAnEmptyChannelWithOnlyRxEnabled) {
  Start();
  ALL->CurrentChannel = 3;
  TfBInfoEdit& editor = Editor();
  EXPECT_EQ(editor.Caption(), "Channel Edit");
  EXPECT_EQ(editor.FormStyle(), fsMDIChild);
  EXPECT_EQ(editor.ClientWidth(), 504);
  EXPECT_EQ(editor.ClientHeight(), 338);
  EXPECT_EQ(editor.Left(), 20);
  EXPECT_EQ(editor.Top(), 20);
  EXPECT_EQ(editor.cxChInfo->ActivePage(), editor.cxtbBase);
  EXPECT_EQ(editor.cxtbBase->Caption(), "Information");
  EXPECT_EQ(editor.sexd->Value().AsInteger(), 3);
  EXPECT_EQ(editor.sexd->SpinProperties()->MaxValue(), 16);
  EXPECT_EQ(editor.cxRxDcts->ComboProperties()->Items()->Count(), 205);
  EXPECT_FALSE(editor.cxCts->Visible());
  EXPECT_FALSE(editor.cxDcs->Visible());
  // Cleared: power High, as the table gives a new channel.
  EXPECT_EQ(Shown(editor), "||None|None|Wide|High|Off|Type-1|-|-|-|-");
  ExpectFieldsEnabled(editor, false);
  EXPECT_FALSE(ALL->Dirty);

  // The same command again focuses the one window; Close frees it.
  fMainFrm->RunTaggedCommand(11);
  Pump();
  EXPECT_EQ(fBInfoEdit, &editor);
  Click(editor.btnClose);
  EXPECT_EQ(fBInfoEdit, nullptr);
  EXPECT_TRUE(Boxes.empty());
}

// Typing an RX frequency for an empty channel starts it with the defaults
// shown; the frequencies keep '.' in a comma locale.
class NewChannelEditTest : public BInfoEditTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NewChannelEditTest, TypingAnRxFrequencyStartsTheChannelAndEveryFieldStoresIt) {
  std::unique_ptr<CommaLocale> comma;
  if (GetParam()) comma = std::make_unique<CommaLocale>();
  Start();
  TfBInfoEdit& editor = EditorOn(1);
  TypeIn(editor.eRx, "-446.0e0625");  // the window lets no sign and no exponent through
  EXPECT_EQ(editor.eRx->GetText(), "446.00625");
  EXPECT_EQ(editor.eTX->GetText(), "446.00625");
  ExpectFieldsEnabled(editor, true);
  EXPECT_EQ(Record(1), "25 06 60 44 25 06 60 44 FF FF FF FF F6 FD FF FF");
  EXPECT_TRUE(ALL->Dirty);
  EXPECT_EQ(RowTexts(2), "1|446.00625|446.00625|None|None|High|Wide|No|No|No|No|Off|ON");

  TypeIn(editor.cxRxDcts, "8x8.5");  // tones take digits, '.', D, I and N
  TypeIn(editor.cxTxDcts, "D023N");
  Click(editor.cxScan);
  EXPECT_EQ(Record(1), "25 06 60 44 25 06 60 44 85 08 23 80 E6 FD FF FF");
  EXPECT_EQ(editor.eRx->GetText(), "446.00625");
  EXPECT_EQ(editor.eTX->GetText(), "446.00625");
  EXPECT_EQ(RowTexts(2), "1|446.00625|446.00625|88.5|D023N|High|Wide|Yes|No|No|No|Off|ON");
  EXPECT_TRUE(Boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(BInfoEdit, NewChannelEditTest, ::testing::Values(false, true));

TEST_F(BInfoEditTest, ANewChannelGetsPowerHighWhateverTheWindowShowedBefore) {
  Start();
  PutChannel(1, "", "", 0xF4, 0xFD);  // power Low
  TfBInfoEdit& editor = EditorOn(1);
  EXPECT_EQ(editor.cxPower->GetText(), "Low");
  TypeIn(editor.sexd, "2");
  EXPECT_EQ(ALL->CurrentChannel, 2);
  EXPECT_EQ(Shown(editor), "||None|None|Wide|High|Off|ON|-|-|-|-");
  TypeIn(editor.eRx, "446.00625");
  EXPECT_EQ(Record(2), "25 06 60 44 25 06 60 44 FF FF FF FF F6 FD FF FF");
  EXPECT_EQ(Record(1).substr(36, 2), "F4") << "channel 1 is left alone";
}

// Checked when the decoded flag is 0; a click stores the inverse.
TEST_F(BInfoEditTest, CheckBoxesShowTheInverseOfTheirFlags) {
  Start();
  struct Case {
    int Bit;
    TcxCheckBox* TfBInfoEdit::*Box;
  };
  const Case cases[] = {{2, &TfBInfoEdit::cxBclo},
                        {4, &TfBInfoEdit::cxScan},
                        {5, &TfBInfoEdit::cxComp},
                        {6, &TfBInfoEdit::cxScrm}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Bit);
    PutChannel(1, "", "", static_cast<Byte>(0xF6 & ~(1 << c.Bit)), 0xFD);
    TfBInfoEdit& editor = EditorOn(1);
    for (const Case& other : cases) EXPECT_EQ((editor.*other.Box)->Checked(), other.Bit == c.Bit) << other.Bit;
    Click(editor.*c.Box);
    EXPECT_FALSE((editor.*c.Box)->Checked());
    EXPECT_EQ(ALL->MemoryImage[static_cast<size_t>(ChannelRecordIndex(1) + 12)], 0xF6);
  }
}

TEST_F(BInfoEditTest, EpilogueItemsFollowTheTxTone) {
  Start();
  PutChannel(1, "", "88.5", 0xF6, 0xFE);  // epilogue 2
  TfBInfoEdit& editor = EditorOn(1);
  EXPECT_EQ(Items(editor.cxRevTx), "OFF|Type-1|Type-2");
  EXPECT_EQ(editor.cxRevTx->GetText(), "Type-2");
  EXPECT_FALSE(ALL->Dirty);

  // "None": the DCS list, where index 2 is none of the items.
  TypeIn(editor.cxTxDcts, "");
  EXPECT_EQ(editor.cxTxDcts->GetText(), "None");
  EXPECT_EQ(Items(editor.cxRevTx), "OFF|ON");
  EXPECT_EQ(editor.cxRevTx->ItemIndex(), 1);
  EXPECT_EQ(editor.cxRevTx->GetHint(), "1");
  EXPECT_EQ(Record(1).substr(30, 11), "FF FF F6 FD");

  // Back to a CTCSS tone: three items, index 1 kept.
  TypeIn(editor.cxTxDcts, "100");
  EXPECT_EQ(editor.cxTxDcts->GetText(), "100.0");
  EXPECT_EQ(Items(editor.cxRevTx), "OFF|Type-1|Type-2");
  EXPECT_EQ(editor.cxRevTx->GetText(), "Type-1");
  EXPECT_EQ(Record(1).substr(30, 11), "00 10 F6 FD");
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(BInfoEditTest, EmptyingTxSelectsNoneAndDisablesTheTxTone) {
  Start();
  PutChannel(1, "D023N", "D754I", 0xF6, 0xFD);
  TfBInfoEdit& editor = EditorOn(1);
  EXPECT_EQ(editor.cxTxDcts->GetText(), "D754I");
  TypeIn(editor.eTX, "");
  EXPECT_EQ(editor.cxTxDcts->GetText(), "None");
  EXPECT_FALSE(editor.cxTxDcts->Enabled());
  EXPECT_EQ(Record(1), "25 06 60 44 FF FF FF FF 23 80 FF FF F6 FD FF FF");
  // Reloaded, the channel shows the same.
  editor.LoadChannel();
  EXPECT_EQ(editor.eTX->GetText(), "");
  EXPECT_FALSE(editor.cxTxDcts->Enabled());
  // A TX frequency typed again enables the TX tone.
  TypeIn(editor.eTX, "446.1");
  EXPECT_TRUE(editor.cxTxDcts->Enabled());
  EXPECT_EQ(Record(1).substr(12, 11), "00 00 61 44");
}

TEST_F(BInfoEditTest, EmptyingRxDeletesTheWholeChannel) {
  Start();
  PutChannel(1, "88.5", "D023N", 0xE6, 0xFD);
  TfBInfoEdit& editor = EditorOn(1);
  TypeIn(editor.eRx, "");
  EXPECT_EQ(Record(1), "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF");
  EXPECT_EQ(Shown(editor), "||None|None|Wide|High|Off|ON|-|-|-|-");
  ExpectFieldsEnabled(editor, false);
  EXPECT_EQ(RowTexts(2), "1||||||||||||");
}

// A typed frequency is checked against the model's limits and the band, then
// snapped down onto the raster; a text that is no number stores nothing.
TEST_F(BInfoEditTest, TypedFrequenciesAreCheckedAndSnapped) {
  Start();
  struct Case {
    const char* Typed;
    const char* Message;  // empty: none
    const char* Shown;
  };
  const Case cases[] = {
      {"446.007", "", "446.00625"},
      {"500", OutRangeText, "500.00000"},  // inside the limits, outside the band: kept
      {"700", ErrRangeText, "480.00000"},  // above the limits: the band's upper edge
      {"200", ErrRangeText, "440.00000"},
  };
  TfBInfoEdit& editor = EditorOn(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    Boxes.clear();
    if (*c.Message) AnswerNextBox(win::IDOK, c.Message);
    TypeIn(editor.eRx, c.Typed);
    EXPECT_EQ(editor.eRx->GetText(), c.Shown);
    EXPECT_EQ(Boxes.size(), *c.Message ? 1u : 0u);
    if (!Boxes.empty()) {
      EXPECT_EQ(Boxes[0].Caption, "Caution");
    }
    DecodeChannel(&ALL->MemoryImage[static_cast<size_t>(ChannelRecordIndex(1))], *ChannelScratch);
    EXPECT_EQ(FormatMHz(ChannelScratch->RxMHz), c.Shown);
    EXPECT_EQ(editor.eTX->GetText(), "446.00625") << "TX is copied only into an empty field";
  }
  // Written from code (typing refuses a second '.') into the field, left
  // before, no number: the message, and nothing stored.
  editor.cxPower->SetFocus();
  const std::string before = Record(1);
  ALL->Dirty = false;
  AnswerNextBox(win::IDOK, ErrRangeText);
  SetFromCode(editor.eRx, "1.2.3");
  EXPECT_EQ(Record(1), before);
  EXPECT_FALSE(ALL->Dirty);
}

// A TX text that is no number shows the image's TX again and stores
// nothing: the record and the dirty flag stay as they were.
TEST_F(BInfoEditTest, ATxTextThatIsNoNumberChangesNothing) {
  for (bool commaLocale : {false, true}) {
    SCOPED_TRACE(commaLocale);
    std::unique_ptr<CommaLocale> comma;
    if (commaLocale) comma = std::make_unique<CommaLocale>();
    Start();
    PutChannel(1, "88.5", "D023N", 0xE6, 0xFD);
    StoreChannelField(1, cfTxFrequency, "446.1");
    TfBInfoEdit& editor = EditorOn(1);
    const std::string before = Record(1);
    ALL->Dirty = false;
    AnswerNextBox(win::IDOK, ErrRangeText);
    SetFromCode(editor.eTX, "1.2.3");
    EXPECT_EQ(editor.eTX->GetText(), "446.10000");
    EXPECT_EQ(Record(1), before);
    EXPECT_FALSE(ALL->Dirty);
  }
}

TEST_F(BInfoEditTest, TheChannelNumberStaysWithinTheChannels) {
  Start();
  PutChannel(16, "", "", 0xFF, 0xFD);
  TfBInfoEdit& editor = EditorOn(5);
  TypeIn(editor.sexd, "20");
  EXPECT_EQ(editor.sexd->Value().AsInteger(), 16);
  EXPECT_EQ(ALL->CurrentChannel, 16);
  EXPECT_EQ(editor.eRx->GetText(), "446.00625");
  EXPECT_EQ(fMainFrm->cxTree->SelectedNode()->Index(), 15);
  TypeIn(editor.sexd, "0");
  EXPECT_EQ(editor.sexd->Value().AsInteger(), 1);
  EXPECT_EQ(ALL->CurrentChannel, 1);
  EXPECT_EQ(editor.eRx->GetText(), "");
  EXPECT_EQ(fMainFrm->cxTree->SelectedNode()->Index(), 0);
  EXPECT_FALSE(ALL->Dirty);
  EXPECT_TRUE(Boxes.empty());
}

// Moving from a programmed channel to an empty one by typing its number, the
// fixed lists (Wide/Narrow, PTT ID) are disabled and look it: the disabled
// fill under grey text, no black text on white. In both looks.
TEST_F(BInfoEditTest, AnEmptyChannelsListsLookDisabled) {
  Start();
  PutChannel(1, "", "", 0xF6, 0xFD);
  for (bool themes : {true, false}) {
    const std::string look = themes ? "native" : "no-styles";
    SCOPED_TRACE(look);
    VisualStylesScope mode(themes);
    TfBInfoEdit& editor = EditorOn(1);
    Pump();
    ExpectFieldsEnabled(editor, true);
    TypeIn(editor.sexd, "2");
    ASSERT_EQ(ALL->CurrentChannel, 2);
    ExpectFieldsEnabled(editor, false);
    TBitmap picture;
    SnapshotWindow(fMainFrm->Handle(), picture);
    SavePng(picture, PicturePath("app-channel-edit-empty-" + look + ".png"));
    for (TcxComboBox* list : {editor.cxWn, editor.cxPttID}) {
      SCOPED_TRACE(list->Name());
      const TRect text = list->EditViewInfo()->InnerControlRect;
      const TColor fill = static_cast<TColor>(ColorToRGB(list->EditViewInfo()->FillColor));
      EXPECT_NE(fill, static_cast<TColor>(ColorToRGB(clWindow))) << "a disabled list has its own fill";
      win::HDC dc = win::GetDC(list->Handle());
      Integer black = 0, filled = 0;
      for (Integer y = text.Top + 1; y < text.Bottom - 1; ++y)
        for (Integer x = text.Left + 1; x < text.Right - 1; ++x) {
          const TColor c = static_cast<TColor>(win::GetPixel(dc, x, y));
          black += c == clBlack;
          filled += c == fill;
        }
      win::ReleaseDC(list->Handle(), dc);
      EXPECT_EQ(black, 0) << "no black text";
      EXPECT_GT(filled, (text.Width() - 2) * (text.Height() - 2) / 2) << "the text area shows the disabled fill";
    }
  }
}

// The editor with the channel table and the tree.
TEST_F(BInfoEditTest, StaysInStepWithTheTableAndTheTree) {
  Start();
  PutChannel(1, "", "", 0xF6, 0xFD);
  PutChannel(2, "", "", 0xF6, 0xFD);
  Table().DecodeAllRows();
  TfBInfoEdit& editor = EditorOn(1);

  // A store decodes only the editor's row of the table again.
  StoreChannelField(2, cfPower, "0");
  editor.cxPower->SetItemIndex(1);
  Pump();
  EXPECT_EQ(Grid()->GetCellForeText(6, 2), "Mid");
  EXPECT_EQ(Grid()->GetCellForeText(6, 3), "High");

  // A row selected in the table reloads the editor.
  Table().SetFocus();
  Pump();
  ClickCell(6, 3);
  EXPECT_EQ(ALL->CurrentChannel, 2);
  EXPECT_EQ(editor.sexd->Value().AsInteger(), 2);
  EXPECT_EQ(editor.cxPower->GetText(), "Low");

  // A channel node clicked in the tree reloads it; double-clicked, it
  // brings the window back on that channel after the window was closed.
  TTreeNode* channels = fMainFrm->cxTree->Items()->GetFirstNode()->Item(1);
  win::InjectClick(NodePoint(channels->Item(0)));
  win::InjectClick(NodePoint(channels->Item(0)));
  Pump();
  EXPECT_EQ(editor.sexd->Value().AsInteger(), 1);
  editor.Close();
  Pump();
  ASSERT_EQ(fBInfoEdit, nullptr);
  win::InjectClick(NodePoint(channels->Item(1)));
  win::InjectDoubleClick(NodePoint(channels->Item(1)));
  Pump();
  auto* reopened = dynamic_cast<TfBInfoEdit*>(fBInfoEdit);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->sexd->Value().AsInteger(), 2);
  EXPECT_EQ(reopened->cxPower->GetText(), "Low");
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(BInfoEditTest, ADoubleClickOnAToneFieldStoresThePickedTone) {
  Start();
  PutChannel(1, "", "D023N", 0xF6, 0xFD);
  TfBInfoEdit& editor = EditorOn(1);
  IdleSteps steps;
  steps.Steps = {DoubleClickCtcssCell(11, 7)};  // "206.5"
  Application->OnIdle = TIdleEvent(&steps, &IdleSteps::Idle);
  TPoint at = editor.cxTxDcts->ClientToScreen({editor.cxTxDcts->Width() / 3, editor.cxTxDcts->Height() / 2});
  win::InjectDoubleClick({at.X, at.Y});
  Pump();
  Application->OnIdle = TIdleEvent();
  EXPECT_EQ(editor.cxTxDcts->GetText(), "206.5");
  EXPECT_EQ(Record(1).substr(30, 5), "65 20");
  EXPECT_EQ(Items(editor.cxRevTx), "OFF|Type-1|Type-2");
  EXPECT_EQ(Grid()->GetCellForeText(5, 2), "206.5");
  EXPECT_TRUE(ALL->Dirty);
}

// Translated, "None" is the language's word and still stores no tone.
TEST_F(BInfoEditTest, TranslatedTheFirstToneItemStillMeansNone) {
  LangIndex = 1;
  LangName = "Chinese";
  Start();
  TfBInfoEdit& editor = EditorOn(1);
  EXPECT_EQ(editor.Caption(), "信道编辑");
  EXPECT_EQ(editor.cxTxDcts->GetText(), "无");
  EXPECT_EQ(editor.cxPower->GetText(), "高");
  TypeIn(editor.eRx, "446.00625");
  EXPECT_EQ(Record(1), "25 06 60 44 25 06 60 44 FF FF FF FF F6 FD FF FF");
  EXPECT_EQ(Items(editor.cxRevTx), "关|类型1|类型2");
}

}  // namespace
