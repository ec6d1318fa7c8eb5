// The BLOB editor on a shown form, driven through the message loop: the
// automatic kind from the data provider, the icon per kind and state, OLE
// values that open nothing, the popup memo closed by Escape, F4, Enter and
// Ctrl+Enter, a read-only editor's lone "&Close" button, the first line as
// the display text, and an unreadable picture that OK does not overwrite.
// Our renderer, headless.
#include "suite/editors/cxBlobEdit.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win/Gdi.h"
#include "platform/win/GdiShapes.h"
#include "platform/win/Painting.h"
#include "suite/editors/cxEditDefaultValuesProvider.h"
#include "tests/suite/editors/EditorOnFormFixture.h"
#include "tests/suite/editors/PopupLoopDriver.h"
#include "tests/support/GalleryProgram.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/Pictures.h"
#include "tests/support/VisualStylesScope.h"

namespace {

// A data provider that names the kind of its field's BLOB.
class BlobKindProvider : public TcxCustomEditDefaultValuesProvider {
 public:
  explicit BlobKindProvider(Integer AKind) : TcxCustomEditDefaultValuesProvider(nullptr), Kind(AKind) {}
  Integer DefaultBlobKind() override { return Kind; }
  Integer Kind;
};

// Unchecked static_cast: the editor's properties must really be TcxBlobEditProperties, which holds
// for every TcxBlobEdit the fixture builds.
TcxBlobEditProperties* BlobProps(TcxBlobEdit* e) { return static_cast<TcxBlobEditProperties*>(e->GetProperties()); }

class BlobEdit : public EditorOnForm<TcxBlobEdit> {
 protected:
  TcxBlobEditViewInfo* ViewInfo() { return static_cast<TcxBlobEditViewInfo*>(edit->EditViewInfo()); }
  // dynamic_cast gives null when no popup editor exists or when it is not a memo, for example the
  // picture popup of a bekPict editor.
  TcxPopupMemo* Memo() { return dynamic_cast<TcxPopupMemo*>(edit->PopupEditor()); }
  // Focus comes first so that the F4 sent by the opener reaches this editor. PopupLoopDriver::Run
  // gets F4 as the way to open the popup and the steps to run in turn. The last step is expected
  // to close it. The final Pump lets the messages of the closing run before the caller checks the
  // stored value.
  void OpenAnd(std::vector<PopupLoopDriver::Step> steps) {
    Focus(edit);
    PopupLoopDriver::Run(edit, [this] { Press(win::VK_F4); }, std::move(steps));
    Pump();
  }
  // Recalculating and then pumping makes ImageIndex, Text and the rectangles read afterwards
  // reflect the kind and value just set.
  void Refresh() {
    edit->RecalculateAtCursor();
    Pump();
  }
  // Reads straight from the editor window's DC, which is released before returning, so the colour
  // is what was last painted there and not what a fresh paint would give.
  TColor Pixel(Integer x, Integer y) {
    win::HDC dc = win::GetDC(edit->Handle());
    const win::COLORREF at = win::GetPixel(dc, x, y);
    win::ReleaseDC(edit->Handle(), dc);
    return static_cast<TColor>(at);
  }
};

TEST_F(BlobEdit, TheAutomaticKindComesFromTheDataProvider) {
  EXPECT_EQ(GetClass("TcxEditRepositoryBlobItem"), TcxEditRepositoryBlobItem::StaticClass());
  EXPECT_NE(GetRegisteredEditProperties()->IndexOfClass(TcxBlobEditProperties::StaticClass()), -1);
  struct Case {
    Integer providerKind;
    TcxBlobEditKind kind;
    TcxEditButtonKind button;
  } cases[] = {{3, bekMemo, bkDown}, {2, bekPict, bkDown}, {4, bekOle, bkEllipsis}, {1, bekBlob, bkEllipsis}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.providerKind);
    // A new properties object for each case, so a kind resolved in one case cannot carry over into
    // the next.
    TcxBlobEditProperties props(nullptr);
    BlobKindProvider provider(c.providerKind);
    props.SetDefaultValuesProvider(&provider);
    EXPECT_EQ(props.BlobEditKind(), bekAuto);
    props.ResolveAutoKind();
    EXPECT_EQ(props.BlobEditKind(), c.kind) << "resolved and kept";
    EXPECT_EQ(props.Buttons()->Items(0)->Kind(), c.button);
    // Locals die in reverse order, so provider goes before props. Detaching it first keeps props
    // from holding a pointer to a destroyed object.
    props.SetDefaultValuesProvider(nullptr);
  }
  // A memo editor: its icon, then the memo opens.
  BlobKindProvider memoField(3);
  // The editor keeps a pointer to this stack object, so it is detached again before the test ends.
  BlobProps(edit)->SetDefaultValuesProvider(&memoField);
  edit->SetEditValue(Variant(std::string("notes")));
  Refresh();
  EXPECT_EQ(BlobProps(edit)->BlobEditKind(), bekMemo);
  // 3 is the memo-with-value icon, the same index the icon table of the next test gives for
  // bekMemo with text.
  EXPECT_EQ(ViewInfo()->ImageIndex, 3);
  OpenAnd({[this] {
    ASSERT_NE(Memo(), nullptr);
    EXPECT_EQ(Memo()->GetText(), "notes");
    Press(win::VK_ESCAPE);
  }});
  BlobProps(edit)->SetDefaultValuesProvider(nullptr);
}

