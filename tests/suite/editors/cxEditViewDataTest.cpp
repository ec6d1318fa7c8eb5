// The editor layout: button bounds as tables (right, left, mixed, hidden,
// running out of room, default widths, buttons-only stretching), edges,
// in-place offsets, border extents by style, the default style tables,
// native drawing with our renderer against the classic look, button
// transparency and hover levels, the container state, button states through
// a press, a move off and back and a release, border colours, what the view
// info takes from the editor, and measuring with width limits and size
// constraints.
#include "suite/editors/cxEditViewData.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "platform/forms/CustomForms.h"
#include "platform/win/SysParams.h"
#include "platform/win/ThemeSchema.h"
#include "suite/foundation/dxOffice11.h"
#include "suite/foundation/dxThemeManager.h"
#include "suite/foundation/dxUxTheme.h"
#include "tests/suite/foundation/CanvasFixture.h"
#include "tests/support/VisualStylesScope.h"

namespace {

// A test's lambda as a delegate.
template <typename Sig>
struct DelegateHandler;
// Call forwards each argument to the stored lambda. Delegate pairs this object's address with
// Call, so each handler in these tests is a local that stays alive while the view data or view
// info holding its delegate is used.
template <typename R, typename... A>
struct DelegateHandler<R(A...)> {
  std::function<R(A...)> f;
  R Call(A... a) { return f(a...); }
  TDelegate<R(A...)> Delegate() { return TDelegate<R(A...)>(this, &DelegateHandler::Call); }
};

// A style owner that says whether its editor is in place.
class StyleOwner : public TWinControl, public IcxContainerStyleOwner {
 public:
  // IsInplace reports the flag given here, and GetUnstoredStyleValues reports no values, so an
  // editor style with this owner differs between the stand-alone and the in-place case only
  // through that flag.
  StyleOwner(bool AInplace) : TWinControl(nullptr), inplace(AInplace) {}
  TControl* StyleOwnerControl() override { return this; }
  bool DefaultParentColor() override { return false; }
  bool IsInplace() override { return inplace; }
  TcxContainerStyleValues GetUnstoredStyleValues() override { return 0; }
  bool inplace;
};

// An editor as the layout sees it: a container with edit styles.
class FakeEdit : public TcxContainer, public IcxViewDataEdit {
 public:
  // The container is built from factories for its styles collection, its edit style and its edit
  // view info, so Style, StyleHot and ViewInfo give the edit-specific types that the later tests
  // cast to.
  FakeEdit()
      : TcxContainer(nullptr, &CreateContainerStyles<TcxContainerStyles>, &CreateContainerStyle<TcxEditStyle>,
                     &CreateContainerViewInfo<TcxCustomEditViewInfo>) {}
  TcxContainer* EditContainer() override { return this; }
  bool IsEditFocused() override { return focused; }
  bool InnerEditVisible() override { return innerVisible; }
  // Tests set captured to the collection index of the button holding the mouse capture, or to -1
  // when none holds it.
  Integer CapturedButtonIndex() override { return captured; }
  bool NeedsParentBackground() override { return parentBackground; }
  bool focused = false;
  bool innerVisible = false;
  bool parentBackground = false;
  Integer captured = -1;
};

class EditLayout : public ::testing::Test, public TestSurface {
 protected:
  // Every test starts from a stand-alone editor style; tests that need an in-place one call
  // UseOwner(true) again.
  void SetUp() override {
    Reset(20, 20);
    UseOwner(false);
  }

  // The style of a stand-alone or an in-place editor, classic, single
  // border, with the transparent border (2 pixels on every side).
  void UseOwner(bool inplace) {
    owner = std::make_unique<StyleOwner>(inplace);
    styles = std::make_unique<TcxContainerStyles>(owner.get(), &CreateContainerStyle<TcxEditStyle>);
    style = static_cast<TcxEditStyle*>(styles->NormalStyle());
    style->SetEditBorderStyle(ebsSingle);
    style->LookAndFeel()->SetNativeStyle(false);
  }

  // Buttons are appended, so the call order sets the collection index that the layout and the
  // expected tables refer to.
  TcxEditButton* AddButton(Integer width, bool left = false, TcxEditButtonKind kind = bkDown) {
    TcxEditButton* b = props.Buttons()->Add();
    b->SetWidth(width);
    b->SetLeftAlignment(left);
    b->SetKind(kind);
    return b;
  }

  // Edit is null in this fixture and points at a FakeEdit only in the fixtures that make one, so
  // the layout reads editor state only there.
  std::unique_ptr<TcxCustomEditViewData> Data(bool inplace = false) {
    auto vd = props.CreateViewData(style, inplace);
    vd->Edit = edit;
    return vd;
  }

  // The result is written into the fixture's vi; the default point {-1, -1} lies outside every
  // bounds used here, so by default nothing is hot.
  void Compute(TcxCustomEditViewData& vd, const TRect& bounds, TPoint p = {-1, -1}, Integer button = cxmbNone,
               TShiftState shift = {}, bool mouse = false) {
    vd.ComputeLayout(canvas.get(), bounds, p, button, shift, &vi, mouse);
  }

  // Lays out with a fresh view data of the current settings.
  void Layout(const TRect& bounds, TPoint p = {-1, -1}, Integer button = cxmbNone, TShiftState shift = {},
              bool mouse = false) {
    // A new view data is made on each call, so style and button changes made between cases take
    // effect; the fixture's focused flag is copied in before the layout.
    auto vd = Data();
    vd->Focused = focused;
    Compute(*vd, bounds, p, button, shift, mouse);
  }

