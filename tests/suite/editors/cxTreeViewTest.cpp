// The tree view container on a shown form, as the radio's main window uses
// it: construction and the link to the inner tree, properties and events
// forwarded to the inner tree, clicks, keys and mouse positions handed back
// to the container, the application's calls (expand all, select, the node
// at a point), the container's scroll bars following the tree's, hot
// tracking, the form file with nodes and images, and pictures in both looks.
#include "suite/editors/cxTreeView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ImgList.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/FormFiles.h"
#include "platform/rtl/TypInfo.h"
#include "platform/win/GdiBlit.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SysColors.h"
#include "platform/win/SysParams.h"
#include "platform/win/Windows.h"
#include "tests/suite/foundation/CanvasFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/SolidImages.h"
#include "tests/support/VisualStylesScope.h"

namespace {

// What the handlers saw, in order.
struct TreeLog {
  // Each handler appends one entry, so a test can compare the whole sequence at once, for example
  // {"down", "click"} for one left click.
  std::vector<std::string> lines;
  // Only Click, DblClick, MouseDown, Changed and Popup record their sender; the key handlers leave
  // it as it was.
  TObject* sender = nullptr;
  // Only MouseDown writes the point, so it holds the coordinates of the last press the container
  // reported.
  TPoint point;
  // When true, KeyDown sets the key to 0 after logging it. This lets a test check that a key the
  // container takes never reaches the inner tree.
  bool clearKey = false;
  void Click(TObject* Sender) {
    sender = Sender;
    lines.push_back("click");
  }
  void DblClick(TObject* Sender) {
    sender = Sender;
    lines.push_back("dblclick");
  }
  void MouseDown(TObject* Sender, TMouseButton, TShiftState, Integer X, Integer Y) {
    sender = Sender;
    point = {X, Y};
    lines.push_back("down");
  }
  void KeyDown(TObject*, Word& Key, TShiftState) {
    // The key is logged before it may be cleared, so Enter shows as "keydown 13" even when
    // clearKey is set.
    lines.push_back("keydown " + std::to_string(Key));
    if (clearKey) Key = 0;
  }
  void KeyPress(TObject*, char32_t& Key) { lines.push_back("keypress " + std::to_string(static_cast<int>(Key))); }
  // The "inner" prefix sets the inner tree's own key presses apart from the container's, and the
  // Tab test searches for that prefix.
  void InnerKeyPress(TObject*, char32_t& Key) {
    lines.push_back("inner keypress " + std::to_string(static_cast<int>(Key)));
  }
  void Changed(TObject* Sender, TTreeNode* Node) {
    sender = Sender;
    // A null node is logged as "-", so a change with no node still leaves an entry.
    lines.push_back("change " + (Node ? Node->Text() : std::string("-")));
  }
  void Popup(TObject* Sender, TPoint, bool& Handled) {
    sender = Sender;
    // Marking the popup handled lets the test count exactly one "popup" entry per right click.
    Handled = true;
    lines.push_back("popup");
  }
};

class TreeViewContainer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Held buttons and keys are cleared, and the pointer is parked at 0, 0, away from the form. A
    // test then does not start over the tree, which hot tracking would react to.
    win::ResetInputState();
    win::InjectMouseMove({0, 0});
    form = std::make_unique<TForm>(nullptr);
    // The form's outer bounds are 100, 100, 320 by 240; the tree and the edit below are placed in
    // its client coordinates.
    form->SetBounds(100, 100, 320, 240);
    // The form owns the tree and the edit. They are freed when the form is reset, so these raw
    // pointers are valid only between SetUp and TearDown.
    tree = new TcxTreeView(form.get());
    tree->SetParent(form.get());
    // A visible border, so that the inner tree does not start at 0, 0.
    tree->Style()->SetTransparentBorder(false);
    tree->Style()->SetBorderStyle(cbsSingle);
    tree->SetBounds(10, 10, 160, 120);
    // The edit is the next control after the tree. The Tab test expects focus to land here, and
    // the hot tracking test moves the pointer over it.
    after = new TEdit(form.get());
    after->SetParent(form.get());
    after->SetBounds(200, 10, 80, 20);
    // This builds Radio, with children Memory and Settings, and Channels under Memory. In item
    // order that is Radio, Memory, Channels, Settings, which is why Item(2) is Channels in the
    // form file test.
    radio = Items()->Add(nullptr, "Radio");
    memory = Items()->AddChild(radio, "Memory");
    channels = Items()->AddChild(memory, "Channels");
    settings = Items()->AddChild(radio, "Settings");
    // Showing the form and pumping messages creates the window handles and does the layout before
    // any test asks for DisplayRect, focus or scroll information.
    form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    // The form, and with it the tree and the edit, goes before the input state is reset again for
    // the next test.
    form.reset();
    win::ResetInputState();
  }

  TcxCustomInnerTreeView* Inner() { return tree->InnerTreeView(); }
  TTreeNodes* Items() { return tree->Items(); }
  // This returns a screen point 3 pixels into the node's text rectangle at its vertical middle,
  // converted from the inner tree's client coordinates. Injected input aimed there lands on the
  // label.
  win::POINT OnLabel(TTreeNode* n) {
    const TRect r = n->DisplayRect(true);
    const TPoint p = Inner()->ClientToScreen({r.Left + 3, r.Top + r.Height() / 2});
    return {p.X, p.Y};
  }
  // A press and a release at the same point, then a pump, so the handlers have run before the
  // caller asserts. Two calls in a row count as a double click.
  void ClickAt(win::POINT p) {
    win::InjectMouseButton(win::VK_LBUTTON, true, p);
    win::InjectMouseButton(win::VK_LBUTTON, false, p);
    Application->ProcessMessages();
  }
  // The additions are batched between BeginUpdate and EndUpdate. They add top-level rows named
  // "Row 0" to "Row n-1" after the existing nodes.
  void AddRows(Integer n) {
    Items()->BeginUpdate();
    for (Integer i = 0; i < n; ++i) Items()->Add(nullptr, "Row " + std::to_string(i));
    Items()->EndUpdate();
  }

  // Only the form is owned here; every other pointer below belongs to it.
  std::unique_ptr<TForm> form;
  TcxTreeView* tree = nullptr;
  TEdit* after = nullptr;
  TTreeNode *radio = nullptr, *memory = nullptr, *channels = nullptr, *settings = nullptr;
};