TEST_F(BlobEdit, TheIconFollowsKindAndValue) {
  struct Case {
    TcxBlobEditKind kind;
    Variant value;
    Integer icon;
  } cases[] = {
      {bekBlob, Null(), 0},          {bekBlob, Variant(std::string("x")), 1}, {bekMemo, Null(), 2},
      {bekMemo, Variant(std::string()), 2}, {bekMemo, Variant(std::string("x")), 3}, {bekPict, Null(), 4},
      {bekPict, Variant(std::string("x")), 5}, {bekOle, Null(), 6},          {bekOle, Variant(std::string("x")), 7},
  };
  for (const Case& c : cases) {
    BlobProps(edit)->SetBlobEditKind(c.kind);
    edit->SetEditValue(c.value);
    Refresh();
    EXPECT_EQ(ViewInfo()->ImageIndex, c.icon) << static_cast<int>(c.kind) << " " << VarToStr(c.value);
  }
  // The icon sits in the middle of the client area.
  const TRect client = ViewInfo()->ClientRect, icon = ViewInfo()->IconRect;
  // Centred with integer division. Example: a client 40 wide and images 16 wide give (40 - 16) / 2
  // = 12 pixels from the client's left edge.
  EXPECT_EQ(icon.Left - client.Left, (client.Width() - BlobImageList()->Width()) / 2);
  EXPECT_EQ(BlobImageList()->Count(), 8);
  // The icon widens the size the editor asks for.
  auto measuredWidth = [this](TcxBlobPaintStyle AStyle) {
    BlobProps(edit)->SetBlobPaintStyle(AStyle);
    TcxScreenCanvas canvas;
    TSize size{};
    BlobProps(edit)->MeasureEditSize(&canvas, edit->GetStyle(), false, Null(), TcxEditSizeLimits{}, size);
    return size.cx;
  };
  EXPECT_EQ(measuredWidth(bpsIcon) - measuredWidth(bpsText), BlobImageList()->Width());
}

TEST_F(BlobEdit, OleValuesOpenNothing) {
  BlobProps(edit)->SetBlobEditKind(bekOle);
  edit->SetEditValue(Variant(std::string("object")));
  EXPECT_EQ(BlobProps(edit)->Buttons()->Items(0)->Kind(), bkEllipsis);
  Focus(edit);
  // For OLE the button is an ellipsis, and F4 creates no popup editor at all.
  Press(win::VK_F4);
  EXPECT_FALSE(edit->IsPopupShown());
  EXPECT_EQ(edit->PopupEditor(), nullptr);
  EXPECT_EQ(edit->ActiveProperties()->DisplayTextOf(edit->EditValue(), true), u"OLE");
}

TEST_F(BlobEdit, EscapeNeverStoresAndFourStoresWithAlwaysSaveData) {
  BlobProps(edit)->SetBlobEditKind(bekMemo);
  edit->SetEditValue(Variant(std::string("old")));
  struct Case {
    Word key;
    bool alwaysSave;
    const char* stored;
  } cases[] = {{win::VK_ESCAPE, true, "old"}, {win::VK_F4, true, "oldnew"}, {win::VK_F4, false, "old"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + (c.alwaysSave ? " saving" : ""));
    // Reset for each case, because an earlier case may have stored "oldnew".
    edit->SetEditValue(Variant(std::string("old")));
    BlobProps(edit)->SetAlwaysSaveData(c.alwaysSave);
    OpenAnd({[this] {
               // Ctrl+End puts the caret after the existing text, so typing appends and gives
               // "oldnew".
               Press(win::VK_END, false, true);
               Type("new");
             },
             [&] { Press(c.key); }});
    EXPECT_EQ(VarToStr(edit->EditValue()), c.stored);
  }
}

