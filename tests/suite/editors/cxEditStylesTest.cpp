// Edit styles: the four extra values with their names and defaults, what a
// state style keeps and what it shares with the normal style, controllers
// (the default one included, and none for in-place editors), assignment and
// the stored rules.
#include "suite/editors/cxEditStyles.h"

#include <gtest/gtest.h>

#include "platform/forms/CustomForms.h"

namespace {

// A window control that also answers as the style owner. Only IsInplace varies, and it decides
// whether a stand-alone style falls back to the default controller. GetUnstoredStyleValues returns
// 0, so no value is held back from storing and the stored rules depend only on the assigned bits.
class StyleOwnerStandIn : public TWinControl, public IcxContainerStyleOwner {
 public:
  explicit StyleOwnerStandIn(TComponent* AOwner, bool AInplace) : TWinControl(AOwner), inplace(AInplace) {}
  TControl* StyleOwnerControl() override { return this; }
  bool DefaultParentColor() override { return false; }
  bool IsInplace() override { return inplace; }
  TcxContainerStyleValues GetUnstoredStyleValues() override { return 0; }
  bool inplace;
};

// Builds a full state set whose factory makes a TcxEditStyle for every slot, with the given owner
// passed through to the styles.
struct EditStyleSet {
  explicit EditStyleSet(TPersistent* owner) : styles(owner, &CreateContainerStyle<TcxEditStyle>) {}
  // The static_cast is sound only because the factory above creates TcxEditStyle objects for every
  // state.
  TcxEditStyle* operator[](Integer state) { return static_cast<TcxEditStyle*>(styles.Style(state)); }
  TcxContainerStyles styles;
};

// Puts the default controller's normal style back as it was.
struct DefaultControllerScope {
  // The tests change the global default controller's normal style. Restoring it when the scope
  // ends stops that change from reaching the styles of later tests.
  ~DefaultControllerScope() { DefaultEditStyleController()->Style()->RestoreDefaults(); }
};

// The ten container values come first, so the four edit values take indices 10 to 13 and the count
// is 14. Index 14 is one past the end, so StyleValueName returns false for it. Each name must map
// both ways, from index to name with StyleValueName and from name to index with
// FindStyleValueByName.
TEST(EditStyles, TheFourValuesHaveTheirNamesAndNormalDefaults) {
  EditStyleSet set(nullptr);
  TcxEditStyle* normal = set[cxStateNormal];
  EXPECT_EQ(normal->StyleValueCount(), 14);
  std::string name;
  const char* names[] = {"ButtonStyle", "ButtonTransparency", "PopupBorderStyle", "GradientButtons"};
  for (Integer i = 0; i < 4; ++i) {
    ASSERT_TRUE(normal->StyleValueName(10 + i, name));
    EXPECT_EQ(name, names[i]);
    EXPECT_EQ(normal->FindStyleValueByName(names[i]), 10 + i);
  }
  EXPECT_FALSE(normal->StyleValueName(14, name));
  EXPECT_EQ(normal->ButtonStyle(), btsDefault);
  EXPECT_EQ(normal->ButtonTransparency(), ebtNone);
  EXPECT_EQ(normal->PopupBorderStyle(), epbsDefault);
  EXPECT_FALSE(normal->GradientButtons());
  EXPECT_TRUE(normal->MasterPopupOption());
  EXPECT_EQ(normal->NormalOnlyStyleValues(), 0x3A78u);
}

// The three shared values are each set through a different non-normal state. The loop then reads
// them back from all four states used here, so the values must live in one place that every state
// reads.
TEST(EditStyles, SharedValuesSetOnAStateStyleChangeEveryState) {
  EditStyleSet set(nullptr);
  set[cxStateFocused]->SetButtonTransparency(ebtAlways);
  set[cxStateHot]->SetPopupBorderStyle(epbsFlat);
  set[cxStateDisabled]->SetGradientButtons(true);
  for (Integer state = 0; state < 4; ++state) {
    EXPECT_EQ(set[state]->ButtonTransparency(), ebtAlways) << state;
    EXPECT_EQ(set[state]->PopupBorderStyle(), epbsFlat) << state;
    EXPECT_TRUE(set[state]->GradientButtons()) << state;
  }
  // The assigned bits under this mask are recorded on the normal style. The focused style that
  // took the call does not record them.
  EXPECT_EQ(set[cxStateNormal]->AssignedValues() & 0x3800u, 0x3800u);
  EXPECT_EQ(set[cxStateFocused]->AssignedValues() & 0x3800u, 0u);
}

// ButtonStyle is not shared. The hot style keeps its own value, while the focused and disabled
// styles, having none, read the normal style's bts3D.
TEST(EditStyles, ButtonStyleOfAStateStyleIsItsOwn) {
  EditStyleSet set(nullptr);
  set[cxStateNormal]->SetButtonStyle(bts3D);
  set[cxStateHot]->SetButtonStyle(btsHotFlat);
  EXPECT_EQ(set[cxStateHot]->ButtonStyle(), btsHotFlat);
  EXPECT_EQ(set[cxStateNormal]->ButtonStyle(), bts3D);
  EXPECT_EQ(set[cxStateFocused]->ButtonStyle(), bts3D);
  EXPECT_EQ(set[cxStateDisabled]->ButtonStyle(), bts3D);
}

// A MasterPopupOption set through the focused style lands in the normal style and reaches every
// state with one change notice. Assigning the same False again through another state sends no
// second notice, so the count stays at 1.
TEST(EditStyles, MasterPopupOptionLivesInTheNormalStyle) {
  EditStyleSet set(nullptr);
  int changes = 0;
  // A local struct gives TNotifyEvent an object and a member function to call. It counts through a
  // pointer to the test's own int.
  struct Counter {
    int* n;
    void Changed(TObject*) { ++*n; }
  } counter{&changes};
  set.styles.SetChangeHandler(TNotifyEvent(&counter, &Counter::Changed));
  set[cxStateFocused]->AssignMasterPopupOption(false);
  EXPECT_FALSE(set[cxStateNormal]->MasterPopupOption());
  EXPECT_FALSE(set[cxStateHot]->MasterPopupOption());
  EXPECT_EQ(changes, 1);
  set[cxStateHot]->AssignMasterPopupOption(false);
  EXPECT_EQ(changes, 1);
}

TEST(EditStyles, StandAloneStyleFollowsTheDefaultControllerAndInplaceDoesNot) {
  // Declared first so that it is destroyed last, after the style sets below, when nothing reads
  // the default controller any more.
  DefaultControllerScope restore;
  TForm form(nullptr);
  auto* standAlone = new StyleOwnerStandIn(&form, false);
  auto* inplace = new StyleOwnerStandIn(&form, true);
  EditStyleSet standAloneSet(standAlone);
  EditStyleSet inplaceSet(inplace);
  EditStyleSet direct(nullptr);
  TcxEditStyle directStyle(nullptr, true, nullptr, cxStateNormal);

  // A stand-alone owner with no controller of its own follows the default controller. An in-place
  // owner and a style with no owner follow none.
  EXPECT_EQ(standAloneSet[cxStateNormal]->ActiveStyleController(), DefaultEditStyleController());
  EXPECT_EQ(standAloneSet[cxStateNormal]->StyleController(), nullptr);
  EXPECT_EQ(inplaceSet[cxStateNormal]->ActiveStyleController(), nullptr);
  EXPECT_EQ(directStyle.ActiveStyleController(), nullptr);

  // The default controller's normal ButtonStyle reaches both the normal and focused states of the
  // stand-alone set. The in-place and ownerless styles keep btsDefault.
  DefaultEditStyleController()->Style()->SetButtonStyle(btsUltraFlat);
  EXPECT_EQ(standAloneSet[cxStateNormal]->ButtonStyle(), btsUltraFlat);
  EXPECT_EQ(standAloneSet[cxStateFocused]->ButtonStyle(), btsUltraFlat);
  EXPECT_EQ(inplaceSet[cxStateNormal]->ButtonStyle(), btsDefault);
  EXPECT_EQ(directStyle.ButtonStyle(), btsDefault);
  // A value assigned on the style itself wins over the one the controller supplies.
  standAloneSet[cxStateNormal]->SetButtonStyle(btsFlat);
  EXPECT_EQ(standAloneSet[cxStateNormal]->ButtonStyle(), btsFlat);
}

// An own controller is followed state by state. Its hot style feeds the set's hot state, and its
// normal style's shared ButtonTransparency reaches the focused state. A value counts as assigned
// when the state's controller style has it: hot has ButtonStyle this way, focused does not.
TEST(EditStyles, OwnControllerIsFollowedStateByState) {
  TcxEditStyleController controller(nullptr);
  EditStyleSet set(nullptr);
  set[cxStateNormal]->SetEditStyleController(&controller);
  EXPECT_EQ(set[cxStateNormal]->EditStyleController(), &controller);
  controller.StyleHot()->SetButtonStyle(btsOffice11);
  controller.Style()->SetButtonTransparency(ebtHideInactive);
  EXPECT_EQ(set[cxStateHot]->ButtonStyle(), btsOffice11);
  EXPECT_EQ(set[cxStateNormal]->ButtonStyle(), btsDefault);
  EXPECT_EQ(set[cxStateFocused]->ButtonTransparency(), ebtHideInactive);
  EXPECT_TRUE(set[cxStateHot]->IsStyleValueAssigned(svButtonStyle));
  EXPECT_FALSE(set[cxStateFocused]->IsStyleValueAssigned(svButtonStyle));
}

// Assign copies the four edit values, MasterPopupOption and the container's Shadow. Because it
// does so under one change, the target's handler runs exactly once.
TEST(EditStyles, AssignCopiesTheEditValuesInOneNotice) {
  EditStyleSet source(nullptr);
  source[cxStateNormal]->SetButtonStyle(btsSimple);
  source[cxStateNormal]->SetButtonTransparency(ebtInactive);
  source[cxStateNormal]->SetPopupBorderStyle(epbsFrame3D);
  source[cxStateNormal]->SetGradientButtons(true);
  source[cxStateNormal]->AssignMasterPopupOption(false);
  source[cxStateNormal]->SetShadow(true);

  EditStyleSet target(nullptr);
  int changes = 0;
  struct Counter {
    int* n;
    void Changed(TObject*) { ++*n; }
  } counter{&changes};
  target.styles.SetChangeHandler(TNotifyEvent(&counter, &Counter::Changed));
  target[cxStateNormal]->Assign(source[cxStateNormal]);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(target[cxStateNormal]->ButtonStyle(), btsSimple);
  EXPECT_EQ(target[cxStateNormal]->ButtonTransparency(), ebtInactive);
  EXPECT_EQ(target[cxStateNormal]->PopupBorderStyle(), epbsFrame3D);
  EXPECT_TRUE(target[cxStateNormal]->GradientButtons());
  EXPECT_FALSE(target[cxStateNormal]->MasterPopupOption());
  EXPECT_TRUE(target[cxStateNormal]->Shadow());
}

// Nothing is stored until assigned. ButtonTransparency set through the hot style is shared, so it
// is stored on the normal style and not on the hot one. For this stand-alone owner,
// StyleController is stored on the normal style only.
TEST(EditStyles, StoredRulesFollowTheAssignedBits) {
  TForm form(nullptr);
  auto* editor = new StyleOwnerStandIn(&form, false);
  EditStyleSet set(editor);
  EXPECT_FALSE(set[cxStateNormal]->IsButtonStyleStored());
  set[cxStateNormal]->SetButtonStyle(btsFlat);
  set[cxStateHot]->SetButtonStyle(btsFlat);
  set[cxStateHot]->SetButtonTransparency(ebtAlways);
  EXPECT_TRUE(set[cxStateNormal]->IsButtonStyleStored());
  EXPECT_TRUE(set[cxStateHot]->IsButtonStyleStored());
  EXPECT_TRUE(set[cxStateNormal]->IsButtonTransparencyStored());
  EXPECT_FALSE(set[cxStateHot]->IsButtonTransparencyStored());
  EXPECT_FALSE(set[cxStateNormal]->IsPopupBorderStyleStored());
  EXPECT_TRUE(set[cxStateNormal]->IsStyleControllerStored());
  EXPECT_FALSE(set[cxStateHot]->IsStyleControllerStored());
}

TEST(EditStyles, PublishedBorderStyleUsesTheEditorNames) {
  // The published BorderStyle takes the editor's ebs names while the style itself holds the cbs
  // value: "ebsThick" reads back as cbsThick. ButtonStyle is published and GradientButtons is not.
  EditStyleSet set(nullptr);
  const TPropInfo* info = GetPropInfo(set[cxStateNormal], "BorderStyle");
  ASSERT_NE(info, nullptr);
  SetEnumProp(set[cxStateNormal], *info, "ebsThick");
  EXPECT_EQ(set[cxStateNormal]->BorderStyle(), cbsThick);
  EXPECT_NE(GetPropInfo(set[cxStateNormal], "ButtonStyle"), nullptr);
  EXPECT_EQ(GetPropInfo(set[cxStateNormal], "GradientButtons"), nullptr);
}

}  // namespace