TEST_F(TreeViewContainer, TheInnerTreeIsMadeAlignedAndLinkedBothWays) {
  // An unparented container shows the construction defaults, 120 by 100 and no parent colour,
  // untouched by the fixture's SetBounds.
  TcxTreeView fresh(nullptr);
  EXPECT_EQ(fresh.Width(), 120);
  EXPECT_EQ(fresh.Height(), 100);
  EXPECT_FALSE(fresh.ParentColor());

  TcxCustomInnerTreeView* inner = Inner();
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->Owner(), tree);
  EXPECT_EQ(inner->Parent(), tree);
  EXPECT_EQ(inner->Align(), alClient);
  EXPECT_EQ(inner->BorderStyle(), bsNone);
  EXPECT_FALSE(inner->AutoSize());
  EXPECT_FALSE(inner->ParentColor());
  EXPECT_TRUE(inner->ParentFont());
  EXPECT_TRUE(inner->ControlStyle.Contains(csDoubleClicks));
  EXPECT_EQ(tree->InnerControl(), inner);
  EXPECT_EQ(inner->ControlContainer(), tree);
  EXPECT_EQ(FindContainerOfControl(inner), tree);
  EXPECT_EQ(inner->LookAndFeel()->MasterLookAndFeel(), tree->Style()->LookAndFeel());
  EXPECT_NE(inner->cxCanvas(), nullptr);
  // The inner tree fills the rectangle that the view info leaves inside the border. Its left edge
  // is above 0 only because SetUp turned the single border on.
  EXPECT_EQ(inner->BoundsRect(), tree->ViewInfo()->InnerControlRect);
  EXPECT_GT(inner->Left(), 0);
}