TEST_F(BlobEdit, EnterBreaksTheLineWhileCtrlEnterStores) {
  BlobProps(edit)->SetBlobEditKind(bekMemo);
  // With WantReturns on, a plain Enter belongs to the memo and inserts a CR LF pair.
  BlobProps(edit)->SetMemoWantReturns(true);
  edit->SetEditValue(Variant(std::string("a")));
  OpenAnd({[this] {
             Press(win::VK_END, false, true);
             Press(win::VK_RETURN);
             Type("b");
             EXPECT_TRUE(edit->IsPopupShown()) << "Enter is the memo's";
             ASSERT_NE(edit->PopupOKButton(), nullptr);
             EXPECT_TRUE(edit->PopupOKButton()->Enabled()) << "enabled at the first change";
           },
           [this] { Press(win::VK_RETURN, false, true); }});
  EXPECT_EQ(VarToStr(edit->EditValue()), "a\r\nb");
  // Without WantReturns, Enter closes and stores.
  BlobProps(edit)->SetMemoWantReturns(false);
  // The caret position on reopening is not set, so only the presence of 'c' is checked and not the
  // whole string.
  OpenAnd({[this] { Type("c"); }, [this] { Press(win::VK_RETURN); }});
  EXPECT_NE(VarToStr(edit->EditValue()).find('c'), std::string::npos);
}

TEST_F(BlobEdit, AReadOnlyEditorOnlyClosesAndNeverStores) {
  BlobProps(edit)->SetBlobEditKind(bekMemo);
  BlobProps(edit)->SetReadOnly(true);
  edit->SetEditValue(Variant(std::string("fixed")));
  // Read-only: no OK button, and Cancel is captioned "&Close". Neither typing nor F4 changes the
  // value.
  OpenAnd({[this] {
             EXPECT_EQ(edit->PopupOKButton(), nullptr);
             ASSERT_NE(edit->PopupCancelButton(), nullptr);
             EXPECT_EQ(edit->PopupCancelButton()->Caption(), "&Close");
             Type("more");
           },
           [this] { Press(win::VK_F4); }});
  EXPECT_EQ(VarToStr(edit->EditValue()), "fixed");
}

TEST_F(BlobEdit, ThePopupClosesThroughItsButtonsOnly) {
  BlobProps(edit)->SetBlobEditKind(bekMemo);
  edit->SetEditValue(Variant(std::string("notes")));
  OpenAnd({[this] {
    // The popup window's own close button is off. Closing goes through OK, Cancel or the keys.
    EXPECT_FALSE(edit->PopupWindow()->PopupViewInfo()->CloseButton) << "no close button beside OK and Cancel";
    EXPECT_TRUE(edit->PopupCancelButton()->Visible());
    Press(win::VK_ESCAPE);
  }});
}

TEST_F(BlobEdit, TheTextIsTheMemosAndOtherKindsHaveNone) {
  BlobProps(edit)->SetBlobEditKind(bekMemo);
  edit->SetEditValue(Variant(std::string("notes")));
  // For a memo, GetText and SetText go straight through to the edit value.
  EXPECT_EQ(edit->GetText(), "notes");
  edit->SetText("new notes");
  EXPECT_EQ(VarToStr(edit->EditValue()), "new notes");
  // While the popup shows, the text is the popup memo's.
  OpenAnd({[this] {
             Press(win::VK_END, false, true);
             Type("!");
             EXPECT_EQ(edit->GetText(), "new notes!");
             // While the popup shows, SetText writes into the popup memo and not into the edit
             // value. Escape then drops it.
             edit->SetText("replaced");
             EXPECT_EQ(Memo()->GetText(), "replaced");
           },
           [this] { Press(win::VK_ESCAPE); }});
  EXPECT_EQ(VarToStr(edit->EditValue()), "new notes") << "cancelled";
  // A picture or any other binary value has no text, and takes none.
  for (TcxBlobEditKind kind : {bekPict, bekBlob, bekOle}) {
    BlobProps(edit)->SetBlobEditKind(kind);
    edit->SetEditValue(Variant(std::string("bytes")));
    EXPECT_EQ(edit->GetText(), "") << static_cast<int>(kind);
    edit->SetText("text");
    EXPECT_EQ(VarToStr(edit->EditValue()), "bytes") << static_cast<int>(kind);
  }
}

