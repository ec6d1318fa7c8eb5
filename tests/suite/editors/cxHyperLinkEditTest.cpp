// The hyperlink edit on a shown form: the prefix put in front of bare
// addresses (and never in front of a link that has its scheme), the start
// gestures through the message loop, opening through a fake shell launcher
// with refused schemes and a failing start, OnStartClick taking over, the
// hand cursor of a single-click link, and the prefix through a form file.
// Our renderer, headless.
#include "suite/editors/cxHyperLinkEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/rtl/FormFiles.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/TypInfo.h"
#include "platform/win/GdiShapes.h"
#include "platform/win/Painting.h"
#include "platform/win/Shell.h"
#include "suite/editors/cxEditRepository.h"
#include "tests/suite/editors/EditorOnFormFixture.h"

namespace {

TcxHyperLinkEditProperties* Props(TcxHyperLinkEdit* e) {
  return static_cast<TcxHyperLinkEditProperties*>(e->GetProperties());
}

class HyperLinkEdit : public EditorOnForm<TcxHyperLinkEdit> {
 protected:
  void SetUp() override {
    EditorOnForm::SetUp();
    win::SetShellLauncher([this](const std::vector<std::string>& argv) {
      opened.push_back(argv.back());
      return launcherWorks;
    });
    Application->OnException = TExceptionEvent(this, &HyperLinkEdit::Reported);
  }
  void TearDown() override {
    Application->OnException = nullptr;
    win::SetShellLauncher(nullptr);
    EditorOnForm::TearDown();
  }
  win::POINT Screen(TControl* c, Integer x, Integer y) {
    const TPoint p = c->ClientToScreen({x, y});
    return {p.X, p.Y};
  }
  win::POINT EditCentre() { return Screen(edit, edit->Width() / 2, edit->Height() / 2); }

 public:
  void Reported(TObject*, Exception* E) { errors.push_back(E->Message); }
  void StartClicked(TObject* Sender) { starts.push_back(Sender); }

 protected:

  std::vector<std::string> opened;
  std::vector<std::string> errors;
  std::vector<TObject*> starts;
  bool launcherWorks = true;
};

TEST(HyperLinkEditProperties, AddPrefixLeavesLinksWithASchemeAlone) {
  InitializeEditors();
  TcxHyperLinkEditProperties props(nullptr);
  EXPECT_EQ(props.Prefix(), "http://");
  struct Case {
    const char* prefix;
    const char* text;
    const char* link;
  } cases[] = {
      {"http://", "www.example.org", "http://www.example.org"},
      {"http://", "  www.example.org  ", "http://www.example.org"},
      {"http://", "http://x.org", "http://x.org"},
      {"http://", "HTTP://x.org", "HTTP://x.org"},
      {"http://", "Http://x.org", "Http://x.org"},
      {"http://", "https://x.org", "https://x.org"},
      {"http://", "ftp://files.x.org", "ftp://files.x.org"},
      {"http://", "svn+ssh://x.org", "svn+ssh://x.org"},
      {"http://", "mailto:a@b.org", "mailto:a@b.org"},
      {"http://", "MAILTO:a@b.org", "MAILTO:a@b.org"},
      {"http://", "a@b.org", "http://a@b.org"},
      {"http://", "x.org/path://y", "http://x.org/path://y"},
      {"http://", "", ""},
      {"http://", "   ", "   "},
      {"", "www.example.org", "www.example.org"},
      {"ftp://", "FTP://files.x.org", "FTP://files.x.org"},
  };
  for (const Case& c : cases) {
    props.SetPrefix(c.prefix);
    EXPECT_EQ(props.AddPrefix(c.text), c.link) << "'" << c.text << "' with '" << c.prefix << "'";
  }
}

TEST_F(HyperLinkEdit, DefaultsRegistrationAndStyle) {
  TcxHyperLinkEditProperties* p = Props(edit);
  EXPECT_TRUE(p->AutoComplete());
  EXPECT_FALSE(p->SingleClick());
  EXPECT_FALSE(p->AutoSelect());
  EXPECT_EQ(p->LinkColor(), clBlue);
  EXPECT_EQ(p->StartKey(), scCtrl | 13);
  EXPECT_EQ(GetClass("TcxEditRepositoryHyperLinkItem"), TcxEditRepositoryHyperLinkItem::StaticClass());
  EXPECT_NE(GetRegisteredEditProperties()->IndexOfClass(TcxHyperLinkEditProperties::StaticClass()), -1);
  // The text is drawn underlined in the link colour of the settings.
  p->SetLinkColor(clRed);
  EXPECT_EQ(edit->Style()->TextColor(), clRed);
  EXPECT_TRUE(edit->Style()->TextStyle().Contains(fsUnderline));
  EXPECT_EQ(p->SupportedOperations() & 1, 0u);
  p->SetSingleClick(true);
  EXPECT_EQ(p->SupportedOperations() & 1, 1u);
}

TEST_F(HyperLinkEdit, AutoCompleteStoresThePrefixedLinkOnlyWhenOn) {
  for (bool autoComplete : {true, false}) {
    SCOPED_TRACE(autoComplete);
    Props(edit)->SetAutoComplete(autoComplete);
    edit->SetText("");
    Focus(edit);
    Type("www.example.org");
    Focus(other);
    EXPECT_EQ(VarToStr(edit->EditValue()), autoComplete ? "http://www.example.org" : "www.example.org");
    // Opening puts the prefix in front either way.
    Focus(edit);
    Press(win::VK_RETURN, false, true);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "http://www.example.org");
    opened.clear();
  }
  // A link typed with capital letters is not prefixed a second time.
  edit->SetText("");
  Focus(edit);
  Type("HTTPS://Example.org");
  Focus(other);
  EXPECT_EQ(VarToStr(edit->EditValue()), "HTTPS://Example.org");
}