TEST_F(TreeViewContainer, PublishedPropertiesAreTheInnerTrees) {
  // Each written by name through the container and read back from the
  // inner tree, away from its default.
  const struct {
    const char* name;
    int64_t value;
  } cases[] = {
      {"AutoExpand", 1},   {"ChangeDelay", 250}, {"HideSelection", 0}, {"HotTrack", 1},
      {"Indent", 25},      {"MultiSelect", 1},   {"ReadOnly", 1},      {"RightClickSelect", 1},
      {"RowSelect", 1},    {"ShowButtons", 0},   {"ShowLines", 0},     {"ShowRoot", 0},
      {"SortType", stText}, {"ToolTips", 0},
      {"MultiSelectStyle", static_cast<int64_t>(TMultiSelectStyle{msShiftSelect, msSiblingOnly}.Bits())},
  };
  // For each name, the container's default is checked, a value is written through the container's
  // RTTI, and the same value is read back from both the inner tree and the container, for example
  // Indent 25.
  for (const auto& c : cases) {
    const TPropInfo* own = GetPropInfo(tree, c.name);
    ASSERT_NE(own, nullptr) << c.name;
    EXPECT_EQ(GetOrdProp(tree, *own), own->Default) << c.name << ": the default is the tree's";
    SetOrdProp(tree, *own, c.value);
    EXPECT_EQ(GetOrdProp(Inner(), *GetPropInfo(Inner(), c.name)), c.value) << c.name;
    EXPECT_EQ(GetOrdProp(tree, *own), c.value) << c.name;
  }

  // Images and StateImages are set by name. The same list is then seen on the inner tree, and both
  // are detached again before the list is freed at the end of the test.
  auto images = SolidImages({clRed, clLime});
  SetObjectProp(tree, *GetPropInfo(tree, "Images"), images.get());
  SetObjectProp(tree, *GetPropInfo(tree, "StateImages"), images.get());
  EXPECT_EQ(Inner()->Images(), images.get());
  EXPECT_EQ(Inner()->StateImages(), images.get());
  tree->SetImages(nullptr);
  tree->SetStateImages(nullptr);

  // Assigning nodes copies them.
  TTreeView source(nullptr);
  // The source tree holds One with child Two. After SetItems the inner tree has 2 items, and
  // Item(1)'s parent is Item(0), so the hierarchy is copied as well as the texts.
  source.Items()->AddChild(source.Items()->Add(nullptr, "One"), "Two");
  tree->SetItems(source.Items());
  ASSERT_EQ(Inner()->Items()->Count(), 2);
  EXPECT_EQ(Inner()->Items()->Item(1)->Text(), "Two");
  EXPECT_EQ(Inner()->Items()->Item(1)->Parent(), Inner()->Items()->Item(0));
}

TEST_F(TreeViewContainer, ForwardedEventsLiveInTheInnerTreeAndComeFromIt) {
  TreeLog log;
  // The handler is set through RTTI as a method value. Both the inner tree's event and the
  // container's getter then report it.
  SetMethodProp(tree, *GetPropInfo(tree, "OnChange"), TTVChangedEvent(&log, &TreeLog::Changed).AsMethod());
  EXPECT_TRUE(Inner()->OnChange.Assigned());
  EXPECT_TRUE(tree->GetOnChange().Assigned());
  // One selection gives one change entry. Its sender is the inner tree, not the container, because
  // the handler is stored on the inner tree.
  tree->SetSelectedNode(settings);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"change Settings"}));
  EXPECT_EQ(log.sender, Inner());

  const char* events[] = {"OnAddition",      "OnAdvancedCustomDraw", "OnAdvancedCustomDrawItem", "OnCancelEdit",
                          "OnChange",        "OnChanging",           "OnCollapsed",              "OnCollapsing",
                          "OnCompare",       "OnCustomDraw",         "OnCustomDrawItem",         "OnDeletion",
                          "OnEditing",       "OnEdited",             "OnExpanding",              "OnExpanded",
                          "OnGetImageIndex", "OnGetSelectedIndex",   "OnCreateNodeClass"};
  // Every listed event must exist on the container with the same property kind as the inner tree's
  // event of that name.
  for (const char* name : events) {
    const TPropInfo* own = GetPropInfo(tree, name);
    ASSERT_NE(own, nullptr) << name;
    EXPECT_EQ(own->PropType->Kind, GetPropInfo(Inner(), name)->PropType->Kind) << name;
  }
  // A handler set in C++ is the inner tree's too.
  struct Refuse {
    // This handler forbids every expansion, so Memory stays collapsed, proving that the C++ setter
    // reached the inner tree.
    void Expanding(TObject*, TTreeNode*, bool& Allow) { Allow = false; }
  } refuse;
  tree->SetOnExpanding(TTVExpandingEvent(&refuse, &Refuse::Expanding));
  memory->Expand(false);
  EXPECT_FALSE(memory->Expanded());
  // The method's Data is the object the handler was bound to, here the local refuse.
  EXPECT_EQ(GetMethodProp(tree, *GetPropInfo(tree, "OnExpanding")).Data, &refuse);
  // Setting an empty event through the container clears the inner tree's event too.
  tree->SetOnExpanding({});
  EXPECT_FALSE(Inner()->OnExpanding.Assigned());
}

