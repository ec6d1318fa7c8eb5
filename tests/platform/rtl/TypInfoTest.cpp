/*
 * Tests the runtime type information layer: class registration and lookup by name, virtual
 * construction with an owner, published property lists and kinds, reading and writing values by
 * name or dotted path through Variants, typed accessors that check kind and setter, enum, set and
 * colour text conversion, stored and default rules, delegates, and binding events to handler
 * names. Most tests use fixture classes registered in SetUp. The local TShapes class publishes
 * properties through getter and setter member functions, lambdas and a plain field, and puts
 * another base before TComponent, so accessors must adjust the object pointer. Row-driven tests
 * set a value and compare the text VarToStr gives back.
 */
#include "platform/rtl/TypInfo.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/rtl/ComponentFixtures.h"
#include "platform/rtl/NamedInts.h"
#include "platform/rtl/ObjectHandles.h"

using namespace fixtures;

namespace {

class TypInfoTest : public ::testing::Test {
 protected:
  // Registering the fixture classes before each TEST_F keeps the registry in the same state, since
  // one test unregisters and re-registers TTestButton.
  void SetUp() override { RegisterFixtureClasses(); }
};

// Keeps the order GetPropList returns, which the ordering test checks: ancestors' properties
// first, then declaration order.
std::vector<std::string> Names(TClass cls) {
  std::vector<std::string> names;
  for (const TPropInfo* p : GetPropList(cls)) names.push_back(p->Name);
  return names;
}

// Comes first among TShapes' bases, so that TShapes' TObject part does not
// start at its address: an accessor that reaches a member without adjusting
// the instance reads and writes the wrong bytes.
struct TLeadingBase {
  // The virtual destructor gives this base its own vtable pointer, so it occupies the start of
  // TShapes ahead of the TComponent part.
  virtual ~TLeadingBase() = default;
  // Known values summing to 6; the test checks they survive every write, showing no accessor wrote
  // through an unadjusted pointer.
  int64_t Lead[3] = {1, 2, 3};
};

// Publishes every kind through getter and setter member functions (each
// setter logs its name, so a test sees that the setter ran), besides a
// field, callables and a read-only getter.
class TShapes : public TLeadingBase, public TComponent {
  VXN_DECLARE_CLASS(TShapes)

 public:
  TShapes() : TComponent(nullptr) {}

  int GetNumber() const { return Number_; }
  void SetNumber(int v) { Set("Number", Number_, v); }
  TTestAlign GetAlign() const { return Align_; }
  void SetAlign(TTestAlign v) { Set("Align", Align_, v); }
  // The getter returns a const reference while the setter takes a value; publishing must accept
  // both shapes.
  const TTestAnchors& GetAnchors() const { return Anchors_; }
  void SetAnchors(TTestAnchors v) { Set("Anchors", Anchors_, v); }
  bool GetVisible() const { return Visible_; }
  void SetVisible(bool v) { Set("Visible", Visible_, v); }
  char GetAccel() const { return Accel_; }
  void SetAccel(char v) { Set("Accel", Accel_, v); }
  double GetRatio() const { return Ratio_; }
  void SetRatio(double v) { Set("Ratio", Ratio_, v); }
  Currency GetPrice() const { return Price_; }
  void SetPrice(const Currency& v) { Set("Price", Price_, v); }
  const std::string& GetText() const { return Text_; }
  void SetText(const std::string& v) { Set("Text", Text_, v); }
  std::u16string GetWide() const { return Wide_; }
  void SetWide(std::u16string v) { Set("Wide", Wide_, v); }
  Variant GetData() const { return Data_; }
  void SetData(const Variant& v) { Set("Data", Data_, v); }
  TTestFont* GetFont() const { return Font_; }
  void SetFont(TTestFont* v) { Set("Font", Font_, v); }
  TNotifyEvent GetOnClick() const { return OnClick_; }
  void SetOnClick(TNotifyEvent v) { Set("OnClick", OnClick_, v); }
  // The stored predicate for Text: false only when the text is exactly "unstored".
  bool TextStored() const { return Text_ != "unstored"; }

  // Published as a plain field rather than through accessors, so writing it adds nothing to Log.
  Integer Count = 0;
  std::vector<std::string> Log;

 private:
  template <typename V>
  void Set(const char* name, V& field, const V& v) {
    // Logging before storing lets a test see exactly which setter ran; Half logs "Number" because
    // it writes through SetNumber.
    Log.push_back(name);
    field = v;
  }