  TcxCustomEditProperties props{nullptr};
  std::unique_ptr<StyleOwner> owner;
  std::unique_ptr<TcxContainerStyles> styles;
  TcxEditStyle* style = nullptr;
  TcxCustomEditViewInfo vi;
  FakeEdit* edit = nullptr;
  bool focused = false;
};

// The bounds are 100 by 21 and the transparent border takes 2 pixels on each side, so the inside
// is {2, 2, 98, 19}. The expected pairs are ordered by collection index, not by layout order.
TEST_F(EditLayout, ButtonsAreLaidOutFromTheLastInwardFromTheClientEdges) {
  struct Button {
    Integer width;
    bool left;
    bool visible;
  };
  const struct {
    const char* name;
    std::vector<Button> buttons;
    std::vector<std::pair<Integer, TRect>> expected;  // collection index, bounds, by view info
    Integer innerLeft, innerRight;
  } cases[] = {
      // The first laid out (the last in the collection) ends at the inner
      // edge of the right border; the inner control ends 34 pixels left of
      // where the border alone would put it (98).
      {"two right", {{17, false, true}, {17, false, true}}, {{0, {64, 2, 81, 19}}, {1, {81, 2, 98, 19}}}, 2, 64},
      {"two left", {{17, true, true}, {17, true, true}}, {{0, {19, 2, 36, 19}}, {1, {2, 2, 19, 19}}}, 36, 98},
      {"one each", {{17, true, true}, {20, false, true}}, {{0, {2, 2, 19, 19}}, {1, {78, 2, 98, 19}}}, 19, 78},
      {"hidden skipped", {{17, false, true}, {17, false, false}}, {{0, {81, 2, 98, 19}}}, 2, 81},
  };
  // The collection is cleared on each case, so indexes start from 0 again.
  for (const auto& c : cases) {
    props.Buttons()->Clear();
    for (const auto& b : c.buttons) AddButton(b.width, b.left)->SetVisible(b.visible);
    Layout({0, 0, 100, 21});
    // A hidden button gets no entry in the view info, so ButtonCount can be smaller than the
    // collection's size.
    ASSERT_EQ(vi.ButtonCount(), static_cast<Integer>(c.expected.size())) << c.name;
    for (Integer i = 0; i < vi.ButtonCount(); ++i) {
      EXPECT_EQ(vi.Button(i)->ButtonIndex, c.expected[i].first) << c.name << " " << i;
      EXPECT_EQ(vi.Button(i)->Bounds, c.expected[i].second) << c.name << " " << i;
      EXPECT_EQ(vi.Button(i)->VisibleBounds, c.expected[i].second) << c.name << " " << i;
    }
    EXPECT_EQ(vi.InsideBorderRect, (TRect{2, 2, 98, 19})) << c.name;
    EXPECT_EQ(vi.InnerControlRect, (TRect{c.innerLeft, 2, c.innerRight, 19})) << c.name;
  }
}

// Right-aligned buttons are placed from the last one leftwards: index 2 covers 28 - 17 = 11 to 28,
// and index 1 covers 11 - 17 = -6 to 11. Its visible part is clipped at the border's inner edge at
// 2.
TEST_F(EditLayout, AButtonThatRunsOutOfRoomKeepsItsBoundsButShowsLess) {
  AddButton(17);
  AddButton(17);
  AddButton(17);
  Layout({0, 0, 30, 21});  // 26 pixels between the borders
  EXPECT_EQ(vi.Button(2)->Bounds, (TRect{11, 2, 28, 19}));
  // Bounds keep the full 17-pixel width even when it starts left of the border.
  EXPECT_EQ(vi.Button(1)->Bounds, (TRect{-6, 2, 11, 19}));
  EXPECT_EQ(vi.Button(1)->VisibleBounds, (TRect{2, 2, 11, 19}));
  // Nothing is left for the first one.
  EXPECT_TRUE(cxRectIsEmpty(vi.Button(0)->Bounds));
  EXPECT_TRUE(cxRectIsEmpty(vi.Button(0)->VisibleBounds));
}

// A width of 0 makes the layout ask the handler, which is asked for the last button first. Index 1
// gets 25 from the handler. Index 0 keeps 0, so the layout falls back to the system scroll bar
// height.
TEST_F(EditLayout, AButtonWithoutWidthAsksTheHandlerElseTakesTheScrollBarWidth) {
  AddButton(0);
  AddButton(0);
  auto vd = Data();
  std::vector<Integer> asked;
  DelegateHandler<void(TObject*, Integer, Integer&)> widths{[&](TObject* sender, Integer index, Integer& width) {
    // The sender is the view data itself, not the view info.
    EXPECT_EQ(sender, vd.get());
    asked.push_back(index);
    if (index == 1) width = 25;
  }};
  vd->OnGetDefaultButtonWidth = widths.Delegate();
  Compute(*vd, {0, 0, 100, 21});
  EXPECT_EQ(asked, (std::vector<Integer>{1, 0}));
  EXPECT_EQ(vi.Button(1)->Bounds.Width(), 25);
  EXPECT_EQ(vi.Button(0)->Bounds.Width(), win::GetSystemMetrics(win::SM_CYHSCROLL));
}

// With view style 1 the buttons share the whole inside, which is 104 - 4 = 100 pixels. The extra
// 100 - 50 = 50 is spread by width: 20 + 20 = 40 and 30 + 30 = 60. When only the first is
// stretchable, it takes all 50 and becomes 70. When none is stretchable, they all share as if all
// were.
TEST_F(EditLayout, ButtonsOnlyStretchesTheStretchableButtonsByTheirWidths) {
  props.SetButtonsViewStyle(1);
  const struct {
    bool stretchable0, stretchable1;
    TRect bounds0, bounds1;
  } cases[] = {
      {true, true, {2, 2, 42, 19}, {42, 2, 102, 19}},     // 20 and 30 share 50: 40 and 60
      {true, false, {2, 2, 72, 19}, {72, 2, 102, 19}},    // only the first grows
      {false, false, {2, 2, 42, 19}, {42, 2, 102, 19}},   // none stretchable: all share
  };
  for (const auto& c : cases) {
    props.Buttons()->Clear();
    AddButton(20)->SetStretchable(c.stretchable0);
    AddButton(30)->SetStretchable(c.stretchable1);
    Layout({0, 0, 104, 21});
    EXPECT_EQ(vi.Button(0)->Bounds, c.bounds0);
    EXPECT_EQ(vi.Button(1)->Bounds, c.bounds1);
    EXPECT_EQ(vi.Button(0)->VisibleBounds, c.bounds0);
  }
  // Left-aligned ones push their later neighbours right.
  props.Buttons()->Clear();
  // Left-aligned buttons are laid out last first too, so index 1 (30 + 30 = 60 wide) starts at 2
  // and index 0 follows at 62.
  AddButton(20, true);
  AddButton(30, true);
  Layout({0, 0, 104, 21});
  EXPECT_EQ(vi.Button(1)->Bounds, (TRect{2, 2, 62, 19}));
  EXPECT_EQ(vi.Button(0)->Bounds, (TRect{62, 2, 102, 19}));
}

TEST_F(EditLayout, OutermostButtonsGetTheEdgeFlags) {
  const struct {
    Byte viewStyle;
    bool left0, left1, left2;
    bool first[3], last[3];
  } cases[] = {
      // Three right: the rightmost (last laid out first) is the last edge,
      // the leftmost the first edge.
      {0, false, false, false, {true, false, false}, {false, false, true}},
      // One left, two right: each side's both ends.
      {0, true, false, false, {true, true, false}, {true, false, true}},
      // Buttons-only with buttons on both sides: no edges in the middle.
      {1, true, false, false, {true, false, false}, {false, false, true}},
  };
  for (const auto& c : cases) {
    props.Buttons()->Clear();
    // Setting the view style on each case matters because the previous case may have left it at 1.
    props.SetButtonsViewStyle(c.viewStyle);
    AddButton(17, c.left0);
    AddButton(17, c.left1);
    AddButton(17, c.left2);
    Layout({0, 0, 100, 21});
    for (Integer i = 0; i < 3; ++i) {
      EXPECT_EQ(vi.Button(i)->FirstEdge, c.first[i]) << int(c.viewStyle) << " " << i;
      EXPECT_EQ(vi.Button(i)->LastEdge, c.last[i]) << int(c.viewStyle) << " " << i;
      // Buttons-only counts every button as right-aligned afterwards.
      if (c.viewStyle == 1) {
        EXPECT_FALSE(vi.Button(i)->LeftAlignment);
      }
    }
  }
}

// With the transparent border off, each style's extent is the same on all four sides, as in the
// table.
TEST_F(EditLayout, BorderExtentsByStyleEdgesShadowAndTransparentBorder) {
  style->SetTransparentBorder(false);
  const struct {
    TcxEditBorderStyle border;
    Integer width;
  } widths[] = {{ebsNone, 0}, {ebsSingle, 1}, {ebsThick, 2},     {ebsFlat, 2},
                {ebs3D, 2},   {ebsUltraFlat, 1}, {ebsOffice11, 1}};
  for (const auto& w : widths) {
    style->SetEditBorderStyle(w.border);
    auto vd = Data();
    TRect r;
    vd->BorderExtent(r);
    EXPECT_EQ(r, (TRect{w.width, w.width, w.width, w.width})) << int(w.border);
  }
  style->SetEditBorderStyle(ebs3D);
  // Only the left and top edges are drawn, and the shadow is on. The asserted extent grows on the
  // right and bottom only, and turning on the transparent border then adds 2 to those two sides
  // alone.
  style->SetEdges({bLeft, bTop});
  style->SetShadow(true);
  TRect r;
  Data()->BorderExtent(r);
  EXPECT_EQ(r, (TRect{2, 2, 3, 3}));
  style->SetTransparentBorder(true);
  Data()->BorderExtent(r);
  EXPECT_EQ(r, (TRect{2, 2, 5, 5}));
  Layout({0, 0, 50, 20});
  EXPECT_TRUE(vi.ShadowOn);
  EXPECT_EQ(vi.EditBorderStyle, ebs3D);
  EXPECT_EQ(vi.BorderStyleInUse(), cbs3D);
}

// In place, the edit border and the shadow are dropped, and the inside is the bounds less the
// offsets: {0 + 1, 0 + 2, 100 - 3, 20 - 4} = {1, 2, 97, 16}. The 17-pixel button then ends at 97
// and starts at 80.
TEST_F(EditLayout, InPlaceTheOffsetsAreTheBorderAndTheLookAndFeelPicksTheDefaults) {
  UseOwner(true);
  style->SetShadow(true);
  AddButton(17);
  const struct {
    TcxLookAndFeelKind kind;
    TcxEditButtonStyle button;
    TcxEditPopupBorderStyle popup;
  } kinds[] = {{lfFlat, btsFlat, epbsFlat},
               {lfStandard, bts3D, epbsFrame3D},
               {lfUltraFlat, btsUltraFlat, epbsSingle},
               {lfOffice11, btsOffice11, epbsSingle}};
  for (const auto& k : kinds) {
    style->LookAndFeel()->SetKind(k.kind);
    auto vd = Data(true);
    vd->InplaceOffsets = {1, 2, 3, 4};
    // The button style and popup border style come from the look-and-feel kind on each pass, not
    // from the edit border style.
    Compute(*vd, {0, 0, 100, 20});
    EXPECT_EQ(vi.Button(0)->Style, k.button) << int(k.kind);
    EXPECT_EQ(vi.PopupBorderStyle, k.popup) << int(k.kind);
  }
  EXPECT_EQ(vi.EditBorderStyle, ebsNone);
  EXPECT_FALSE(vi.ShadowOn);
  EXPECT_EQ(vi.InsideBorderRect, (TRect{1, 2, 97, 16}));
  EXPECT_EQ(vi.Button(0)->Bounds, (TRect{80, 2, 97, 16}));
  EXPECT_TRUE(vi.HasInplaceMargins);
  EXPECT_EQ(vi.ExtraFlags, cxEditHasInplaceMargins);

  // The third argument makes a view data that, unlike the one before, keeps no in-place margins:
  // the inside is the whole bounds, and the extra flags hold cxEditExtraFlag in place of the
  // margins flag.
  auto vd = props.CreateViewData(style, true, true);
  Compute(*vd, {0, 0, 100, 20});
  EXPECT_FALSE(vi.HasInplaceMargins);
  EXPECT_EQ(vi.ExtraFlags, cxEditExtraFlag);
  EXPECT_EQ(vi.InsideBorderRect, (TRect{0, 0, 100, 20}));
}

TEST_F(EditLayout, DefaultStyleTables) {
  const struct {
    TcxEditBorderStyle border;
    TcxEditButtonStyle button;
    TcxEditPopupBorderStyle popup;
  } rows[] = {{ebsNone, btsSimple, epbsFlat},       {ebsSingle, btsHotFlat, epbsSingle},
              {ebsThick, bts3D, epbsSingle},        {ebsFlat, btsFlat, epbsFlat},
              {ebs3D, bts3D, epbsSingle},           {ebsUltraFlat, btsUltraFlat, epbsSingle},
              {ebsOffice11, btsOffice11, epbsSingle}};
  for (const auto& r : rows) {
    EXPECT_EQ(DefaultButtonStyleOf(r.border), r.button) << int(r.border);
    EXPECT_EQ(DefaultPopupBorderStyleOf(r.border), r.popup) << int(r.border);
  }
  // Stand-alone, the style's own border picks the buttons (ultra-flat ones
  // for an ultra-flat editor) and the border in use the popup's.
  AddButton(17);
  // Stand-alone, an ultra-flat style gives ultra-flat buttons, while the border in use is reported
  // as single and the popup border comes from that.
  style->SetEditBorderStyle(ebsUltraFlat);
  Layout({0, 0, 100, 21});
  EXPECT_EQ(vi.Button(0)->Style, btsUltraFlat);
  EXPECT_EQ(vi.EditBorderStyle, ebsSingle);
  EXPECT_EQ(vi.PopupBorderStyle, epbsSingle);
  // Styles assigned explicitly take precedence over the defaults from the tables.
  style->SetButtonStyle(bts3D);
  style->SetPopupBorderStyle(epbsFrame3D);
  Layout({0, 0, 100, 21});
  EXPECT_EQ(vi.Button(0)->Style, bts3D);
  EXPECT_EQ(vi.PopupBorderStyle, epbsFrame3D);
}

TEST_F(EditLayout, OurRendererDrawsNativelyAndNoStylesDrawsClassic) {
  style->SetTransparentBorder(false);
  style->LookAndFeel()->SetNativeStyle(true);
  AddButton(17);
  {
    // With visual styles off, the native look-and-feel setting falls back to classic drawing: a
    // 1-pixel single border and a native button state of 0.
    VisualStylesScope styles(false);  // no styles: the classic look
    Layout({0, 0, 100, 21});
    EXPECT_FALSE(vi.NativeDrawing);
    EXPECT_EQ(vi.InsideBorderRect, (TRect{1, 1, 99, 20}));
    EXPECT_EQ(vi.Button(0)->NativeState, 0);
  }
  // With visual styles on, the inside is inset by 2 on every side, not by 1 as in the classic
  // case.
  VisualStylesScope styles(true);  // our renderer
  const win::HTHEME theme = OpenThemeByIndex(ThemeClassEdit);
  ASSERT_NE(theme, nullptr);
  Layout({0, 0, 100, 21});
  EXPECT_TRUE(vi.NativeDrawing);
  EXPECT_EQ(vi.ThemedObjectKind, ThemeClassEdit);
  EXPECT_EQ(vi.ThemePart, 1);
  EXPECT_EQ(vi.InsideBorderRect, (TRect{2, 2, 98, 19}));
  EXPECT_EQ(vi.Button(0)->NativeState, 1);
  // The buttons sit inside the edit-text part's content margins.
  const TRect content = UxGetThemeBackgroundContentRect(theme, nullptr, 1, 1, TRect{0, 0, 100, 100});
  // The layout bounds are 100 wide, so the right content margin is 100 - content.Right, and the
  // button's right edge sits that far in from the right.
  EXPECT_EQ(vi.Button(0)->Bounds.Right, 100 - (100 - content.Right));

  // Native state codes, tested in the order disabled, read-only, focused, hot.
  auto stateOf = [&](bool enabled, bool readOnly, bool focus, TPoint p) {
    props.SetReadOnly(readOnly);
    auto vd = Data();
    vd->Enabled = enabled;
    vd->Focused = focus;
    Compute(*vd, {0, 0, 100, 21}, p);
    return vi.ThemeState;
  };
  // The asserted codes show the order of precedence: disabled (4) wins over read-only (6),
  // read-only over focused (5), focused over hot (2), and 1 is the plain state.
  EXPECT_EQ(stateOf(false, true, true, {5, 5}), 4);
  EXPECT_EQ(stateOf(true, true, true, {5, 5}), 6);
  EXPECT_EQ(stateOf(true, false, true, {5, 5}), 5);
  EXPECT_EQ(stateOf(true, false, false, {5, 5}), 2);
  EXPECT_EQ(stateOf(true, false, false, {-1, -1}), 1);

  // A disabled native editor takes the theme's fill unless its colour is
  // assigned; with no border at all, nothing is kept for one.
  win::COLORREF fill = 0;
  // The fill is read for state 4, the code asserted above for a disabled editor.
  UxGetThemeColor(theme, 1, 4, win::TMT_FILLCOLOR, fill);
  stateOf(false, false, false, {-1, -1});
  EXPECT_EQ(vi.FillColor, static_cast<TColor>(fill));
  style->SetColor(clRed);
  stateOf(false, false, false, {-1, -1});
  EXPECT_EQ(vi.FillColor, clRed);
  // The border extent is asserted with no border at all, while native drawing is still on.
  style->SetEditBorderStyle(ebsNone);
  TRect r;
  Data()->BorderExtent(r);
  EXPECT_EQ(r, (TRect{0, 0, 0, 0}));
}

// The cases show how hover level follows hot and focus: a focused or hot editor gets 2, one that
// is neither gets 1. The transparency mode decides whether the button is laid out at all, and
// whether it is marked transparent.
TEST_F(EditLayout, ButtonTransparencyAndHoverLevel) {
  AddButton(17);
  const struct {
    TcxEditButtonTransparency transparency;
    bool focus;
    TPoint p;
    Integer count;
    bool transparent;
    Integer hover;
  } cases[] = {
      {ebtHideInactive, false, {5, 5}, 0, false, 2},
      {ebtHideInactive, true, {-1, -1}, 1, false, 2},
      {ebtHideUnselected, false, {-1, -1}, 0, false, 1},
      {ebtHideUnselected, false, {5, 5}, 1, false, 2},
      {ebtInactive, false, {-1, -1}, 1, true, 1},
      {ebtInactive, true, {-1, -1}, 1, false, 2},
      {ebtInactive, false, {5, 5}, 1, false, 2},
      {ebtAlways, true, {5, 5}, 1, true, 2},
  };
  for (const auto& c : cases) {
    style->SetButtonTransparency(c.transparency);
    focused = c.focus;
    Layout({0, 0, 100, 21}, c.p);
    ASSERT_EQ(vi.ButtonCount(), c.count) << int(c.transparency) << c.focus;
    if (c.count) {
      EXPECT_EQ(vi.Button(0)->Transparent, c.transparent) << int(c.transparency) << c.focus;
    }
    EXPECT_EQ(vi.EditHoverLevel, c.hover) << int(c.transparency) << c.focus;
  }
  // With hot tracking off, hovering gives a level of 0.
  style->SetHotTrack(false);
  Layout({0, 0, 100, 21}, {5, 5});
  EXPECT_EQ(vi.EditHoverLevel, 0);
}

// Each case asks the view data directly, without a layout. Offsets of 1 on every side keep the
// point {0, 0} outside the hot area.
TEST_F(EditLayout, ContainerState) {
  const struct {
    bool enabled, designing, focus;
    TPoint p;
    TShiftState shift;
    TcxContainerStateFlags state;
  } cases[] = {
      {false, false, true, {-1, -1}, {}, csDisabled},
      {true, true, true, {-1, -1}, {}, csNormal},
      {true, false, true, {-1, -1}, {}, csFocused},
      {true, false, false, {-1, -1}, {}, csNormal},
      {true, false, false, {5, 5}, {}, csNormal | csHot},
      {true, false, true, {5, 5}, {ssShift}, csFocused | csHot},
      // A mouse button held by another control: not hot.
      {true, false, false, {5, 5}, {ssLeft}, csNormal},
      // The in-place offsets are outside the hot area.
      {true, false, false, {0, 0}, {}, csNormal},
  };
  // Being disabled wins over focus, and design time keeps even a focused editor normal.
  for (const auto& c : cases) {
    auto vd = Data();
    vd->Enabled = c.enabled;
    vd->IsDesigning = c.designing;
    vd->Focused = c.focus;
    vd->InplaceOffsets = {1, 1, 1, 1};
    EXPECT_EQ(vd->CalculateContainerState({0, 0, 100, 21}, c.p, cxmbNone, c.shift, false), c.state)
        << c.enabled << c.designing << c.focus << c.p.X;
  }
}

// A single border uses the assigned colour. Ultra-flat ignores it and uses the button shadow
// colour, switching to the highlight colour when focused or hot. An Office 2003 border that is
// focused takes the selection frame colour.
TEST_F(EditLayout, BorderColours) {
  style->SetBorderColor(clRed);
  const struct {
    TcxEditBorderStyle border;
    bool focus;
    TPoint p;
    TColor color;
  } cases[] = {
      {ebsSingle, true, {-1, -1}, clRed},
      {ebsUltraFlat, false, {-1, -1}, clBtnShadow},
      {ebsUltraFlat, true, {-1, -1}, clHighlight},
      {ebsUltraFlat, false, {5, 5}, clHighlight},
      {ebsOffice11, true, {-1, -1}, Office11SelectionFrameColor},
  };
  for (const auto& c : cases) {
    style->SetEditBorderStyle(c.border);
    focused = c.focus;
    Layout({0, 0, 100, 21}, c.p);
    EXPECT_EQ(vi.BorderColor, c.color) << int(c.border);
  }
  // With hot tracking off, hovering alone no longer changes the ultra-flat colour.
  style->SetHotTrack(false);
  style->SetEditBorderStyle(ebsUltraFlat);
  focused = false;
  Layout({0, 0, 100, 21}, {5, 5});
  EXPECT_EQ(vi.BorderColor, clBtnShadow);
}

class EditLayoutWithEdit : public EditLayout {
 protected:
  // The fixture's style is replaced by the editor's own normal style, so the editor's state can
  // select among its styles. The single 17-pixel button ends at 98 with the fixture's default
  // border, so {90, 10} lies on it and {40, 10} does not.
  void SetUp() override {
    EditLayout::SetUp();
    holder = std::make_unique<FakeEdit>();
    edit = holder.get();
    edit->SetBounds(0, 0, 100, 21);
    style = static_cast<TcxEditStyle*>(edit->Style());
    style->SetEditBorderStyle(ebsSingle);
    style->LookAndFeel()->SetNativeStyle(false);
    AddButton(17);
  }