TEST_F(TreeViewContainer, WhatTheApplicationAsksOfTheTree) {
  EXPECT_EQ(tree->SelectedNode(), nullptr) << "nothing selected yet";
  // Expanding all nodes also opens Memory, so Channels, two levels down, becomes visible.
  tree->ExpandAllNodes();
  EXPECT_TRUE(radio->Expanded());
  EXPECT_TRUE(memory->Expanded());
  EXPECT_TRUE(channels->IsVisible());

  tree->SetSelectedNode(channels);
  EXPECT_EQ(tree->SelectedNode(), channels);
  EXPECT_EQ(Inner()->Selected(), channels);

  // NodeAtPoint takes the inner tree's client coordinates, the same ones DisplayRect returns. A
  // point 2 pixels into Memory's label gives Memory, and points below the last node or left of and
  // above the tree give null.
  const TRect r = memory->DisplayRect(true);
  EXPECT_EQ(tree->NodeAtPoint(r.Left + 2, r.Top + 2), memory);
  EXPECT_EQ(tree->NodeAtPoint(5, Inner()->ClientHeight() - 2), nullptr) << "below every node";
  EXPECT_EQ(tree->NodeAtPoint(-20, -20), nullptr);

  // EditText reports whether a label edit began. The edit started on the later line is cancelled
  // with EndEditing(true) so that no editor stays open.
  tree->SetReadOnly(true);
  EXPECT_FALSE(channels->EditText()) << "a read-only tree edits no label";
  tree->SetReadOnly(false);
  EXPECT_TRUE(channels->EditText());
  Inner()->EndEditing(true);
}

// Traced: Memory and Settings selected gives 2, with Settings current. Unselecting Settings makes
// Memory current. Adding Channels gives 2 again. Clearing with true keeps only Memory. Selecting
// the list makes Channels current, and Ctrl with Settings adds it for 3.
TEST_F(TreeViewContainer, SelectionCallsReachTheInnerTreesMultiSelection) {
  tree->ExpandAllNodes();
  tree->SetMultiSelect(true);
  tree->SelectNodeArray(std::vector<TTreeNode*>{memory, settings});
  EXPECT_EQ(Inner()->SelectionCount(), 2);
  EXPECT_EQ(tree->SelectedNode(), settings);
  tree->UnselectNode(settings);
  EXPECT_EQ(tree->SelectedNode(), memory);
  tree->AddToSelection(channels, false);
  EXPECT_EQ(Inner()->SelectionCount(), 2);
  EXPECT_TRUE(channels->Selected());
  tree->ClearNodeSelection(true);
  EXPECT_EQ(Inner()->SelectionCount(), 1);
  EXPECT_EQ(tree->SelectedNode(), memory);
  EXPECT_EQ(tree->NodeToSelectNext(), settings);
  TList list;
  list.Add(radio);
  list.Add(channels);
  tree->SelectNodeList(&list);
  EXPECT_TRUE(radio->Selected());
  EXPECT_EQ(tree->SelectedNode(), channels);
  tree->SelectNodeWithShift(settings, {ssCtrl});
  EXPECT_EQ(Inner()->SelectionCount(), 3);
}