  int Number_ = 0;
  TTestAlign Align_ = alNone;
  TTestAnchors Anchors_;
  bool Visible_ = false;
  char Accel_ = 0;
  double Ratio_ = 0;
  Currency Price_;
  std::string Text_;
  std::u16string Wide_;
  Variant Data_;
  TTestFont* Font_ = nullptr;
  TNotifyEvent OnClick_;
};

}  // namespace

VXN_IMPLEMENT_CLASS(TShapes, TComponent)
VXN_PUBLISH(TShapes) {
  P.Property("Number", &TShapes::GetNumber, &TShapes::SetNumber);
  P.Property("Align", &TShapes::GetAlign, &TShapes::SetAlign).Default(alNone);
  P.Property("Anchors", &TShapes::GetAnchors, &TShapes::SetAnchors);
  P.Property("Visible", &TShapes::GetVisible, &TShapes::SetVisible).Default(false);
  P.Property("Accel", &TShapes::GetAccel, &TShapes::SetAccel);
  P.Property("Ratio", &TShapes::GetRatio, &TShapes::SetRatio);
  P.Property("Price", &TShapes::GetPrice, &TShapes::SetPrice);
  // Stored takes a member function here and a lambda for Count below; the last test exercises
  // both.
  P.Property("Text", &TShapes::GetText, &TShapes::SetText).Stored(&TShapes::TextStored);
  P.Property("Wide", &TShapes::GetWide, &TShapes::SetWide);
  P.Property("Data", &TShapes::GetData, &TShapes::SetData);
  P.Property("Font", &TShapes::GetFont, &TShapes::SetFont);
  P.Event("OnClick", &TShapes::GetOnClick, &TShapes::SetOnClick);
  P.Property("Count", &TShapes::Count).Stored([](TShapes& s) { return s.Count != 7; });
  // Half reads Number / 2 and writes 2 * v through SetNumber: setting 21 stores Number 42 and
  // reads back 21.
  P.Property(
      "Half", [](const TShapes& s) { return s.GetNumber() / 2; },
      [](TShapes& s, int v) { s.SetNumber(2 * v); });
  // A nullptr setter makes Total read-only; it reads Number + Count, e.g. 42 + 3 = 45.
  P.Property("Total", [](TShapes& s) { return s.GetNumber() + s.Count; }, nullptr);
}

TEST_F(TypInfoTest, ClassesAreFoundByNameCaseInsensitively) {
  EXPECT_EQ(FindClass("ttestbutton"), TTestButton::StaticClass());
  EXPECT_EQ(GetClass("TTESTFORM"), TTestForm::StaticClass());
  // GetClass answers nullptr for an unknown name, whereas FindClass throws EClassNotFound.
  EXPECT_EQ(GetClass("TNoSuchThing"), nullptr);
  try {
    FindClass("TFoo");
    FAIL() << "no exception";
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message, "Class TFoo not found");
  }

  RegisterClass(TTestButton::StaticClass());  // again: nothing happens
  UnRegisterClass(TTestButton::StaticClass());
  EXPECT_EQ(GetClass("TTestButton"), nullptr);
  // Re-registering restores the fixture that later tests look up by name.
  RegisterClass(TTestButton::StaticClass());
  EXPECT_EQ(GetClass("TTestButton"), TTestButton::StaticClass());
}

TEST_F(TypInfoTest, ASecondClassUnderATakenNameIsRefused) {
  struct Info {
    static TClass Impostor() {
      // Same name as a registered class but a different TClassInfo object, so the registry sees a
      // second class under a taken name.
      static const TClassInfo info{"TTestButton", TComponent::StaticClass()};
      return &info;
    }
  };
  EXPECT_THROW(RegisterClass(Info::Impostor()), EFilerError);
  // The refused registration leaves the original class in place.
  EXPECT_EQ(GetClass("TTestButton"), TTestButton::StaticClass());
}