TEST_F(BlobEdit, FontAndColourChangesReachTheOpenPopup) {
  BlobProps(edit)->SetBlobEditKind(bekMemo);
  edit->SetEditValue(Variant(std::string("notes")));
  OpenAnd({[this] {
             edit->Style()->Font()->SetSize(14);
             edit->Style()->SetColor(clYellow);
             // Pumped so that the style change reaches the already open memo and its buttons
             // before they are checked.
             Pump();
             EXPECT_EQ(Memo()->Style()->Font()->GetSize(), 14);
             EXPECT_EQ(Memo()->Style()->Color(), clYellow);
             EXPECT_EQ(edit->PopupCancelButton()->Font()->GetSize(), 14);
             EXPECT_EQ(edit->PopupOKButton()->Font()->GetSize(), 14);
           },
           [this] { Press(win::VK_ESCAPE); }});
}

TEST_F(BlobEdit, TheImagesLoadDialogStoresOnlyOnceThePopupHasClosed) {
  BlobProps(edit)->SetBlobEditKind(bekPict);
  edit->SetEditValue(Null());
  std::vector<Integer> notices;
  // Derives from TObject so that a method of it can be bound to TcxEditClosePopupEvent. Each call
  // records the reason it was given.
  struct Recorder : TObject {
    std::vector<Integer>* Notices;
    void Closed(TObject*, Integer Reason) { Notices->push_back(Reason); }
  } recorder;
  recorder.Notices = &notices;
  BlobProps(edit)->OnClosePopup = TcxEditClosePopupEvent(&recorder, &Recorder::Closed);
  // Kept outside the step so the call made after the popup has closed can reach the same popup
  // editor.
  TcxPopupImage* image = nullptr;
  OpenAnd({[&] {
             image = dynamic_cast<TcxPopupImage*>(edit->PopupEditor());
             ASSERT_NE(image, nullptr);
             TBitmap bitmap;
             FillTestBitmap(bitmap, 3, 3, clBlue);
             image->Picture()->SetGraphic(&bitmap);
             // The dialog ends while the popup still shows: the popup's own
             // closing decides.
             image->ActiveProperties()->OnClosePopup(image, 4);
             EXPECT_TRUE(VarIsNull(edit->EditValue()));
             EXPECT_TRUE(notices.empty());
           },
           [this] { Press(win::VK_ESCAPE); }});
  EXPECT_TRUE(VarIsNull(edit->EditValue())) << "cancelled";
  notices.clear();
  // The dialog ended after the popup closed: the picture is stored.
  image->ActiveProperties()->OnClosePopup(image, 4);
  EXPECT_EQ(VarToStr(edit->EditValue()), BmpFileBytes(3, 3, clBlue));
  EXPECT_EQ(notices, std::vector<Integer>{4});
}

TEST_F(BlobEdit, TextPaintingShowsTheFirstLine) {
  BlobProps(edit)->SetBlobEditKind(bekMemo);
  BlobProps(edit)->SetBlobPaintStyle(bpsText);
  edit->SetEditValue(Variant(std::string("first line\r\nsecond line")));
  Refresh();
  // With bpsText no icon is chosen (-1), and the text stops at the first CR LF.
  EXPECT_EQ(ViewInfo()->ImageIndex, -1);
  EXPECT_EQ(ViewInfo()->Text, "first line");
  BlobProps(edit)->SetBlobPaintStyle(bpsDefault);
  Refresh();
  // With bpsDefault the text is a kind label: upper case when a value is present, lower case for
  // Null.
  EXPECT_EQ(ViewInfo()->Text, "(MEMO)");
  edit->SetEditValue(Null());
  Refresh();
  EXPECT_EQ(ViewInfo()->Text, "(memo)");
}