// The handlers are on the container, yet the press and release happen on the inner tree. The log
// shows down then click, with the container as sender.
TEST_F(TreeViewContainer, AClickOnANodeIsTheContainersClick) {
  TreeLog log;
  tree->OnClick = TNotifyEvent(&log, &TreeLog::Click);
  tree->OnDblClick = TNotifyEvent(&log, &TreeLog::DblClick);
  tree->OnMouseDown = TMouseEvent(&log, &TreeLog::MouseDown);
  tree->ExpandAllNodes();
  const TRect r = memory->DisplayRect(true);
  const win::POINT p = OnLabel(memory);
  ClickAt(p);
  EXPECT_EQ(tree->SelectedNode(), memory);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"down", "click"}));
  EXPECT_EQ(log.sender, tree);
  // In the container's client coordinates: the border moves the tree in.
  EXPECT_EQ(log.point, (TPoint{r.Left + 3 + Inner()->Left(), r.Top + r.Height() / 2 + Inner()->Top()}));
  EXPECT_EQ(log.point, tree->ScreenToClient({p.x, p.y}));
  // Focus is the inner tree's window, not the container's.
  EXPECT_EQ(win::GetFocus(), Inner()->Handle());

  log.lines.clear();
  // The second click within the double click time reports dblclick and then down, with no further
  // click entry.
  ClickAt(p);  // the second click of a double click
  EXPECT_EQ(log.lines, (std::vector<std::string>{"dblclick", "down"}));
  EXPECT_EQ(log.sender, tree);
}

TEST_F(TreeViewContainer, TabAndEnterGoToTheContainerNotToTheTree) {
  TreeLog log;
  tree->OnKeyDown = TKeyEvent(&log, &TreeLog::KeyDown);
  tree->OnKeyPress = TKeyPressEvent(&log, &TreeLog::KeyPress);
  Inner()->OnKeyPress = TKeyPressEvent(&log, &TreeLog::InnerKeyPress);
  // Focusing the container hands the focus to the inner tree's window, which receives the keys
  // below.
  tree->SetFocus();
  ASSERT_EQ(win::GetFocus(), Inner()->Handle());

  // The inner tree is asked for its dialog code directly, without a dialog in between: it wants
  // Tab and characters.
  EXPECT_TRUE(Inner()->Perform(win::WM_GETDLGCODE, 0, 0) & win::DLGC_WANTTAB);
  EXPECT_TRUE(Inner()->Perform(win::WM_GETDLGCODE, 0, 0) & win::DLGC_WANTCHARS);
  // While Ctrl is held down, the tree stops asking for Tab, so Ctrl+Tab is left to the dialog.
  // Ctrl is released and the log is cleared before the next key.
  win::InjectKey(win::VK_CONTROL, true);
  Application->ProcessMessages();
  EXPECT_FALSE(Inner()->Perform(win::WM_GETDLGCODE, 0, 0) & win::DLGC_WANTTAB) << "Ctrl+Tab is the dialog's";
  win::InjectKey(win::VK_CONTROL, false);
  Application->ProcessMessages();
  log.lines.clear();

  // Enter produces only the container's key down and key press, 13 each, and no inner key press.
  win::InjectKeyPress(win::VK_RETURN);
  Application->ProcessMessages();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"keydown 13", "keypress 13"})) << "Enter never reaches the tree";

  log.lines.clear();
  // Tab moves focus to the edit, and no logged line carries the inner tree's "inner" prefix.
  win::InjectKeyPress(win::VK_TAB);
  Application->ProcessMessages();
  EXPECT_EQ(win::GetFocus(), after->Handle()) << "the container's Tab handling moves on";
  for (const std::string& line : log.lines) EXPECT_EQ(line.find("inner"), std::string::npos) << line;
}

TEST_F(TreeViewContainer, TheContainerSeesKeysFirst) {
  TreeLog log;
  tree->OnKeyDown = TKeyEvent(&log, &TreeLog::KeyDown);
  tree->SetSelectedNode(radio);
  tree->SetFocus();
  // The first Right arrow is cleared in the container's KeyDown, so Radio stays collapsed. The
  // second is passed on and expands it.
  log.clearKey = true;
  win::InjectKeyPress(win::VK_RIGHT);
  Application->ProcessMessages();
  EXPECT_FALSE(radio->Expanded()) << "a key the container took is gone";
  log.clearKey = false;
  win::InjectKeyPress(win::VK_RIGHT);
  Application->ProcessMessages();
  EXPECT_TRUE(radio->Expanded());
}