TEST_F(TypInfoTest, VirtualConstructorTakesTheOwner) {
  TTestForm form(nullptr);
  // CreateInstance runs the class's factory with the form as owner; the button then appears among
  // the form's components with its published default Width of 75.
  TObject* made = CreateInstance(FindClass("TTestButton"), &form);
  auto* button = dynamic_cast<TTestButton*>(made);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Owner(), &form);
  EXPECT_EQ(form.ComponentCount(), 1);
  EXPECT_EQ(button->Width, 75);
  // A collection item's owner is its collection; anything else gives no item.
  EXPECT_THROW(CreateInstance(TTestItem::StaticClass(), &form), EPropertyError);
  // A class without factory cannot be created by reference.
  EXPECT_THROW(CreateInstance(TTestItems::StaticClass(), nullptr), EClassNotFound);
}

TEST_F(TypInfoTest, PropertiesComeInDeclarationOrderAfterTheAncestors) {
  std::vector<std::string> control = Names(TTestControl::StaticClass());
  ASSERT_GE(control.size(), 4u);
  EXPECT_EQ(control[0], "Name");
  EXPECT_EQ(control[1], "Tag");
  EXPECT_EQ(control[2], "Left");
  EXPECT_EQ(control.back(), "OnChange");

  std::vector<std::string> button = Names(TTestButton::StaticClass());
  std::vector<std::string> expected = control;
  expected.push_back("Default");
  EXPECT_EQ(button, expected);  // the redeclared Width keeps its place

  // Lookup ignores case; the redeclaration gives TTestButton's Width a default of 75, while
  // TTestControl's stays NoDefault.
  EXPECT_EQ(GetPropInfo(TTestButton::StaticClass(), "width")->Default, 75);
  EXPECT_EQ(GetPropInfo(TTestControl::StaticClass(), "Width")->Default, NoDefault);
  EXPECT_EQ(GetPropInfo(TTestButton::StaticClass(), "Nope"), nullptr);
}

TEST_F(TypInfoTest, KindsFollowTheDeclaredTypes) {
  struct Row {
    const char* prop;
    TTypeKind kind;
    const char* typeName;
  };
  // Kind follows the declared type, while the type name keeps the alias: TColor and TCursor are
  // tkInteger, bool is an enumeration named Boolean, and TDateTime and Currency are tkFloat.
  const Row rows[] = {
      {"Left", TTypeKind::tkInteger, "Integer"},
      {"Color", TTypeKind::tkInteger, "TColor"},
      {"Cursor", TTypeKind::tkInteger, "TCursor"},
      {"Enabled", TTypeKind::tkEnumeration, "Boolean"},
      {"Align", TTypeKind::tkEnumeration, "TTestAlign"},
      {"Anchors", TTypeKind::tkSet, "set of TTestAnchorKind"},
      {"Ratio", TTypeKind::tkFloat, "Double"},
      {"Stamp", TTypeKind::tkFloat, "TDateTime"},
      {"Price", TTypeKind::tkFloat, "Currency"},
      {"Big", TTypeKind::tkInt64, "Int64"},
      {"Caption", TTypeKind::tkLString, "string"},
      {"Wide", TTypeKind::tkWString, "WideString"},
      {"Data", TTypeKind::tkVariant, "Variant"},
      {"Accel", TTypeKind::tkChar, "Char"},
      {"Font", TTypeKind::tkClass, "TTestFont"},
      {"Lines", TTypeKind::tkClass, "TStringList"},
      {"Buddy", TTypeKind::tkClass, "TComponent"},
      {"OnClick", TTypeKind::tkMethod, "method"},
  };
  for (const Row& r : rows) {
    const TPropInfo* p = GetPropInfo(TTestControl::StaticClass(), r.prop);
    ASSERT_NE(p, nullptr) << r.prop;
    EXPECT_EQ(p->Kind(), r.kind) << r.prop;
    EXPECT_EQ(p->PropType->Name, r.typeName) << r.prop;
  }
  // Font is published without a setter, so it reports itself as not writable.
  EXPECT_FALSE(GetPropInfo(TTestControl::StaticClass(), "Font")->Writable());
}

