// The five small dialogs of the main window, each made from its form file
// as its command makes it and driven by clicks and keys in its modal loop;
// and their pictures, drawn on the headless backend with our visual-style
// renderer and kept in the build folder (app_pictures/).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/AllClass.h"
#include "app/EmbeddedMessage.h"
#include "app/FrmAbout.h"
#include "app/Model.h"
#include "app/SetLanguage.h"
#include "app/SetPort.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/FileUtils.h"
#include "platform/win/Input.h"
#include "platform/win/Windows.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxComboBox.h"
#include "suite/editors/cxGroupBox.h"
#include "suite/editors/cxRadioGroup.h"
#include "suite/editors/cxTextEdit.h"
#include "tests/app/MainFrmFixture.h"
#include "tests/app/ModalDialogSteps.h"
#include "tests/support/ControlMiddle.h"
#include "tests/support/GalleryProgram.h"

namespace fs = std::filesystem;

namespace {

// The screen point at the middle of a control.
void Click(TControl* Control) {
  // Processing the queued messages right after the injected click lets the control's click handler
  // run before the caller's next check reads its state.
  win::InjectClick(Middle(Control));
  Application->ProcessMessages();
}

// Copies a combo box's items into a vector, so a whole list can be compared with one EXPECT_EQ.
std::vector<std::string> Entries(TcxComboBox* Combo) { return Combo->ComboProperties()->Items()->ToVector(); }

class SetupDialogsTest : public MainFrmTest {
 protected:
  // Runs the command of Tag on the shown main window; Step acts on its
  // dialog while it is up.
  template <typename Dialog>
  void WithDialog(Integer Tag, Dialog*& Reference, std::function<void(Dialog&)> Step) {
    // The command is only run on a shown main window, so the window is shown first.
    Shown();
    {
      // The steps object is scoped to this block, so the step registered for the dialog is gone
      // once the command and the pump are over.
      ModalDialogSteps steps;
      steps.When<Dialog>(Reference, Step);
      fMainFrm->RunTaggedCommand(Tag);
      // Messages still queued after the command returns are handled before the reference is
      // checked.
      Pump();
    }
    // A dialog that closed properly has cleared its global reference; a non-null value means it
    // outlived its command.
    EXPECT_EQ(Reference, nullptr);
  }
};

// ---------------------------------------------------------------------------
// Port dialog.

TEST_F(SetupDialogsTest, PortDialogOffersTheFreePortsUpToTwentyAndKeepsAPortItCannotShow) {
  // COM1 and COM2 free, COM3 held by another program.
  SerialDevices.Add("ttyUSB0");
  // With three devices present COM1 to COM3 exist, and the lock file written for the third is why
  // only the first two buttons are expected enabled.
  SerialDevices.Add("ttyUSB1");
  SerialDevices.Add("ttyUSB2");
  SerialDevices.WriteLockFile("ttyUSB2", getpid());
  // COM25 is beyond the twenty buttons the dialog offers, so no button can show it.
  ALL->PortName = "COM25";
  Shown();
  ALL->PortName = "COM25";  // the main window put the first present port in its place
  // Tag 31 runs the port command.
  WithDialog<TfSetPort>(31, fSetPort, [](TfSetPort& D) {
    EXPECT_EQ(D.Caption(), "Communication Port");
    EXPECT_EQ(D.cxPort->Caption(), "Communication Port");
    EXPECT_FALSE(D.cbCom->Visible());
    // All twenty buttons exist whatever devices are present; none is checked because COM25 matches
    // none of them.
    for (Integer n = 1; n <= 20; ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(D.PortButton(n)->Caption(), "COM" + IntToStr(n));
      EXPECT_EQ(D.PortButton(n)->Enabled(), n <= 2);
      EXPECT_FALSE(D.PortButton(n)->Checked());
    }
    // OK with nothing checked must leave the stored port as it was.
    Click(D.btnOk);
  });
  EXPECT_EQ(ALL->PortName, "COM25");
  // The main window's third panel shows the kept port.
  EXPECT_EQ(Panel(3), "Port: COM25");

  // Cancel after a click on COM2 changes nothing.
  ALL->PortName = "COM1";
  // With COM1 stored, the dialog opens with button 1 checked.
  WithDialog<TfSetPort>(31, fSetPort, [](TfSetPort& D) {
    EXPECT_TRUE(D.PortButton(1)->Checked());
    Click(D.PortButton(2));
    EXPECT_TRUE(D.PortButton(2)->Checked());
    Click(D.btnCancel);
  });
  EXPECT_EQ(ALL->PortName, "COM1");
}

TEST_F(SetupDialogsTest, PortDialogInTheSecondLanguageNamesItsButtonsAfterItsLabel) {
  SerialDevices.Add("ttyUSB0");
  SerialDevices.Add("ttyUSB1");
  // The second language is chosen before the window is shown, so every caption comes from its
  // file.
  ChooseLanguage(1, "Chinese");
  Shown();
  // Set after Shown, because showing the window can put another port in its place.
  ALL->PortName = "COM1";
  WithDialog<TfSetPort>(31, fSetPort, [](TfSetPort& D) {
    EXPECT_EQ(D.Caption(), "通信端口");
    EXPECT_EQ(D.cxPort->Caption(), "通信端口");
    // Button captions are the label text followed by the number, not COM followed by it.
    EXPECT_EQ(D.PortButton(1)->Caption(), "端口1");
    EXPECT_EQ(D.PortButton(20)->Caption(), "端口20");
    EXPECT_EQ(D.btnOk->Caption(), "确定(&O)");
    Click(D.PortButton(2));
    Click(D.btnOk);
  });
  EXPECT_EQ(ALL->PortName, "COM2");
  // The panel text uses the second language's label and full-width colon.
  EXPECT_EQ(Panel(3), "端口：COM2");
}

// ---------------------------------------------------------------------------
// Language dialog: made and shown as its command does, Changed read after.

struct TLanguageCase {
  // The parameter's name becomes the test's name suffix.
  const char* Name;
  // StoredIndex and StoredName are written into ALL before the dialog is made.
  Integer StoredIndex;
  std::string StoredName;
  Integer Pick;  // -2: leave the selection as shown
  // ShownIndex is the expected combo selection on opening; -1 means nothing selected.
  Integer ShownIndex;
  // Changed, Index and Language are what the dialog and ALL must hold after OK.
  bool Changed;
  Integer Index;
  std::string Language;
};

class LanguageDialogTest : public SetupDialogsTest, public ::testing::WithParamInterface<TLanguageCase> {};

TEST_P(LanguageDialogTest, OkChangesOnlyToAnotherListedLanguage) {
  const TLanguageCase& c = GetParam();
  Shown();
  ALL->LangIndex = c.StoredIndex;
  ALL->LangName = c.StoredName;
  // The dialog is made and shown here rather than by its command, because Changed is read after it
  // closes; made owns the form for the rest of the test.
  OwnedObject<TForm> made(CreateForm(TfSetLanguage::StaticClass(), Application));
  // The global reference is set so ModalDialogSteps can find the dialog while it is up.
  fSetLanguage = static_cast<TfSetLanguage*>(made.get());
  TfSetLanguage& dialog = *fSetLanguage;
  {
    ModalDialogSteps steps;
    steps.When<TfSetLanguage>(fSetLanguage, [&](TfSetLanguage& D) {
      // Display names under the current language's key; without a name,
      // the built-in default list.
      const std::vector<std::string> shown = c.StoredName.empty() ? std::vector<std::string>{"中文", "英文"}
                                                                  : std::vector<std::string>{"English", "Chinese"};
      EXPECT_EQ(Entries(D.cbLanguage), shown);
      // Whatever names are displayed, the Language list keeps the settings' names in order,
      // English then Chinese.
      EXPECT_EQ(D.Language->Items()->ToVector(), (std::vector<std::string>{"English", "Chinese"}));
      EXPECT_EQ(D.cbLanguage->ItemIndex(), c.ShownIndex);
      // Pick -2 leaves the selection untouched before OK.
      if (c.Pick != -2) D.cbLanguage->SetItemIndex(c.Pick);
      Click(D.btnOk);
    });
    // ShowModal returns once the step has clicked OK.
    dialog.ShowModal();
  }
  EXPECT_EQ(dialog.Changed, c.Changed);
  EXPECT_EQ(ALL->LangIndex, c.Index);
  EXPECT_EQ(ALL->LangName, c.Language);
}

// Worked case PickedAfterABadIndex: stored index 5 lies outside the two entries, so nothing is
// selected (-1); picking 0 then gives Changed true, index 0 and the name English. With no pick, a
// bad index is kept as stored.
INSTANTIATE_TEST_SUITE_P(
    MainFrm, LanguageDialogTest,
    ::testing::Values(TLanguageCase{"SameLanguage", 0, "English", -2, 0, false, 0, "English"},
                      TLanguageCase{"Another", 0, "English", 1, 0, true, 1, "Chinese"},
                      TLanguageCase{"IndexBeyondTheList", 5, "", -2, -1, false, 5, ""},
                      TLanguageCase{"NegativeIndex", -1, "", -2, -1, false, -1, ""},
                      TLanguageCase{"PickedAfterABadIndex", 5, "", 0, -1, true, 0, "English"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(SetupDialogsTest, LanguageDialogInTheSecondLanguageKeepsItsListsAsTheSettingsGiveThem) {
  ChooseLanguage(1, "Chinese");
  WithDialog<TfSetLanguage>(32, fSetLanguage, [](TfSetLanguage& D) {
    EXPECT_EQ(D.Caption(), "语言文件设置");
    EXPECT_EQ(D.lbName->Caption(), "语言模式：");
    // In the second language the displayed names follow the settings' order, translated, with the
    // second one selected.
    EXPECT_EQ(Entries(D.cbLanguage), (std::vector<std::string>{"英文", "中文"}));
    EXPECT_EQ(D.cbLanguage->ItemIndex(), 1);
    Click(D.btnCancel);
  });
  // Cancel keeps the chosen language.
  EXPECT_EQ(ALL->LangName, "Chinese");
}

// ---------------------------------------------------------------------------
// Model dialog.

TEST_F(SetupDialogsTest, ModelDialogListsTheBandsOfTheModelShown) {
  // Starts true so that the check after the dialog proves the step read false.
  bool accepted = true;
  WithDialog<TfModel>(30, fModel, [&](TfModel& D) {
    // Four models, the first one selected with a band list of nine entries.
    EXPECT_EQ(Entries(D.cbCopmut), (std::vector<std::string>{"N41(UHF)", "N41(VHF)", "N42(UHF)", "N42(VHF)"}));
    EXPECT_EQ(D.cbCopmut->GetText(), "N41(UHF)");
    EXPECT_EQ(D.cbPd->GetText(), "450 - 470MHz");
    EXPECT_EQ(Entries(D.cbPd).size(), 9u);
    EXPECT_FALSE(D.Accepted);
    // Chosen from the keyboard: three entries down in the model list.
    D.cbCopmut->SetFocus();
    // Three down presses move from entry 0 to entry 3, and the band list is replaced by that
    // model's four bands.
    for (int i = 0; i < 3; ++i) win::InjectKeyPress(win::VK_DOWN);
    Application->ProcessMessages();
    EXPECT_EQ(D.cbCopmut->GetText(), "N42(VHF)");
    EXPECT_EQ(Entries(D.cbPd),
              (std::vector<std::string>{"136 - 150MHz", "136 - 174MHz", "150 - 174MHz", "216 - 223MHz"}));
    EXPECT_EQ(D.cbPd->GetText(), "150 - 174MHz");
    Click(D.btnCancel);
    // Read inside the step, because the dialog is gone once WithDialog returns.
    accepted = D.Accepted;
  });
  EXPECT_FALSE(accepted);
  // Cancel leaves the stored model unchanged.
  EXPECT_EQ(ALL->ModelName, "N41(UHF)");

  // A stored model and band the lists lack: the first model and the first
  // of its bands.
  ALL->ModelName = "N99";
  ALL->BandText = "1 - 2MHz";
  WithDialog<TfModel>(30, fModel, [](TfModel& D) {
    EXPECT_EQ(D.cbCopmut->GetText(), "N41(UHF)");
    // Earlier the band followed the stored band text; here neither model nor band is found, so the
    // first model's first band is shown.
    EXPECT_EQ(D.cbPd->GetText(), "350 - 370MHz");
    Click(D.btnCancel);
  });
}

// ---------------------------------------------------------------------------
// About box.

TEST_F(SetupDialogsTest, AboutBoxWithoutLanguageFilesShowsItsStoredDigits) {
  // Without either language file, the about box keeps the captions stored in its form.
  fs::remove(Program / "English.Ini");
  fs::remove(Program / "Chinese.Ini");
  // Tag 61 runs the about command.
  WithDialog<TfFrmAbout>(61, fFrmAbout, [](TfFrmAbout& D) {
    EXPECT_EQ(D.Caption(), "N41/N42");
    const std::vector<std::string> shown{D.Label1->Caption(), D.Label2->Caption(), D.Label3->Caption(),
                                         D.Label8->Caption(), D.Label4->Caption(), D.Label9->Caption()};
    // Read in the order Label1, 2, 3, 8, 4, 9, the stored captions run 1 to 6.
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(D.Memo1->Lines()->ToVector(), (std::vector<std::string>{"7", "8", "", "9"}));
    EXPECT_FALSE(D.Panel1->Visible());
    EXPECT_TRUE(D.Memo1->ReadOnly());
    EXPECT_FALSE(D.ImApp->Picture()->Icon()->Empty());
    // A click on a label closes the box, which lets the modal loop return.
    Click(D.Label2);
  });
}

TEST_F(SetupDialogsTest, AboutBoxReadsItsTextsFromTheLanguageFileAndClosesOnItsBackground) {
  // The first language too: the about box always reads its file.
  WithDialog<TfFrmAbout>(61, fFrmAbout, [](TfFrmAbout& D) {
    EXPECT_EQ(D.Label1->Caption(), "VXN-N41/N42 programming software");
    EXPECT_EQ(D.Label3->Caption(), "Version 1.0");
    // Asserted, so the line lookups below stay within the memo.
    ASSERT_EQ(D.Memo1->Lines()->Count(), 4);
    // The memo's lines are label 5, label 6, a blank line and label 7, in that order.
    EXPECT_EQ(D.Memo1->Lines()->Strings(0), D.Label5->Caption());
    EXPECT_EQ(D.Memo1->Lines()->Strings(1), D.Label6->Caption());
    EXPECT_EQ(D.Memo1->Lines()->Strings(2), "");
    EXPECT_EQ(D.Memo1->Lines()->Strings(3), D.Label7->Caption());
    // Label 5 still showing its stored digit would mean the language file was not read.
    EXPECT_NE(D.Label5->Caption(), "7");
    // The memo and the image do not close it; the background does.
    Click(D.Memo1);
    Click(D.ImApp);
    EXPECT_TRUE(D.Visible());
    // A point 4 pixels inside the bottom-left corner of the client area is background, covered by
    // neither the memo nor the image.
    const TPoint corner = D.ClientToScreen({4, D.ClientHeight() - 4});
    win::InjectClick({corner.X, corner.Y});
    Application->ProcessMessages();
  });

  ChooseLanguage(1, "Chinese");
  WithDialog<TfFrmAbout>(61, fFrmAbout, [](TfFrmAbout& D) {
    EXPECT_EQ(D.Label3->Caption(), "版本 1.0");
    // The caption is the same in both languages.
    EXPECT_EQ(D.Caption(), "N41/N42");
    Click(D.Label1);
  });
}

// ---------------------------------------------------------------------------
// Embedded-message dialog.

TEST_F(SetupDialogsTest, EmbeddedMessageTakesLettersDigitsAndBlanksUpToThirtyTwo) {
  // Tag 18 runs the embedded-message command.
  WithDialog<TfEmbeddedMessage>(18, fEmbeddedMessage, [](TfEmbeddedMessage& D) {
    EXPECT_EQ(D.edEMA->GetText(), "");
    EXPECT_EQ(D.edEMB->GetText(), "");
    Click(D.edEMA);
    // Of this text the hyphen, the accented letter and the underscore are dropped and the blank is
    // kept, leaving Ab1 Z9.
    win::InjectText("Ab-1 é_Z9");
    Application->ProcessMessages();
    EXPECT_EQ(D.edEMA->GetText(), "Ab1 Z9");
    // Backspace still edits although other keys are filtered.
    win::InjectKeyPress(win::VK_BACK);
    Application->ProcessMessages();
    EXPECT_EQ(D.edEMA->GetText(), "Ab1 Z");
    Click(D.edEMB);
    // Forty-one characters: the limit keeps the first 32 x's, and the '!' beyond it never enters.
    win::InjectText(std::string(40, 'x') + "!");
    Application->ProcessMessages();
    EXPECT_EQ(D.edEMB->GetText(), std::string(32, 'x'));
    Click(D.btnOk);
  });
  // OK on this dialog does not mark the channel data as changed.
  EXPECT_FALSE(ALL->Dirty);
}

// ---------------------------------------------------------------------------
// Pictures.

class DialogPictureTest : public SetupDialogsTest {
 protected:
  // The dialog's window as drawn now, kept as app_pictures/<Name>.png
  // beside the test program.
  static TBitmap& Picture(TForm& Dialog, const std::string& Name) {
    // One static bitmap is reused, so the returned reference holds this picture only until the
    // next Picture call overwrites it.
    static TBitmap picture;
    // Pending paints are handled first, so the snapshot shows the dialog as drawn now.
    Application->ProcessMessages();
    SnapshotWindow(Dialog.Handle(), picture);
    const fs::path folder = fs::path(ExtractFilePath(Application->ExeName())) / "app_pictures";
    fs::create_directories(folder);
    SavePng(picture, folder / (Name + ".png"));
    return picture;
  }
  // The colours drawn inside a control's rectangle.
  static std::set<TColor> Colours(TBitmap& Picture, TForm& Dialog, TControl* Control) {
    std::set<TColor> seen;
    // The control's origin is taken in screen coordinates; SnapshotPixel maps each screen point
    // into the dialog's snapshot.
    const TPoint origin = Control->ClientToScreen({0, 0});
    for (Integer y = 0; y < Control->Height(); ++y)
      for (Integer x = 0; x < Control->Width(); ++x)
        seen.insert(SnapshotPixel(Picture, Dialog.Handle(), {origin.X + x, origin.Y + y}));
    return seen;
  }
  // Every dialog: fixed size, only the system menu, centred on the main window.
  static void ExpectFixedAndCentred(TForm& Dialog) {
    EXPECT_EQ(Dialog.BorderStyle(), bsSingle) << Dialog.Name();
    EXPECT_EQ(Dialog.BorderIcons(), TBorderIcons{biSystemMenu}) << Dialog.Name();
    EXPECT_EQ(Dialog.Position(), poMainFormCenter) << Dialog.Name();
    // Compares twice the centres to stay in integers: dialog left 100, width 300 against main left
    // 50, width 500 gives 200+300-100-500 = -100 and fails; equal centres give 0, and 1 allows an
    // odd width difference.
    EXPECT_LE(std::abs(2 * Dialog.Left() + Dialog.Width() - 2 * fMainFrm->Left() - fMainFrm->Width()), 1)
        << Dialog.Name();
  }
  // Dark when each of the three low bytes is below 0x50; bytes 0x10, 0x20, 0x30 count as dark,
  // while 0x60 in any one of them does not.
  static bool Dark(TColor c) { return (c & 0xFF) < 0x50 && ((c >> 8) & 0xFF) < 0x50 && ((c >> 16) & 0xFF) < 0x50; }
  static bool AnyDark(const std::set<TColor>& Colours) {
    return std::any_of(Colours.begin(), Colours.end(), Dark);
  }
};

TEST_F(DialogPictureTest, PortDialogDrawsDisabledButtonsGreyAndMarksTheCheckedOne) {
  SerialDevices.Add("ttyUSB0");
  SerialDevices.Add("ttyUSB1");
  Shown();
  ALL->PortName = "COM2";
  WithDialog<TfSetPort>(31, fSetPort, [&](TfSetPort& D) {
    TBitmap& picture = Picture(D, "SetPort");
    ExpectFixedAndCentred(D);
    // Enabled captions are drawn in the text colour, disabled ones never.
    EXPECT_TRUE(AnyDark(Colours(picture, D, D.PortButton(1))));
    EXPECT_FALSE(AnyDark(Colours(picture, D, D.PortButton(3))));
    // More than one colour shows something is drawn on COM3's button even though none of it is
    // dark.
    EXPECT_GT(Colours(picture, D, D.PortButton(3)).size(), 1u) << "COM3's caption is not drawn";
    // The checked mark differs from the unchecked one beside it.
    auto mark = [&](Integer n) {
      std::vector<TColor> pixels;
      TcxRadioButton* b = D.PortButton(n);
      // ButtonRect is in the button's client coordinates, so each point is moved to the screen
      // before the lookup.
      const TRect r = b->ButtonRect();
      for (Integer y = r.Top; y < r.Bottom; ++y)
        for (Integer x = r.Left; x < r.Right; ++x) {
          const TPoint p = b->ClientToScreen({x, y});
          pixels.push_back(SnapshotPixel(picture, D.Handle(), p));
        }
      return pixels;
    };
    // Non-empty, so the inequality below does not compare two empty lists.
    EXPECT_FALSE(mark(2).empty());
    EXPECT_NE(mark(2), mark(1));
    Click(D.btnCancel);
  });
}

TEST_F(DialogPictureTest, AboutBoxDrawsTheIconAndItsTexts) {
  WithDialog<TfFrmAbout>(61, fFrmAbout, [&](TfFrmAbout& D) {
    TBitmap& picture = Picture(D, "FrmAbout");
    ExpectFixedAndCentred(D);
    // More than three colours inside ImApp means an image is drawn, not a plain fill.
    EXPECT_GT(Colours(picture, D, D.ImApp).size(), 3u) << "no icon in ImApp";
    EXPECT_TRUE(AnyDark(Colours(picture, D, D.Label1)));
    EXPECT_TRUE(AnyDark(Colours(picture, D, D.Memo1)));
    Click(D.Label1);
  });
}

TEST_F(DialogPictureTest, ModelLanguageAndMessageDialogsDrawTheirChoicesAndButtons) {
  // Each dialog's combo boxes or edits, and both buttons, carry drawn text.
  WithDialog<TfModel>(30, fModel, [&](TfModel& D) {
    TBitmap& picture = Picture(D, "Model");
    ExpectFixedAndCentred(D);
    // The label is checked with the choices and buttons, since each carries text.
    for (TControl* c : std::vector<TControl*>{D.cbCopmut, D.cbPd, D.lbModel, D.btnOk, D.btnCancel})
      EXPECT_TRUE(AnyDark(Colours(picture, D, c))) << c->Name();
    Click(D.btnCancel);
  });
  WithDialog<TfSetLanguage>(32, fSetLanguage, [&](TfSetLanguage& D) {
    TBitmap& picture = Picture(D, "SetLanguage");
    ExpectFixedAndCentred(D);
    for (TControl* c : std::vector<TControl*>{D.cbLanguage, D.lbName, D.btnOk, D.btnCancel})
      EXPECT_TRUE(AnyDark(Colours(picture, D, c))) << c->Name();
    Click(D.btnCancel);
  });
  WithDialog<TfEmbeddedMessage>(18, fEmbeddedMessage, [&](TfEmbeddedMessage& D) {
    // Text is typed into the first edit before the snapshot, so only that edit should hold dark
    // glyphs.
    Click(D.edEMA);
    win::InjectText("HELLO");
    TBitmap& picture = Picture(D, "EmbeddedMessage");
    ExpectFixedAndCentred(D);
    EXPECT_TRUE(AnyDark(Colours(picture, D, D.edEMA)));
    EXPECT_FALSE(AnyDark(Colours(picture, D, D.edEMB))) << "the empty edit shows text";
    EXPECT_TRUE(AnyDark(Colours(picture, D, D.btnOk)));
    Click(D.btnCancel);
  });
}

}  // namespace