TEST_F(TreeViewContainer, ARightClickShowsTheContainersPopupOnce) {
  TreeLog log;
  tree->OnContextPopup = TContextPopupEvent(&log, &TreeLog::Popup);
  const win::POINT p = OnLabel(radio);
  // A right press and release on Radio's label is reported once, to the container's popup handler.
  win::InjectMouseButton(win::VK_RBUTTON, true, p);
  win::InjectMouseButton(win::VK_RBUTTON, false, p);
  Application->ProcessMessages();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"popup"}));
  EXPECT_EQ(log.sender, tree);
}

TEST_F(TreeViewContainer, ADragOfTheTreeIsTheContainers) {
  // The drag mode set on the container is the inner tree's. For both drag kinds, a press on a
  // label starts dragging the container, not the inner tree.
  tree->SetDragMode(dmAutomatic);
  EXPECT_EQ(Inner()->DragMode(), dmAutomatic);
  for (TDragKind kind : {dkDrag, dkDock}) {
    tree->SetDragKind(kind);
    win::InjectMouseButton(win::VK_LBUTTON, true, OnLabel(radio));
    Application->ProcessMessages();
    EXPECT_TRUE(tree->Dragging()) << kind;
    EXPECT_FALSE(Inner()->Dragging()) << kind;
    // The drag is cancelled and the button released before the next kind, so each iteration starts
    // with no drag and no held button.
    CancelDrag();
    win::InjectMouseButton(win::VK_LBUTTON, false, OnLabel(radio));
    Application->ProcessMessages();
  }
}

TEST_F(TreeViewContainer, HotTrackingFollowsThePointerOverTheTree) {
  // Focus is on the edit, so the hot state can come only from the pointer and not from focus. The
  // hot style's red border shows while the pointer is over the tree.
  after->SetFocus();
  tree->Style()->SetHotTrack(true);
  tree->StyleHot()->SetBorderColor(clRed);
  win::InjectMouseMove(OnLabel(radio));
  Application->ProcessMessages();
  EXPECT_TRUE(tree->ViewInfo()->StateFlags & csHot);
  EXPECT_EQ(tree->ViewInfo()->BorderColor, clRed);
  const TPoint elsewhere = after->ClientToScreen({5, 5});
  win::InjectMouseMove({elsewhere.X, elsewhere.Y});
  Application->ProcessMessages();
  EXPECT_FALSE(tree->ViewInfo()->StateFlags & csHot) << "leaving the tree ends the hot state";

  // Colour and font set on the container's style reach the inner tree at once, without a pump.
  tree->Style()->SetColor(clYellow);
  EXPECT_EQ(Inner()->Color(), clYellow);
  tree->Style()->Font()->SetName("Courier New");
  EXPECT_EQ(Inner()->Font()->GetName(), "Courier New");
}

TEST_F(TreeViewContainer, TheContainersBarsFollowTheTrees) {
  // This is the container's own scroll bar. It stays hidden while the few fixture nodes fit.
  TcxControlScrollBar* bar = tree->VScrollBar();
  EXPECT_FALSE(bar->Visible()) << "everything fits";
  AddRows(30);
  Application->ProcessMessages();
  win::SCROLLINFO info;
  info.fMask = win::SIF_ALL;
  // Each call refills info from the inner window, so a later call sees the state after scrolling
  // or editing.
  auto inner = [&] {
    win::GetScrollInfo(Inner()->Handle(), win::SB_VERT, &info);
    return info;
  };
  ASSERT_TRUE(bar->Visible());
  // The container's bar copies the inner tree's range, page and position.
  EXPECT_EQ(bar->Max(), inner().nMax);
  EXPECT_EQ(bar->PageSize(), static_cast<Integer>(inner().nPage));
  EXPECT_EQ(bar->Position(), 0);
  // Over the tree's own bar, in the container.
  win::SCROLLBARINFO own;
  // The container's bar sits exactly over the inner tree's own vertical bar, judged by their
  // top-left screen corners.
  ASSERT_TRUE(win::GetScrollBarInfo(Inner()->Handle(), win::OBJID_VSCROLL, &own));
  EXPECT_EQ(bar->ClientToScreen({0, 0}), (TPoint{own.rcScrollBar.left, own.rcScrollBar.top}));

  // Scrolling with the container's bar scrolls the tree.
  const TPoint arrow = bar->ClientToScreen({bar->Width() / 2, bar->Height() - 3});
  ClickAt({arrow.X, arrow.Y});
  EXPECT_EQ(inner().nPos, 1);
  EXPECT_EQ(bar->Position(), 1);
  EXPECT_EQ(Inner()->TopItem(), radio->GetNextVisible());

  // Inserting, deleting, expanding and collapsing: the bar follows.
  const Integer rows = inner().nMax;
  Items()->Add(nullptr, "More");
  EXPECT_EQ(bar->Max(), rows + 1);
  Items()->GetFirstNode()->getNextSibling()->Delete();
  Application->ProcessMessages();
  EXPECT_EQ(bar->Max(), rows);
  radio->Expand(false);
  EXPECT_EQ(bar->Max(), rows + 2);
  radio->Collapse(false);
  EXPECT_EQ(bar->Max(), rows);

  // With no nodes left, the bar is hidden.
  Items()->Clear();
  Application->ProcessMessages();
  EXPECT_FALSE(bar->Visible());
}