TEST_F(TypInfoTest, ValuesByNameAndDottedPath) {
  TTestControl c(nullptr);
  struct Row {
    const char* path;
    Variant value;
    const char* readBack;  // VarToStr of GetPropValue
  };
  // Rows run in order on one control, so Align ends as alLeft from its last row. Enums accept a
  // name, a numeric string or an integer; sets read back in declaration order without brackets;
  // Accel "&" reads back as its character code 38; dotted paths reach Font's properties, ignoring
  // case.
  const Row rows[] = {
      {"Left", Variant(12), "12"},
      {"Caption", Variant("Hello"), "Hello"},
      {"Color", Variant("clRed"), "255"},
      {"Color", Variant(0x00FF00), "65280"},
      {"Cursor", Variant("crHandPoint"), "-21"},
      {"Enabled", Variant(false), "False"},
      {"Align", Variant("alClient"), "alClient"},
      {"Align", Variant("2"), "alBottom"},
      {"Align", Variant(3), "alLeft"},
      {"Anchors", Variant("[akRight, akTop]"), "akTop,akRight"},
      {"Ratio", Variant(2.5), "2.5"},
      {"Big", Variant(static_cast<long long>(1) << 40), "1099511627776"},
      {"Accel", Variant("&"), "38"},
      {"Wide", Variant(u"\u4E2D\u6587"), "\u4E2D\u6587"},
      {"Data", Variant(7), "7"},
      {"Font.Name", Variant("Arial"), "Arial"},
      {"font.size", Variant(10), "10"},
      {"Font.Style", Variant("[fsBold,fsItalic]"), "fsBold,fsItalic"},
  };
  for (const Row& r : rows) {
    SetPropValue(&c, r.path, r.value);
    EXPECT_EQ(VarToStr(GetPropValue(&c, r.path)), r.readBack) << r.path;
  }
  EXPECT_EQ(c.GetFont()->Name, "Arial");
  EXPECT_EQ(c.Align, alLeft);
  // Passing false asks for the raw ordinal, so Align gives 3 rather than "alLeft".
  EXPECT_EQ(GetPropValue(&c, "Align", false).AsInteger(), 3);
}

TEST_F(TypInfoTest, BadValuesAndNamesAreRefused) {
  TTestControl c(nullptr);
  TTestForm other(nullptr);
  struct Row {
    const char* path;
    Variant value;
  };
  // Each row must throw before anything is stored, which is why Align is still alNone afterwards;
  // "6" is out of range because the enum has six names, 0 to 5.
  const Row convertErrors[] = {
      {"Align", Variant("alNowhere")},
      {"Align", Variant("6")},  // one past the last value
      {"Align", Variant(-1)},
      {"Anchors", Variant("[akLeft,akCentre]")},
      {"Anchors", Variant("[akLeft,,akTop]")},
      {"Accel", Variant("ab")},
  };
  for (const Row& r : convertErrors)
    EXPECT_THROW(SetPropValue(&c, r.path, r.value), EPropertyConvertError) << r.path;
  EXPECT_EQ(c.Align, alNone);

  // Unknown names at each level: on the control, inside Font, under the non-object Left, and under
  // Buddy while it is still unset.
  const char* unknown[] = {"Bar", "Font.Bar", "Left.Foo", "Buddy.Name"};
  for (const char* path : unknown) {
    try {
      GetPropValue(&c, path);
      ADD_FAILURE() << path;
    } catch (const EPropertyError& e) {
      EXPECT_NE(e.Message.find("does not exist"), std::string::npos) << e.Message;
    }
  }
  EXPECT_THROW(SetPropValue(&c, "Color", Variant("clNoSuchColour")), EVariantError);
  // Objects travel as handles; a handle of the wrong class is refused.
  SetPropValue(&c, "Buddy", VarFromObject(&other));
  EXPECT_EQ(c.GetBuddy(), &other);
  // Reading an object property yields the same handle ObjectToHandle gives for that object.
  EXPECT_EQ(GetPropValue(&c, "Buddy").AsInteger(), ObjectToHandle(&other));
  // The font object is not of Buddy's class, so the handle is refused with EInvalidCast and Buddy
  // keeps its value.
  EXPECT_THROW(SetPropValue(&c, "Buddy", VarFromObject(c.GetFont())), EInvalidCast);
  // Handle 0 clears the object property.
  SetPropValue(&c, "Buddy", Variant(0));
  EXPECT_EQ(c.GetBuddy(), nullptr);
}

