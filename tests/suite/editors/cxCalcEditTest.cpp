// The calc edit on a shown form, driven through the message loop with
// injected keys in two locales: typing (separators, minus, letters), the
// texts of an unfocused edit (thousand separators, exponent form, display
// format, precision), the popup calculator (keys, Enter, Escape, QuickClose,
// an error closed as 0), pasting a currency text, leaving a lone minus (an
// error, the value kept) and an emptied text (Null); the settings (copy,
// precision from the data, registration, the repository item, the filter
// helper). Our renderer, headless.
#include "suite/editors/cxCalcEdit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Clipbrd.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/win/Input.h"
#include "platform/win/SysParams.h"
#include "suite/editors/EditorsStartup.h"
#include "suite/editors/cxEditDefaultValuesProvider.h"
#include "suite/editors/cxEditRepository.h"
#include "suite/editors/cxFilterEditsController.h"
#include "tests/suite/editors/EditorOnFormFixture.h"

namespace {

TFormatSettings CommaLocale() {
  TFormatSettings fs = TFormatSettings::English();
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = '.';
  fs.CurrencyString = "EUR";
  return fs;
}

class CalcEdit : public EditorOnForm<TcxCalcEdit> {
 public:
  void Reported(TObject*, Exception* E) { reported.push_back(E->Message); }

 protected:
  TcxCalcEditProperties* Props() { return edit->CalcProperties(); }
  std::string Text() { return edit->CurrentDisplayText(); }
  // Focused with the whole text selected, then the keys typed.
  int TypeOverAll(const std::string& keys) {
    Focus(edit);
    edit->SelectWholeText();
    const int beeps = win::BeepCount();
    Type(keys);
    return win::BeepCount() - beeps;
  }
  void Open() {
    Focus(edit);
    Press(win::VK_F4);
    ASSERT_TRUE(edit->IsPopupShown());
    ASSERT_TRUE(edit->Calculator()->Focused());
  }