// A BLOB shown as text, focused again when its popup closes by Escape, draws
// its whole focus frame; on a full repaint a clear column stands between the
// frame and the first letter. Both looks (our renderer and no styles).
TEST_F(BlobEdit, TheFocusFrameIsWholeAfterThePopupAndClearOfTheText) {
  BlobProps(edit)->SetBlobEditKind(bekMemo);
  BlobProps(edit)->SetBlobPaintStyle(bpsDefault);
  edit->SetEditValue(Variant(std::string("first line")));
  // Runs once with visual styles and once without. VisualStylesScope sets the mode for this
  // iteration only.
  for (bool themes : {true, false}) {
    const std::string look = themes ? "native" : "no-styles";
    SCOPED_TRACE(look);
    VisualStylesScope mode(themes);
    // Opening and closing by Escape must hand the focus back to the editor, which the asserts
    // check before the frame is measured.
    OpenAnd({[&] { Press(win::VK_ESCAPE); }});
    ASSERT_TRUE(edit->Focused());
    ASSERT_FALSE(edit->IsPopupShown());
    TBitmap picture;
    SnapshotWindow(form->Handle(), picture);
    // Saved for looking at by eye. The checks below read the live window, not this file.
    picture.SaveToFile(PicturePath("blob-focus-after-popup-" + look + ".bmp"));
    const TRect inner = ViewInfo()->InnerControlRect;
    // The focus frame lies one pixel inside the inner control rectangle.
    const TRect frame{inner.Left + 1, inner.Top + 1, inner.Right - 1, inner.Bottom - 1};
    // FillColor may be a system colour, so it is resolved to RGB before being compared with
    // GetPixel results.
    const TColor fill = static_cast<TColor>(ColorToRGB(ViewInfo()->FillColor));
    // Counts the pixels in the inclusive rectangle that differ from the fill colour.
    auto marks = [&](Integer x0, Integer y0, Integer x1, Integer y1) {
      Integer n = 0;
      for (Integer x = x0; x <= x1; ++x)
        for (Integer y = y0; y <= y1; ++y) n += Pixel(x, y) != fill;
      return n;
    };
    // Every edge carries the dotted frame, every other pixel at least.
    EXPECT_GE(marks(frame.Left + 1, frame.Top, frame.Right - 2, frame.Top), (frame.Width() - 2) / 2 - 1) << "top";
    EXPECT_GE(marks(frame.Left, frame.Top + 1, frame.Left, frame.Bottom - 2), (frame.Height() - 2) / 2 - 1) << "left";
    EXPECT_GE(marks(frame.Right - 1, frame.Top + 1, frame.Right - 1, frame.Bottom - 2), (frame.Height() - 2) / 2 - 1)
        << "right";
    EXPECT_GE(marks(frame.Left + 1, frame.Bottom - 1, frame.Right - 2, frame.Bottom - 1), (frame.Width() - 2) / 2 - 1)
        << "bottom";

    // A full repaint, not the partial one after the popup, is what must leave the column next to
    // the frame clear.
    edit->Invalidate();
    edit->Repaint();
    Pump();
    SnapshotWindow(form->Handle(), picture);
    picture.SaveToFile(PicturePath("blob-focus-repaint-" + look + ".bmp"));
    EXPECT_EQ(marks(frame.Left + 1, frame.Top + 1, frame.Left + 1, frame.Bottom - 2), 0)
        << "the column right of the frame is clear of the text";
    EXPECT_GT(marks(frame.Left + 2, frame.Top + 1, frame.Left + 12, frame.Bottom - 2), 0) << "the text is there";
    // Moves the focus away so the next look starts from an unfocused editor and draws its frame
    // afresh.
    Focus(other);
  }
}

TEST_F(BlobEdit, OkOverAnUnreadablePictureKeepsItsBytes) {
  BlobProps(edit)->SetBlobEditKind(bekPict);
  // Built from real 4x4 JPEG bytes passed through JpegDeclaring. The popup then shows a blank
  // picture for it, as the step checks.
  const std::string unreadable = JpegDeclaring(JpegFileBytes(4, 4), 20000, 20000);
  edit->SetEditValue(Variant(unreadable));
  OpenAnd({[this] {
             auto* image = dynamic_cast<TcxPopupImage*>(edit->PopupEditor());
             ASSERT_NE(image, nullptr);
             EXPECT_TRUE(PictureIsBlank(image->Picture()));
           },
           [this] { Press(win::VK_RETURN); }});
  EXPECT_EQ(VarToStr(edit->EditValue()), unreadable);
  // A picture really put in replaces it.
  OpenAnd({[this] {
             auto* image = dynamic_cast<TcxPopupImage*>(edit->PopupEditor());
             TBitmap bitmap;
             FillTestBitmap(bitmap, 5, 5, clRed);
             // The graphic is set between SetUserChanging(true) and SetUserChanging(false). After
             // OK, the stored value is the new bitmap's BMP bytes.
             image->SetUserChanging(true);
             image->Picture()->SetGraphic(&bitmap);
             image->SetUserChanging(false);
           },
           [this] { Press(win::VK_RETURN); }});
  EXPECT_EQ(VarToStr(edit->EditValue()), BmpFileBytes(5, 5, clRed));
}

}  // namespace