// The typed accessors refuse a property of another kind by its type's name,
// and one of the right kind without a setter as read-only.
TEST_F(TypInfoTest, TypedAccessorsCheckKindAndSetter) {
  TTestControl c(nullptr);
  const TPropInfo& left = FindPropInfo(&c, "Left");
  const TPropInfo& caption = FindPropInfo(&c, "Caption");
  const TPropInfo& font = FindPropInfo(&c, "Font");
  struct Row {
    const char* what;
    std::function<void()> call;
    const char* message;
  };
  const Row rows[] = {
      {"GetOrdProp on a string", [&] { GetOrdProp(&c, caption); }, "Invalid property type: "},
      {"GetFloatProp on a string", [&] { GetFloatProp(&c, caption); }, "Invalid property type: "},
      {"SetFloatProp on an integer", [&] { SetFloatProp(&c, left, 1.5); }, "Invalid property type: "},
      {"GetObjectProp on an integer", [&] { GetObjectProp(&c, left); }, "Invalid property type: "},
      {"SetObjectProp on an integer", [&] { SetObjectProp(&c, left, nullptr); }, "Invalid property type: "},
      {"SetObjectProp without a setter", [&] { SetObjectProp(&c, font, nullptr); }, "Property is read-only"},
      {"GetMethodProp on an integer", [&] { GetMethodProp(&c, left); }, "Invalid property type: "},
      {"SetMethodProp on an integer", [&] { SetMethodProp(&c, left, TMethod()); }, "Invalid property type: "},
      {"GetVariantProp on an integer", [&] { GetVariantProp(&c, left); }, "Invalid property type: "},
      {"SetVariantProp on an integer", [&] { SetVariantProp(&c, left, Variant(1)); }, "Invalid property type: "},
  };
  for (const Row& row : rows) {
    try {
      row.call();
      ADD_FAILURE() << row.what;
    } catch (const EPropertyError& e) {
      // rfind at position 0 is a prefix match; the type name that follows "Invalid property type:
      // " is not compared.
      EXPECT_EQ(e.Message.rfind(row.message, 0), 0u) << row.what << ": " << e.Message;
    }
  }
  EXPECT_EQ(GetObjectProp(&c, font), c.GetFont());
  SetFloatProp(&c, FindPropInfo(&c, "Ratio"), 2.5);
  EXPECT_EQ(GetFloatProp(&c, FindPropInfo(&c, "Ratio")), 2.5);
  SetVariantProp(&c, FindPropInfo(&c, "Data"), Variant("x"));
  EXPECT_EQ(GetVariantProp(&c, FindPropInfo(&c, "Data")).AsString(), "x");
}

TEST(EnumTypeTest, NamesAndValues) {
  // The typed null pointer only selects which type's information is returned.
  const TTypeInfo* t = VxnTypeInfoOf(static_cast<TTestAlign*>(nullptr));
  EXPECT_EQ(t->EnumNames.size(), 6u);
  struct Row {
    const char* text;
    int64_t value;
  };
  // GetEnumValue ignores case and surrounding spaces, accepts decimal text in 0..5, and gives -1
  // for anything else, including out-of-range numbers and empty text.
  const Row rows[] = {{"alNone", 0}, {"ALCLIENT", 5}, {" alTop ", 1}, {"5", 5},
                      {"6", -1},     {"-1", -1},      {"alMiddle", -1}, {"", -1}};
  for (const Row& r : rows) EXPECT_EQ(GetEnumValue(t, r.text), r.value) << r.text;
  EXPECT_EQ(GetEnumName(t, 4), "alRight");
  EXPECT_EQ(GetEnumName(TypeInfoBoolean(), 1), "True");
  EXPECT_EQ(GetEnumValue(TypeInfoBoolean(), "false"), 0);
}

TEST(SetTypeTest, TextBothWays) {
  const TTypeInfo* t = vxn_typinfo_detail::Traits<TTestFontStyles>::Type();
  TTestFontStyles bold_under{fsBold, fsUnderline};
  // true asks for brackets; an empty set then prints as "[]".
  EXPECT_EQ(SetToString(t, static_cast<int64_t>(bold_under.Bits()), true), "[fsBold,fsUnderline]");
  EXPECT_EQ(SetToString(t, 0, true), "[]");
  EXPECT_EQ(StringToSet(t, "[ fsUnderline , fsBold ]"), static_cast<int64_t>(bold_under.Bits()));
  // A bare name without brackets is accepted as a one-element set.
  EXPECT_EQ(StringToSet(t, "fsStrikeOut"), 8);
  EXPECT_EQ(StringToSet(t, "[]"), 0);
  // A missing closing bracket or an unknown name throws rather than yielding a partial set.
  EXPECT_THROW(StringToSet(t, "[fsBold"), EPropertyConvertError);
  EXPECT_THROW(StringToSet(t, "[fsHeavy]"), EPropertyConvertError);
}