TEST_F(TreeViewContainer, TheNodesAndImagesOfTheFormFileComeBack) {
  auto* images = new TImageList(form.get());
  images->SetName("Images");
  AddSolidImages(images, {clRed, clLime});
  // The names let the form text refer to each component and FindComponent find them after reading.
  form->SetName("MainForm");
  tree->SetName("FunctionTree");
  after->SetName("Edit");
  tree->SetAlign(alClient);
  tree->SetReadOnly(true);
  tree->SetImages(images);
  channels->SetImageIndex(1);
  channels->SetSelectedIndex(1);
  // The written text stores the nodes as Items.Data and the tree under its own class. The inner
  // tree does not appear in it.
  const std::string text = WriteComponentText(form.get());
  EXPECT_NE(text.find("Items.Data"), std::string::npos) << text;
  EXPECT_NE(text.find("object FunctionTree: TcxTreeView"), std::string::npos) << text;
  EXPECT_EQ(text.find("TcxCustomInnerTreeView"), std::string::npos) << "the inner tree is no part of the form";

  // Reading into a new, empty form rebuilds the tree, its image link and its 4 nodes in item
  // order, where index 2 is Channels with image 1.
  auto read = std::make_unique<TForm>(nullptr);
  ReadComponentText(text, read.get());
  auto* again = dynamic_cast<TcxTreeView*>(read->FindComponent("FunctionTree"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Align(), alClient);
  EXPECT_TRUE(again->ReadOnly());
  EXPECT_EQ(again->Images(), read->FindComponent("Images"));
  ASSERT_EQ(again->Items()->Count(), 4);
  TTreeNode* node = again->Items()->Item(2);
  EXPECT_EQ(node->Text(), "Channels");
  EXPECT_EQ(node->Parent()->Text(), "Memory");
  EXPECT_EQ(node->ImageIndex(), 1);
  // The container's nodes are the inner tree's node collection itself.
  EXPECT_EQ(again->InnerTreeView()->Items(), again->Items());
}

// The picture: the container's frame around the tree, nodes with their
// images, the selection and the corner between the two bars.
class TreeViewPicture : public TreeViewContainer {
 protected:
  // The long child of Settings forces a horizontal bar and the 20 extra rows a vertical one, so
  // the corner between the bars exists. Memory is selected and focused so it is drawn highlighted.
  void Draw(const char* name) {
    images = SolidImages({clRed, clLime});
    tree->SetImages(images.get());
    radio->SetImageIndex(0);
    radio->SetSelectedIndex(0);
    memory->SetImageIndex(1);
    memory->SetSelectedIndex(1);
    Items()->AddChild(settings, "A label long enough to need the horizontal bar, and more");
    AddRows(20);
    tree->ExpandAllNodes();
    tree->SetSelectedNode(memory);
    tree->SetFocus();
    Application->ProcessMessages();
    ASSERT_TRUE(tree->HScrollBar()->Visible());
    ASSERT_TRUE(tree->VScrollBar()->Visible());
    // The surface has the tree's size, and the capture below is cut to the tree's rectangle.
    surface.Reset(tree->Width(), tree->Height());
    // The frame and every child are repainted at once, so the capture finds everything drawn.
    win::RedrawWindow(form->Handle(), nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_FRAME | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
    // The window DC covers the whole form window with its frame. The tree's screen origin minus
    // the window's top-left gives the tree's position in that DC.
    win::HDC dc = win::GetWindowDC(form->Handle());
    const TPoint origin = tree->ClientToScreen({0, 0});
    win::RECT window{};
    win::GetWindowRect(form->Handle(), &window);
    win::BitBlt(surface.bitmap->Canvas()->Handle(), 0, 0, tree->Width(), tree->Height(), dc,
                origin.X - window.left, origin.Y - window.top, win::SRCCOPY);
    win::ReleaseDC(form->Handle(), dc);
    surface.bitmap->SaveToFile(PicturePath(name));
  }
  // The tree's link to images is cleared before the base TearDown frees the form.
  void TearDown() override {
    tree->SetImages(nullptr);
    TreeViewContainer::TearDown();
  }
  // A point of the inner tree's client area in the picture.
  TPoint InPicture(TPoint p) { return tree->ScreenToClient(Inner()->ClientToScreen(p)); }

  void ExpectTreeContent() {
    const TRect icon = radio->DisplayRect(true);
    // 10 pixels left of Radio's label falls on its image, which is red for index 0.
    const TPoint redIcon = InPicture({icon.Left - 10, icon.Top + icon.Height() / 2});
    EXPECT_TRUE(surface.Is(redIcon.X, redIcon.Y, clRed)) << "the root's image";
    const TRect selected = memory->DisplayRect(true);
    // A pixel just inside the selected label's top-right corner must show the highlight colour.
    // The pixel left of the label shows Memory's lime image.
    const TPoint highlight = InPicture({selected.Right - 2, selected.Top + 1});
    EXPECT_TRUE(surface.Is(highlight.X, highlight.Y, clHighlight)) << "the selected label";
    const TPoint greenIcon = InPicture({selected.Left - 10, selected.Top + selected.Height() / 2});
    EXPECT_TRUE(surface.Is(greenIcon.X, greenIcon.Y, clLime));
    // The corner between the bars.
    const TcxControlScrollBar* h = tree->HScrollBar();
    const TcxControlScrollBar* v = tree->VScrollBar();
    // Two points in the corner rectangle below the vertical bar and right of the horizontal one
    // must be button face.
    EXPECT_TRUE(surface.Is(v->Left() + 2, h->Top() + 2, clBtnFace)) << "the corner is button face";
    EXPECT_TRUE(surface.Is(v->Left() + v->Width() - 2, h->Top() + h->Height() - 2, clBtnFace));
  }

  TestSurface surface;
  std::unique_ptr<TCustomImageList> images;
};

TEST_F(TreeViewPicture, WithoutStyles) {
  // Without visual styles the native style is requested but not used, so the style's red single
  // border is drawn at both the top-left and the bottom-right pixels.
  VisualStylesScope styles(false);
  tree->Style()->SetBorderColor(clRed);
  tree->Style()->LookAndFeel()->SetNativeStyle(true);
  Draw("cxTreeView-classic.bmp");
  ASSERT_FALSE(tree->ViewInfo()->NativeDrawing);
  EXPECT_TRUE(surface.Is(0, 0, clRed)) << "the style's single border";
  EXPECT_TRUE(surface.Is(tree->Width() - 1, tree->Height() - 1, clRed));
  ExpectTreeContent();
}

TEST_F(TreeViewPicture, WithOurRenderer) {
  // With visual styles the native drawing is used. The corner pixel is neither the style's red nor
  // white.
  VisualStylesScope styles(true);
  tree->Style()->SetBorderColor(clRed);
  tree->Style()->LookAndFeel()->SetNativeStyle(true);
  Draw("cxTreeView-styled.bmp");
  ASSERT_TRUE(tree->ViewInfo()->NativeDrawing);
  EXPECT_FALSE(surface.Is(0, 0, clRed)) << "the native border, not the style's colour";
  EXPECT_FALSE(surface.Is(0, 0, clWhite));
  ExpectTreeContent();
}

}  // namespace