TEST_F(HyperLinkEdit, OnlyWebFileTransferAndMailLinksAreOpened) {
  struct Case {
    const char* prefix;
    const char* text;
    const char* opened;  // nullptr: refused with an error naming the link
  } cases[] = {
      {"http://", "x.org", "http://x.org"},
      {"http://", "https://x.org/a?b", "https://x.org/a?b"},
      {"http://", "ftp://files.x.org", "ftp://files.x.org"},
      {"http://", "mailto:a@b.org", "mailto:a@b.org"},
      {"", "/bin/sh", nullptr},
      {"", "notes.txt", nullptr},
      {"http://", "file:///etc/passwd", nullptr},
      {"http://", "javascript://alert(1)", nullptr},
  };
  Focus(edit);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Props(edit)->SetPrefix(c.prefix);
    edit->SetText(c.text);
    opened.clear();
    errors.clear();
    Press(win::VK_RETURN, false, true);
    if (c.opened) {
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_EQ(opened[0], c.opened);
      EXPECT_TRUE(errors.empty());
    } else {
      EXPECT_TRUE(opened.empty());
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(c.text), std::string::npos) << errors[0];
    }
  }
  // A start the shell cannot make is reported, not passed over.
  launcherWorks = false;
  Props(edit)->SetPrefix("http://");
  edit->SetText("x.org");
  errors.clear();
  Press(win::VK_RETURN, false, true);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("http://x.org"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("no program"), std::string::npos) << errors[0];
}

TEST_F(HyperLinkEdit, StartGesturesKeyAndHandler) {
  Focus(edit);
  // A blank text opens nothing.
  edit->SetText("   ");
  Press(win::VK_RETURN, false, true);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(errors.empty());

  edit->SetText("x.org");
  // A double click opens when single click is off.
  win::InjectDoubleClick(EditCentre());
  Pump();
  ASSERT_EQ(opened.size(), 1u);

  // StartKey 0: no key opens, Ctrl+Enter included.
  Props(edit)->SetStartKey(0);
  Press(win::VK_RETURN, false, true);
  EXPECT_EQ(opened.size(), 1u);
  Props(edit)->SetStartKey(ShortCut(win::VK_F5, {}));
  Press(win::VK_F5);
  EXPECT_EQ(opened.size(), 2u);

  // A handler replaces opening: own settings first, then a linked item's.
  Props(edit)->OnStartClick = TNotifyEvent(this, &HyperLinkEdit::StartClicked);
  Press(win::VK_F5);
  EXPECT_EQ(opened.size(), 2u);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0], edit);
  Props(edit)->OnStartClick = nullptr;
  TcxEditRepository repository(nullptr);
  auto* item = new TcxEditRepositoryHyperLinkItem(&repository);
  item->KindProperties()->OnStartClick = TNotifyEvent(this, &HyperLinkEdit::StartClicked);
  item->KindProperties()->SetStartKey(ShortCut(win::VK_F5, {}));
  edit->SetRepositoryItem(item);
  Press(win::VK_F5);
  EXPECT_EQ(starts.size(), 2u);
  EXPECT_EQ(opened.size(), 2u);
  edit->SetRepositoryItem(nullptr);
}