TEST(NamedIntsTest, ColourIdentifiersAndNumbers) {
  struct Row {
    TColor color;
    const char* text;
  };
  // Each row must round-trip, so every numeric row equals the named constant it prints as; a value
  // with no name prints as $ followed by eight hex digits.
  const Row rows[] = {
      {clRed, "clRed"},
      {clBtnFace, "clBtnFace"},
      {static_cast<TColor>(0xFF00000F), "clBtnFace"},
      {clNone, "clNone"},
      {0x1FFFFFFF, "clNone"},
      {clDefault, "clDefault"},
      {0x20000000, "clDefault"},
      {clSilver, "clSilver"},  // clLtGray is the same value and writes as clSilver
      {0x123456, "$00123456"},
      {static_cast<TColor>(0xFF0000FF), "$FF0000FF"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ColorToString(r.color), r.text);
    EXPECT_EQ(StringToColor(r.text), r.color) << r.text;
  }
  EXPECT_EQ(StringToColor("clbtnface"), clBtnFace);
  // Decimal text is accepted as well as identifiers, and identifiers ignore case.
  EXPECT_EQ(StringToColor("255"), clRed);
  EXPECT_THROW(StringToColor("clRedish"), EConvertError);

  std::string ident;
  // The Ident lookups return true when found and fill the out parameter.
  EXPECT_TRUE(CursorToIdent(crDrag, ident));
  EXPECT_EQ(ident, "crDrag");
  Integer value = 0;
  EXPECT_TRUE(IdentToCharset("GB2312_CHARSET", value));
  EXPECT_EQ(value, 134);
  EXPECT_TRUE(IntToIdent(mrYes, ident, TypeInfoModalResult()->Idents));
  EXPECT_EQ(ident, "mrYes");
}

TEST_F(TypInfoTest, StoredRuleAndDefaults) {
  TTestButton b(nullptr);
  auto stored = [&](const char* name) { return IsStoredProp(&b, *GetPropInfo(&b, name)); };
  auto isDefault = [&](const char* name) { return IsDefaultPropValue(&b, *GetPropInfo(&b, name)); };
  EXPECT_TRUE(stored("Color"));
  b.Color = clFuchsia;
  // Color's stored rule depends on the value: once set to clFuchsia it is no longer stored.
  EXPECT_FALSE(stored("Color"));
  EXPECT_FALSE(stored("Name"));

  TTestForm form(nullptr);
  struct Row {
    const char* prop;
    bool atStart;  // default at start; the change flips it (except for Left)
    std::function<void()> change;
  };
  // Each row is default at start and not default after its change.
  const Row rows[] = {
      {"Tag", true, [&] { b.Tag = 1; }},
      {"Width", true, [&] { b.Width = 0; }},
      {"Enabled", true, [&] { b.Enabled = false; }},
      {"Anchors", true, [&] { b.Anchors = {akLeft}; }},
      {"Caption", true, [&] { b.Caption = "x"; }},
      {"Ratio", true, [&] { b.Ratio = 0.5; }},
      {"Big", true, [&] { b.Big = 1; }},
      {"Data", true, [&] { b.Data = Variant(1); }},
      {"Buddy", true, [&] { b.SetBuddy(&form); }},
      {"OnClick", true, [&] { b.OnClick = TNotifyEvent(&form, &TTestForm::btnOkClick); }},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(isDefault(r.prop), r.atStart) << r.prop;
    r.change();
    EXPECT_EQ(isDefault(r.prop), !r.atStart) << r.prop;
  }
  EXPECT_FALSE(isDefault("Left"));  // no default: always written
  // Clearing Buddy before the form, declared later and destroyed first, leaves the button holding
  // no pointer to it.
  b.SetBuddy(nullptr);
}