  // Passing true as the last argument marks the layout as a mouse event, and the first button's
  // resulting state is returned.
  Integer Step(TPoint p, Integer button, TShiftState shift) {
    Layout({0, 0, 100, 21}, p, button, shift, true);
    return vi.Button(0)->State;
  }

  std::unique_ptr<FakeEdit> holder;
};

// Each step lays out again, so the state comes only from the point, the mouse button, the shift
// state and the editor's capture at that step.
TEST_F(EditLayoutWithEdit, PressMoveOffMoveBackAndRelease) {
  const TPoint over{90, 10}, off{40, 10};
  EXPECT_EQ(Step(over, cxmbNone, {}), ebbsHot);
  EXPECT_EQ(vi.HotButton, 0);
  EXPECT_EQ(Step(over, cxmbLeft, {ssLeft}), ebbsPressed);
  EXPECT_EQ(vi.PressedButton, 0);
  EXPECT_TRUE(vi.IsButtonReallyPressed);
  edit->captured = 0;  // the editor took the capture on the press
  // While the editor reports the capture, moving with the left button held keeps the button
  // pressed. Moving off shows it normal, and coming back presses it again.
  EXPECT_EQ(Step(over, cxmbNone, {ssLeft}), ebbsPressed) << "still pressed";
  EXPECT_EQ(Step(off, cxmbNone, {ssLeft}), ebbsNormal);
  EXPECT_EQ(vi.PressedButton, -1);
  EXPECT_FALSE(vi.IsButtonReallyPressed);
  EXPECT_EQ(Step(over, cxmbNone, {ssLeft}), ebbsPressed) << "back on the captured button";
  EXPECT_EQ(vi.PressedButton, 0);
  edit->captured = -1;
  EXPECT_EQ(Step(over, cxmbNone, {}), ebbsHot) << "released over it";
  EXPECT_EQ(vi.HotButton, 0);
  EXPECT_EQ(vi.PressedButton, -1);

  // Without the capture, coming back with the button held leaves it normal.
  EXPECT_EQ(Step(off, cxmbNone, {ssLeft}), ebbsNormal);
  EXPECT_EQ(Step(over, cxmbNone, {ssLeft}), ebbsNormal);
  // A double click presses too; a right click does not.
  EXPECT_EQ(Step(over, cxmbLeft, {ssLeft, ssDouble}), ebbsPressed);
  // Moving off without buttons resets the state before the right click.
  Step(off, cxmbNone, {});
  EXPECT_EQ(Step(over, cxmbRight, {ssRight}), ebbsNormal);

  // A disabled button stays disabled even when it is clicked.
  props.Buttons()->Items(0)->SetEnabled(false);
  EXPECT_EQ(Step(over, cxmbLeft, {ssLeft}), ebbsDisabled);
}

// A forced press gives the pressed state with no mouse input.
TEST_F(EditLayoutWithEdit, ForcedPressedAndTheStateHandler) {
  struct Forced : TcxCustomEditViewData {
    bool IsButtonForcedPressed(Integer) override { return true; }
  };
  auto vd = std::make_unique<Forced>();
  vd->Construct(&props, style, false);
  Compute(*vd, {0, 0, 100, 21});
  EXPECT_EQ(vi.Button(0)->State, ebbsPressed);
  EXPECT_EQ(vi.PressedButton, 0);
  // The view info's handler is asked after the state is decided and can replace it; its sender is
  // the view info, not the view data.
  DelegateHandler<void(TObject*, Integer, TcxEditButtonState&)> prepare{
      [&](TObject* sender, Integer index, TcxEditButtonState& state) {
        EXPECT_EQ(sender, &vi);
        EXPECT_EQ(index, 0);
        state = ebbsHot;
      }};
  vi.OnPrepareButtonState = prepare.Delegate();
  Compute(*vd, {0, 0, 100, 21});
  EXPECT_EQ(vi.Button(0)->State, ebbsHot);
}

// The editor's flags mark it normal and hot, so the layout takes its hot style, whose flat buttons
// replace the normal style's 3D ones.
TEST_F(EditLayoutWithEdit, TheViewInfoTakesWhatTheEditorSays) {
  TcxEditStyle* hot = static_cast<TcxEditStyle*>(edit->StyleHot());
  hot->SetButtonStyle(btsFlat);
  style->SetButtonStyle(bts3D);
  edit->innerVisible = true;
  edit->parentBackground = true;
  TPanel scrollBar(nullptr);
  // The same 30 by 9 panel serves as both bars: its width narrows the inner control from the right
  // and its height from the bottom. That gives {2, 2, 68, 10}, left of the button at 81.
  scrollBar.SetBounds(0, 0, 30, 9);
  auto vd = Data();
  vd->HScrollBar = &scrollBar;
  vd->VScrollBar = &scrollBar;
  edit->ViewInfo()->StateFlags = csNormal | csHot;
  Compute(*vd, {0, 0, 100, 21}, {50, 10});
  // The style of the editor's state replaces the one it was made with.
  EXPECT_EQ(vd->Style, hot);
  EXPECT_EQ(vi.Button(0)->Style, btsFlat);
  EXPECT_TRUE(vi.InnerEditVisible);
  EXPECT_TRUE(vi.EraseBackground);
  EXPECT_TRUE(vi.Button(0)->EraseBackground);
  EXPECT_FALSE(vi.HasInnerControl);
  // The vertical bar reaches further in than the button.
  EXPECT_EQ(vi.InnerControlRect, (TRect{2, 2, 100 - 2 - 30, 19 - 9}));
  EXPECT_EQ(vi.InnerEditRect, vi.InnerControlRect);
  EXPECT_EQ(vi.Properties, &props);
  EXPECT_EQ(vi.Font, style->Font());

  // With an editor attached, the focus state follows the editor; without one, it follows the view
  // data's own Focused flag.
  edit->focused = true;
  EXPECT_TRUE(vd->FocusState());
  vd->Edit = nullptr;
  vd->Focused = false;
  EXPECT_FALSE(vd->FocusState());
}

// The total content offsets add the left and right offsets plus the extra width for cx, and the
// top and bottom offsets for cy. Stand-alone: 1 + 1 + 1 = 3 and 1 + 3 = 4; in place: 3 and 1 + 1 =
// 2.
TEST_F(EditLayout, ConstructionAndContentParameters) {
  const struct {
    bool inplace;
    TRect offsets;
    Integer extraWidth;
    TSize total;
  } cases[] = {{false, {1, 1, 1, 3}, 1, {3, 4}}, {true, {1, 1, 1, 1}, 1, {3, 2}}};
  for (const auto& c : cases) {
    auto vd = Data(c.inplace);
    EXPECT_EQ(vd->ContentParams.Offsets, c.offsets);
    EXPECT_EQ(vd->ContentParams.ExtraWidth, c.extraWidth);
    TSize total{};
    vd->TotalContentOffsets(total);
    EXPECT_EQ(total.cx, c.total.cx);
    EXPECT_EQ(total.cy, c.total.cy);
    EXPECT_EQ(vd->MaxTextWidth, 536870912);
    EXPECT_EQ(vd->MaxTextHeight, 536870912);
    EXPECT_TRUE(vd->Enabled);
  }
  props.Alignment()->SetHorz(taRightJustify);
  props.Alignment()->SetVert(taVCenter);
  // Only visible buttons are counted.
  AddButton(17)->SetVisible(false);
  AddButton(17);
  auto vd = Data();
  EXPECT_EQ(vd->HorzAlignment, taRightJustify);
  EXPECT_EQ(vd->VertAlignment, taVCenter);
  EXPECT_EQ(vd->VisibleButtonCount, 1);

  // Without a handler the text is emptied. With one, the handler runs on the emptied text, so "!"
  // is the whole result.
  std::string text = "x";
  vd->ValueDisplayText(Variant(12), text);
  EXPECT_EQ(text, "");
  // The unary plus turns the lambda, which captures nothing, into a plain function pointer.
  vd->OnGetDisplayText = +[](TObject*, std::string& t) { t += "!"; };
  vd->ValueDisplayText(Variant(12), text);
  EXPECT_EQ(text, "!");
}

// Measures its content as 50 x 13 within the width limit it is given.
class MeasuringViewData : public TcxCustomEditViewData {
 public:
  // The width limit seen last is kept in a static shared by every instance, so each Measure call
  // overwrites it. The content answers 50 pixels wide when the limit is negative, otherwise 50 or
  // the limit if that is smaller, and always 13 high.
  void CalculateEditSize(TcxCanvas*, const Variant&, const TcxEditSizeLimits& ALimits, TSize& ASize) override {
    seenWidth = ALimits.Width;
    ASize = {ALimits.Width < 0 ? 50 : std::min<Integer>(50, ALimits.Width), 13};
  }
  static inline Integer seenWidth = 0;
};

class MeasuredProperties : public TcxCustomEditProperties {
 public:
  using TcxCustomEditProperties::TcxCustomEditProperties;
  // Returning this class makes CreateViewData on these properties build a MeasuringViewData.
  TcxCustomEditViewDataClass ViewDataClass() override { return EditViewDataClassOf<MeasuringViewData>(); }
};

class EditMeasuring : public EditLayout {
 protected:
  void SetUp() override {
    EditLayout::SetUp();
    // With a 1-pixel border, the border adds 2 to each dimension of a stand-alone editor.
    style->SetTransparentBorder(false);  // 1 pixel of border on each side
  }
  TSize Measure(TcxCustomEditProperties& p, Integer width, bool inplace = false) {
    auto vd = p.CreateViewData(style, inplace);
    vd->Edit = edit;
    TSize size{};
    // The width argument is the width limit, and -1 means no limit.
    vd->TotalEditSize(canvas.get(), Variant(), {1, width}, nullptr, size);
    return size;
  }
  MeasuredProperties measured{nullptr};
};

// Button width plus the 2 border pixels is the fixed part. With 28 that is 30: the content sees
// 100 - 30 = 70 and answers 50, so the total is 50 + 30 = 80. With 118 the fixed 120 exceeds 100,
// so the content sees 0 and the limit itself is returned.
TEST_F(EditMeasuring, TheWidthLimitLeavesTheContentWhatTheFixedPartDoesNotTake) {
  TcxEditButton* b = measured.Buttons()->Add();
  const struct {
    Integer buttonWidth, limit;
    Integer seen;
    Integer width;
  } cases[] = {
      {28, 100, 70, 80},   // fixed 30: the content may use 70
      {118, 100, 0, 100},  // fixed 120: exceeded, the limit is the answer
      {28, -1, -1, 80},    // no limit
  };
  for (const auto& c : cases) {
    b->SetWidth(c.buttonWidth);
    const TSize size = Measure(measured, c.limit);
    EXPECT_EQ(MeasuringViewData::seenWidth, c.seen) << c.buttonWidth << " " << c.limit;
    EXPECT_EQ(size.cx, c.width) << c.buttonWidth << " " << c.limit;
    // The height is the 2 border pixels plus the content's 13.
    EXPECT_EQ(size.cy, 2 + 13);
  }
}

TEST_F(EditMeasuring, AGlyphTallerThanTheContentMakesTheEditorTaller) {
  TcxEditButton* b = measured.Buttons()->Add();
  b->SetKind(bkGlyph);
  TBitmap glyph;
  // The 30-pixel glyph is taller than the 13-pixel content, so the glyph decides the height.
  glyph.SetSize(10, 30);
  b->SetGlyph(&glyph);
  // 30 + the client extent (2) + the hot-flat buttons' content margin (2)
  // less the fixed height (2).
  EXPECT_EQ(Measure(measured, -1).cy, 2 + 32);
}

// Unconstrained, the size would be 80 by 15. A minimum width of 90 and a maximum height of 10
// clamp it to 90 by 10, and a maximum width of 60 with a minimum height of 40 clamp it to 60 by
// 40.
TEST_F(EditMeasuring, ConstraintsClampAStandAloneEditorOnly) {
  FakeEdit e;
  edit = &e;
  measured.Buttons()->Add()->SetWidth(28);
  e.Constraints()->SetMinWidth(90);
  e.Constraints()->SetMaxHeight(10);
  TSize size = Measure(measured, -1);
  EXPECT_EQ(size.cx, 90);
  EXPECT_EQ(size.cy, 10);
  e.Constraints()->SetMinWidth(0);
  e.Constraints()->SetMaxWidth(60);
  e.Constraints()->SetMaxHeight(0);
  e.Constraints()->SetMinHeight(40);
  size = Measure(measured, -1);
  EXPECT_EQ(size.cx, 60);
  EXPECT_EQ(size.cy, 40);
  // In place, the constraints are not applied and no border is added, leaving the button's 28 plus
  // the content's 50.
  UseOwner(true);
  size = Measure(measured, -1, true);
  EXPECT_EQ(size.cx, 28 + 50);
  // The local editor is gone after this test, so the fixture's pointer is cleared.
  edit = nullptr;
}

// The base view data measures no content of its own, so only the 28-pixel button and the 2 border
// pixels remain in width, and only the border in height.
TEST_F(EditMeasuring, ThePropertiesMeasureWithAViewDataOfTheirOwn) {
  props.Buttons()->Add()->SetWidth(28);
  TSize size{};
  props.MeasureEditSize(canvas.get(), style, false, Variant(), {1, -1}, size);
  EXPECT_EQ(size.cx, 30);
  EXPECT_EQ(size.cy, 2);
  // Buttons-only: one text line and the content offsets high.
  props.SetButtonsViewStyle(1);
  props.MeasureEditSize(canvas.get(), style, false, Variant(), {1, -1}, size);
  canvas->AssignFont(style->Font());
  EXPECT_EQ(size.cy, 2 + 4 + canvas->MeasureTextHeight("Zg"));
}

}  // namespace