  TFormatSettingsPin english;
  std::vector<std::string> reported;
};

TEST_F(CalcEdit, TypingKeepsOnlyNumbers) {
  struct Case {
    bool comma;
    const char* keys;
    const char* text;
    int beeps;
  };
  const Case cases[] = {
      {false, "12.", "12.", 0},  {false, "12,5", "12.5", 0}, {false, "12a", "12", 1}, {false, "-", "-", 0},
      {false, "-5", "-5", 0},    {false, "12-", "12", 1},    {false, "1.2.", "1.2", 1}, {false, "1e", "1", 1},
      {false, "+7", "7", 1},    {true, "1.5", "1,5", 0},    {true, "3,25", "3,25", 0}, {true, "x9", "9", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    TFormatSettingsPin locale(c.comma ? CommaLocale() : TFormatSettings::English());
    EXPECT_EQ(TypeOverAll(c.keys), c.beeps);
    EXPECT_EQ(Text(), c.text);
    Press(win::VK_ESCAPE);  // a lone minus would keep the focus
    Focus(other);
  }
  // Without BeepOnError a refused character is dropped silently.
  Props()->SetBeepOnError(false);
  EXPECT_EQ(TypeOverAll("4q"), 0);
  EXPECT_EQ(Text(), "4");
}

TEST_F(CalcEdit, UnfocusedTextsFollowTheFormatSettings) {
  struct Case {
    double value;
    bool thousands;
    bool scientific;
    const char* displayFormat;  // nullptr: none assigned
    const char* unfocused;
    const char* focused;
  };
  const Case cases[] = {
      {1500000.5, false, false, nullptr, "1500000.5", "1500000.5"},
      {1500000.5, true, false, nullptr, "1,500,000.5", "1,500,000.5"},
      {1500000.5, true, true, nullptr, "1.5000005E+6", "1.5000005E+6"},
      {2500.5, false, true, nullptr, "2.5005E+3", "2.5005E+3"},
      {0.02, false, true, nullptr, "2E-2", "2E-2"},
      {2500.5, false, false, "0.00", "2500.50", "2500.5"},
      {-3, false, false, "0.0;(0.0)", "(3.0)", "-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unfocused);
    Props()->SetUseThousandSeparator(c.thousands);
    Props()->SetScientificFormat(c.scientific);
    if (c.displayFormat)
      Props()->SetDisplayFormat(c.displayFormat);
    else
      Props()->AssignedValues()->SetDisplayFormat(false);
    edit->SetValue(c.value);
    Focus(other);
    EXPECT_EQ(Text(), c.unfocused);
    Focus(edit);
    EXPECT_EQ(Text(), c.focused);
    Focus(other);
  }
  // The precision rounds the shown value; 20 reads as 15.
  Props()->AssignedValues()->SetDisplayFormat(false);
  Props()->SetScientificFormat(false);
  Props()->SetUseThousandSeparator(false);
  Props()->SetPrecision(4);
  edit->SetValue(3.14159);
  EXPECT_EQ(Text(), "3.142");
  Props()->SetPrecision(20);
  EXPECT_EQ(Props()->Precision(), 15);
  EXPECT_EQ(edit->Calculator()->Precision(), 15);
  EXPECT_EQ(Text(), "3.14159");
}

class PrecisionProvider : public TcxCustomEditDefaultValuesProvider {
 public:
  PrecisionProvider() : TcxCustomEditDefaultValuesProvider(nullptr) {}
  Integer DefaultPrecision() override { return precision; }
  Integer precision = 6;
};

TEST(CalcEditProperties, PrecisionCopyDefaultsAndRegistration) {
  InitializeEditors();
  TcxCalcEditProperties a(nullptr), b(nullptr);
  EXPECT_EQ(a.Precision(), 15);
  EXPECT_TRUE(a.BeepOnError());
  EXPECT_FALSE(a.PopupSizeable());
  EXPECT_FALSE(a.ImmediateDropDown());
  EXPECT_TRUE(a.PostAfterPopupClosed());
  EXPECT_FALSE(a.CanFitPopupToWorkArea());
  // Unassigned, the precision follows the bound data; assigned, its own.
  PrecisionProvider provider;
  a.SetDefaultValuesProvider(&provider);
  EXPECT_EQ(a.Precision(), 6);
  provider.precision = 40;
  EXPECT_EQ(a.Precision(), 15);
  a.SetPrecision(9);
  EXPECT_EQ(a.Precision(), 9);
  EXPECT_TRUE(a.IsPrecisionStored());
  a.SetQuickClose(true);
  a.SetScientificFormat(true);
  a.SetUseThousandSeparator(true);
  a.SetBeepOnError(false);
  b.Assign(&a);
  EXPECT_EQ(b.Precision(), 9);
  EXPECT_TRUE(b.AssignedValues()->Precision());
  EXPECT_TRUE(b.QuickClose());
  EXPECT_TRUE(b.ScientificFormat());
  EXPECT_TRUE(b.UseThousandSeparator());
  EXPECT_FALSE(b.BeepOnError());
  EXPECT_FALSE(b.UsesThousandSeparators(false));  // not with the exponent form
  TcxCalcEditProperties c(nullptr);
  c.SetPrecision(3);
  c.Assign(&b);
  b.AssignedValues()->RestoreDefaults();
  c.Assign(&b);
  EXPECT_FALSE(c.AssignedValues()->Precision());
  a.SetDefaultValuesProvider(nullptr);

  // Edit values: numbers, Null and empty texts, and number texts.
  struct Valid {
    Variant value;
    bool valid;
  };
  const Valid values[] = {{Variant(2.5), true}, {Variant(7), true},          {Null(), true},
                          {Variant(""), true},  {Variant("1e3"), true},      {Variant("abc"), false}};
  for (Valid v : values) EXPECT_EQ(a.IsEditValueValid(v.value, false), v.valid) << VarToStr(v.value);

  const Integer index = GetRegisteredEditProperties()->IndexOfClass(TcxCalcEditProperties::StaticClass());
  ASSERT_NE(index, -1);
  EXPECT_EQ(GetRegisteredEditProperties()->Descriptions(index),
            "CalcEdit|Represents an edit control with a dropdown calculator window");
  TcxEditRepositoryCalcItem item(nullptr);
  EXPECT_TRUE(item.Properties()->InheritsFrom(TcxCalcEditProperties::StaticClass()));
  EXPECT_EQ(GetClass("TcxEditRepositoryCalcItem"), TcxEditRepositoryCalcItem::StaticClass());
}

TEST(CalcEditProperties, TheFilterHelperEditsInACalcEditThatQuickCloses) {
  InitializeEditors();
  const TcxCustomFilterEditHelper* helper = FilterEditsController()->FindHelper(TcxCalcEditProperties::StaticClass());
  ASSERT_EQ(helper, TcxFilterCalcEditHelper::Class());
  EXPECT_EQ(helper->FilterEditClass(), TcxCalcEdit::StaticClass());
  EXPECT_EQ(helper->SupportedOperators(nullptr, nullptr, false), 0x67Eu);
  EXPECT_EQ(helper->SupportedOperators(nullptr, nullptr, true), 0x7E7Eu);
  TcxCalcEditProperties source(nullptr), dest(nullptr);
  source.SetPrecision(5);
  helper->InitializeProperties(&dest, &source, true);
  EXPECT_TRUE(dest.QuickClose());
  EXPECT_EQ(dest.Precision(), 5);
  EXPECT_FALSE(dest.BeepOnError());
}

TEST(CalcEditRoutines, TextToFloatAndTidyExponents) {
  TFormatSettingsPin english;
  struct Case {
    const char* text;
    bool ok;
    long double value;
  };
  const Case cases[] = {{"12.5", true, 12.5}, {"1,234.5", true, 1234.5}, {"-", false, 0},   {"", false, 0},
                        {"1e400", false, 0},  {"0", true, 0},            {"5e-324", true, 5e-324L}};
  for (const Case& c : cases) {
    long double v = -1;
    EXPECT_EQ(CalcTextToFloat(c.text, v), c.ok) << c.text;
    EXPECT_EQ(static_cast<double>(v), static_cast<double>(c.value)) << c.text;
  }
  EXPECT_EQ(TidyExponentText("1.50000E+3"), "1.5E+3");
  EXPECT_EQ(TidyExponentText("2.000E-2"), "2E-2");
  EXPECT_EQ(TidyExponentText("100"), "100");
  EXPECT_EQ(TidyExponentText("1.0"), "1");
}

// --- the popup calculator ------------------------------------------------------------------------

TEST_F(CalcEdit, TheCalculatorEditsTheTextAndEnterAcceptsIt) {
  Open();
  Type("12+3");
  EXPECT_EQ(Text(), "3");
  Press(win::VK_RETURN);
  EXPECT_FALSE(edit->IsPopupShown());
  EXPECT_EQ(Text(), "15");
  EXPECT_TRUE(edit->Focused());
  // The accepted text is the edit's value once it is left.
  Focus(other);
  EXPECT_EQ(edit->Value(), 15);
  // A new opening starts with nothing pending and an empty memory.
  Open();
  EXPECT_EQ(edit->Calculator()->PendingOperator(), cbEqual);
  EXPECT_EQ(edit->Calculator()->Memory(), 0);
  Type("*2");
  Press(win::VK_RETURN);
  Focus(other);
  EXPECT_EQ(edit->Value(), 30);
}

TEST_F(CalcEdit, AnErrorBecomesZeroWhenThePopupCloses) {
  edit->SetValue(7);
  Open();
  Type("5/0=");
  EXPECT_EQ(Text(), "Error");
  Press(win::VK_RETURN);
  EXPECT_EQ(Text(), "0");
  EXPECT_EQ(edit->Value(), 0);
  EXPECT_EQ(edit->EditValue(), Variant(0.0));
}

TEST_F(CalcEdit, QuickCloseAcceptsOnEqualsAndEscapeCancels) {
  Props()->SetQuickClose(true);
  Open();
  Props()->SetImmediatePost(true);  // posted once the popup has closed
  Type("2*4=");
  EXPECT_FALSE(edit->IsPopupShown());
  EXPECT_EQ(edit->Value(), 8);
  for (Word close : {Word(win::VK_F4), Word(win::VK_ESCAPE)}) {
    Open();
    Press(close);
    EXPECT_FALSE(edit->IsPopupShown()) << close;
  }
  Open();
  win::InjectKeyPress(win::VK_UP, false, false, true);
  Application->ProcessMessages();
  EXPECT_FALSE(edit->IsPopupShown());
}

TEST_F(CalcEdit, ReadOnlyEditsDoNotOpenThePopup) {
  Props()->SetReadOnly(true);
  Focus(edit);
  Press(win::VK_F4);
  EXPECT_FALSE(edit->IsPopupShown());
}

TEST_F(CalcEdit, PastingACurrencyTextWritesThePlainNumber) {
  for (bool comma : {false, true}) {
    TFormatSettingsPin locale(comma ? CommaLocale() : TFormatSettings::English());
    Clipboard()->SetAsText(comma ? " EUR 1234,5 " : "$12.50");
    Focus(edit);
    edit->SelectWholeText();
    Press('V', false, true);
    EXPECT_EQ(Text(), comma ? "1234,5" : "12.5");
    const int beeps = win::BeepCount();
    Clipboard()->SetAsText("none");
    Press('V', false, true);
    EXPECT_EQ(Text(), comma ? "1234,5" : "12.5");
    EXPECT_EQ(win::BeepCount() - beeps, 1);
    Focus(other);
    EXPECT_EQ(edit->Value(), comma ? 1234.5 : 12.5);
  }
}

// A lone minus left behind is refused with its reason; the value stays. An
// emptied text is Null.
TEST_F(CalcEdit, LeavingALoneMinusFailsAndAnEmptiedTextIsNull) {
  Application->OnException = TExceptionEvent(this, &CalcEdit::Reported);
  ScopeExit restore([] { Application->OnException = nullptr; });
  edit->SetValue(4);
  TypeOverAll("-");
  const int beeps = win::BeepCount();
  Focus(other);
  EXPECT_EQ(reported, std::vector<std::string>{"Could not convert to numeric value"});
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(win::BeepCount() - beeps, 1);
  EXPECT_EQ(Text(), "-");
  EXPECT_EQ(edit->SelLength(), 1);
  EXPECT_EQ(edit->EditValue(), Variant(4.0));
  // Emptied, it leaves with Null.
  Press(win::VK_DELETE);
  EXPECT_EQ(Text(), "");
  Focus(other);
  EXPECT_FALSE(edit->Focused());
  EXPECT_TRUE(VarIsNull(edit->EditValue()));
  EXPECT_EQ(edit->Value(), 0);
  EXPECT_EQ(reported.size(), 1u);
}

// A minus typed into the edit and handed to the calculator is no number:
// the calculator shows the error, and closing it leaves 0.
TEST_F(CalcEdit, TheCalculatorShowsTheErrorForALoneMinus) {
  TypeOverAll("-");
  Press(win::VK_F4);
  ASSERT_TRUE(edit->IsPopupShown());
  Type("+2=");
  EXPECT_EQ(Text(), "Error");
  Press(win::VK_RETURN);
  Focus(other);
  EXPECT_EQ(edit->Value(), 0);
}

}  // namespace