TEST(DelegateTest, NullableComparableAndCallable) {
  TTestForm a(nullptr), b(nullptr);
  TNotifyEvent none;
  // A default-made delegate tests false and compares equal to nullptr.
  EXPECT_FALSE(none);
  none(&a);  // calling an unassigned event does nothing
  TNotifyEvent click(&a, &TTestForm::btnOkClick);
  EXPECT_TRUE(click == TNotifyEvent(&a, &TTestForm::btnOkClick));
  // Equality compares both the object and the method, so the same handler on another form differs.
  EXPECT_FALSE(click == TNotifyEvent(&b, &TTestForm::btnOkClick));
  EXPECT_FALSE(click == none);
  EXPECT_TRUE(none == nullptr);
  a.SetName("Form");
  click(&a);
  EXPECT_EQ(a.Calls, std::vector<std::string>{"btnOkClick:Form"});

  // Unary + turns the captureless lambda into a function pointer, which TDelegate then wraps.
  TDelegate<int(int)> twice = +[](int x) { return 2 * x; };
  EXPECT_EQ(twice(21), 42);
  // Calling an empty delegate returns a value-initialised result, 0 for int.
  EXPECT_EQ(TDelegate<int(int)>()(5), 0);
  // The erased form keeps the signature.
  EXPECT_TRUE(TNotifyEvent::FitsMethod(click.AsMethod()));
  EXPECT_FALSE(TNotifyEvent::FitsMethod(twice.AsMethod()));
  EXPECT_FALSE(TNotifyEvent::FromMethod(twice.AsMethod()));
}

TEST_F(TypInfoTest, EventsBoundByHandlerName) {
  TTestForm form(nullptr);
  TTestButton* ok = new TTestButton(&form);
  ok->SetName("btnOk");

  BindEvent(ok, "OnClick", &form, "btnOkClick");
  ok->OnClick(ok);
  // Both the event and the handler name are matched ignoring case.
  BindEvent(ok, "onchange", &form, "editchange");
  ok->OnChange(ok, 3);
  EXPECT_EQ(form.Calls, (std::vector<std::string>{"btnOkClick:btnOk", "EditChange:3"}));
  EXPECT_EQ(MethodName(&form, ok->OnClick.AsMethod()), "btnOkClick");
  // MethodName looks the method up in the given object's class; the button has no such handler, so
  // the answer is empty.
  EXPECT_EQ(MethodName(ok, ok->OnClick.AsMethod()), "");  // not a handler of the button's class

  // The three failures are a signature mismatch, an unknown handler and a non-event property; none
  // of them disturbs the existing binding.
  EXPECT_THROW(BindEvent(ok, "OnClick", &form, "EditChange"), EPropertyError);  // signature
  EXPECT_THROW(BindEvent(ok, "OnClick", &form, "NoSuchHandler"), EMethodNotFound);
  EXPECT_THROW(BindEvent(ok, "Caption", &form, "btnOkClick"), EPropertyError);
  EXPECT_TRUE(ok->OnClick);  // failed binds leave the event alone
  // Both "nil" and an empty handler name clear the event.
  BindEvent(ok, "OnClick", &form, "nil");
  EXPECT_FALSE(ok->OnClick);
  BindEvent(ok, "OnChange", &form, "");
  EXPECT_FALSE(ok->OnChange);

  const TPropInfo& onClick = FindPropInfo(ok, "OnClick");
  // SetMethodProp checks the signature too, refusing EditChange for OnClick.
  EXPECT_THROW(SetMethodProp(ok, onClick, MethodAddress(&form, "EditChange")), EPropertyError);
  SetMethodProp(ok, onClick, MethodAddress(&form, "btnOkClick"));
  EXPECT_TRUE(ok->OnClick == TNotifyEvent(&form, &TTestForm::btnOkClick));
}