TEST_F(HyperLinkEdit, SingleClickOpensOnAPlainClickWithAHandCursor) {
  Props(edit)->SetSingleClick(true);
  edit->SetText("x.org");
  const TCursor before = edit->Cursor();
  win::InjectMouseMove(EditCentre());
  Pump();
  EXPECT_EQ(edit->Cursor(), crHandPoint);
  EXPECT_EQ(edit->InnerEdit()->Control()->Cursor(), crHandPoint);

  // A click that ends a selection selects; it does not open.
  Focus(edit);
  edit->SetSelection(0, 3);
  const win::POINT p = EditCentre();
  win::InjectMouseButton(win::VK_LBUTTON, true, p);
  Pump();
  edit->SetSelection(0, 3);
  win::InjectMouseButton(win::VK_LBUTTON, false, p);
  Pump();
  EXPECT_TRUE(opened.empty());

  // Away from the first click: not a double click.
  edit->SetSelection(0, 0);
  win::InjectClick({p.x + 20, p.y});
  Pump();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "http://x.org");

  win::InjectMouseMove(Screen(other, 5, 5));
  Pump();
  EXPECT_EQ(edit->Cursor(), before);
}

// The longest run of pixels of one colour along a row of a control.
Integer LongestLinkColourRun(TWinControl* c, TColor colour) {
  win::HDC dc = win::GetDC(c->Handle());
  ScopeExit release([c, dc] { win::ReleaseDC(c->Handle(), dc); });
  Integer longest = 0;
  for (Integer y = 0; y < c->Height(); ++y) {
    Integer run = 0;
    for (Integer x = 0; x < c->Width(); ++x) {
      run = static_cast<TColor>(win::GetPixel(dc, x, y)) == colour ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  return longest;
}

// The inner edit that shows the text while a person edits it draws the link
// underlined too: "w" has no straight stroke, so a long run of the link
// colour along a row is the underline.
TEST_F(HyperLinkEdit, TheInnerEditShowsTheLinkUnderlined) {
  edit->SetText("wwwwwwww");
  Props(edit)->SetLinkColor(clBlue);
  win::InjectClick(EditCentre());
  Pump();
  TWinControl* inner = edit->InnerEdit()->Control();
  ASSERT_TRUE(inner->Focused());
  ASSERT_TRUE(inner->Visible());
  EXPECT_TRUE(inner->Font()->GetStyle().Contains(fsUnderline));
  EXPECT_EQ(inner->Font()->GetColor(), clBlue);
  inner->Repaint();
  EXPECT_GE(LongestLinkColourRun(inner, clBlue), 30);
}

class HyperLinkForm : public TForm {
  VXN_DECLARE_CLASS(HyperLinkForm)

 public:
  using TForm::TForm;
};

}  // namespace

VXN_IMPLEMENT_CREATABLE_CLASS(HyperLinkForm, TForm)

namespace {

TEST(HyperLinkEditStream, APrefixIsStoredOnlyWhenNotTheDefaultAndAnEmptyOneStaysEmpty) {
  InitializeEditors();
  RegisterClasses({HyperLinkForm::StaticClass()});
  struct Case {
    const char* prefix;
    bool written;
  } cases[] = {{"http://", false}, {"", true}, {"ftp://", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    HyperLinkForm form(nullptr);
    auto* edit = new TcxHyperLinkEdit(&form);
    static_cast<TComponent*>(edit)->SetName("Link");
    edit->SetParent(&form);
    Props(edit)->SetPrefix(c.prefix);
    const std::string text = WriteComponentText(&form);
    EXPECT_EQ(text.find("Prefix") != std::string::npos, c.written) << text;

    HyperLinkForm loaded(nullptr);
    ReadComponentText(text, &loaded);
    auto* read = dynamic_cast<TcxHyperLinkEdit*>(loaded.FindComponent("Link"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Props(read)->Prefix(), c.prefix);
  }
}

TEST(HyperLinkEditProperties, CopyTakesTheLinkSettings) {
  InitializeEditors();
  TcxHyperLinkEditProperties a(nullptr), b(nullptr);
  a.SetAutoComplete(false);
  a.SetLinkColor(clGreen);
  a.SetPrefix("");
  a.SetSingleClick(true);
  a.SetStartKey(0);
  b.Assign(&a);
  EXPECT_FALSE(b.AutoComplete());
  EXPECT_EQ(b.LinkColor(), clGreen);
  EXPECT_EQ(b.Prefix(), "");
  EXPECT_TRUE(b.SingleClick());
  EXPECT_EQ(b.StartKey(), 0);
}

}  // namespace