// Every kind read and written through getters and setters of a class whose
// TObject part is not at its start, through callables and a field; each row
// shows the setter ran and the getter answers what was set.
TEST_F(TypInfoTest, AccessorsOfEveryShapeReadAndWrite) {
  TShapes s;
  struct Row {
    const char* prop;
    Variant value;
    const char* readBack;  // VarToStr of GetPropValue
    const char* setter;    // the setter's log entry
  };
  const Row rows[] = {
      {"Number", Variant(12), "12", "Number"},
      {"Align", Variant("alRight"), "alRight", "Align"},
      {"Anchors", Variant("[akBottom,akTop]"), "akTop,akBottom", "Anchors"},
      {"Visible", Variant(true), "True", "Visible"},
      {"Accel", Variant("&"), "38", "Accel"},
      {"Ratio", Variant(2.5), "2.5", "Ratio"},
      {"Price", Variant(1.25), "1.25", "Price"},
      {"Text", Variant("Hello"), "Hello", "Text"},
      {"Wide", Variant(u"\u4E2D\u6587"), "\u4E2D\u6587", "Wide"},
      {"Data", Variant(7), "7", "Data"},
      {"Half", Variant(21), "21", "Number"},
  };
  for (const Row& r : rows) {
    // Clearing the log per row lets each row assert that exactly one setter ran.
    s.Log.clear();
    SetPropValue(&s, r.prop, r.value);
    EXPECT_EQ(s.Log, std::vector<std::string>{r.setter}) << r.prop;
    EXPECT_EQ(VarToStr(GetPropValue(&s, r.prop)), r.readBack) << r.prop;
  }
  // The last Number write came from Half 21, giving 2 * 21 = 42.
  EXPECT_EQ(s.GetNumber(), 42);
  EXPECT_EQ(s.GetAnchors(), (TTestAnchors{akTop, akBottom}));
  EXPECT_EQ(s.GetWide(), u"\u4E2D\u6587");
  EXPECT_EQ(s.Lead[0] + s.Lead[1] + s.Lead[2], 6);  // the leading base is untouched

  // A field and a read-only callable.
  SetOrdProp(&s, FindPropInfo(&s, "Count"), 3);
  EXPECT_EQ(s.Count, 3);
  const TPropInfo& total = FindPropInfo(&s, "Total");
  EXPECT_FALSE(total.Writable());
  EXPECT_EQ(GetOrdProp(&s, total), 45);
  // Total has no setter, so writing it throws EPropertyError.
  EXPECT_THROW(SetOrdProp(&s, total, 1), EPropertyError);

  // Currency exactly, beyond what a double holds.
  const TPropInfo& price = FindPropInfo(&s, "Price");
  // INT64_MAX scaled is beyond a double's 53-bit mantissa, so it comes back exact only if the
  // Currency path never goes through double.
  SetCurrencyProp(&s, price, Currency::FromScaled(INT64_MAX));
  EXPECT_EQ(s.GetPrice().Value, INT64_MAX);
  EXPECT_EQ(GetCurrencyProp(&s, price).Value, INT64_MAX);
  SetFloatProp(&s, price, 0.5);
  // 0.5 is stored as the scaled integer 5000, and reads back as exactly 0.5.
  EXPECT_EQ(s.GetPrice().Value, 5000);
  EXPECT_EQ(GetFloatProp(&s, price), 0.5);
}

TEST_F(TypInfoTest, ObjectsEventsAndStoredTestsThroughMemberFunctions) {
  TShapes s;
  TTestFont font;
  TShapes other;
  const TPropInfo& fontProp = FindPropInfo(&s, "Font");
  SetObjectProp(&s, fontProp, &font);
  EXPECT_EQ(s.GetFont(), &font);
  EXPECT_EQ(GetObjectProp(&s, fontProp), &font);
  // The setter itself refuses an object of another class and keeps the value.
  EXPECT_THROW(fontProp.SetObj(&s, &other), EPropertyError);
  EXPECT_EQ(s.GetFont(), &font);
  fontProp.SetObj(&s, nullptr);
  EXPECT_EQ(s.GetFont(), nullptr);

  TTestForm form(nullptr);
  const TPropInfo& onClick = FindPropInfo(&s, "OnClick");
  const TMethod click = TNotifyEvent(&form, &TTestForm::btnOkClick).AsMethod();
  s.Log.clear();
  // SetMethodProp goes through SetOnClick, which logs "OnClick".
  SetMethodProp(&s, onClick, click);
  EXPECT_EQ(s.Log, std::vector<std::string>{"OnClick"});
  EXPECT_TRUE(GetMethodProp(&s, onClick) == click);
  EXPECT_EQ(MethodName(&form, GetMethodProp(&s, onClick)), "btnOkClick");
  // An empty TMethod clears the event.
  SetMethodProp(&s, onClick, TMethod());
  EXPECT_FALSE(s.GetOnClick());

  struct Row {
    const char* prop;
    std::function<void()> unstore;
  };
  const Row stored[] = {
      {"Text", [&] { s.SetText("unstored"); }},  // a member function
      {"Count", [&] { s.Count = 7; }},            // a callable
  };
  // Each row is stored at first and not stored once its predicate's condition is met.
  for (const Row& r : stored) {
    EXPECT_TRUE(IsStoredProp(&s, FindPropInfo(&s, r.prop))) << r.prop;
    r.unstore();
    EXPECT_FALSE(IsStoredProp(&s, FindPropInfo(&s, r.prop))) << r.prop;
  }
}
