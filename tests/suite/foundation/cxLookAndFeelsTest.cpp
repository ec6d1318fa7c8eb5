/*
 * Checks how a look-and-feel resolves its Kind, NativeStyle and painter: values it has assigned
 * win, the rest come from its master, and one without a master follows the top-level root. Watched
 * objects hook OnChanged and append "name:bits" to a shared NoticeLog, so each test compares the
 * exact order and content of notices; the expectations read a Kind change as bit 1 and a
 * NativeStyle change as bit 2. Leaver and Counter are bare listeners used to change the listener
 * list while a master is notifying. lib() sets what the fake theme library refuses and whether
 * styles are active.
 */
#include "suite/foundation/cxLookAndFeels.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/win/SysColors.h"
#include "suite/foundation/dxOffice11.h"
#include "tests/suite/foundation/FakeThemeLibrary.h"

using namespace fake_theme;

namespace {

// Shared by several Watched objects, so one vector holds all their notices in the order they
// arrived.
struct NoticeLog {
  std::vector<std::string> lines;
};

// The owner's side of a look-and-feel: records its change notices.
struct Watched {
  // Owns a look-and-feel with no owner component; OnChanged is hooked before the master is set, so
  // any notice raised by SetMasterLookAndFeel is logged too.
  Watched(NoticeLog* log, std::string name, TcxLookAndFeel* master = nullptr) : log_(log), name_(std::move(name)) {
    laf = std::make_unique<TcxLookAndFeel>(nullptr);
    laf->OnChanged = TcxLookAndFeelChangedEvent(this, &Watched::Changed);
    if (master) laf->SetMasterLookAndFeel(master);
  }
  void Changed(TcxLookAndFeel*, TcxLookAndFeelValues values) {
    // Records the owner's name and the changed-values bits, for example "child:1" for a Kind
    // change.
    log_->lines.push_back(name_ + ":" + std::to_string(values.Bits()));
  }
  NoticeLog* log_;
  std::string name_;
  std::unique_ptr<TcxLookAndFeel> laf;
};

// A listener that leaves (and takes another with it) when told.
struct Leaver : IcxLookAndFeelListener {
  // The look-and-feel to leave; it must be set before the first notice arrives.
  TcxLookAndFeel* master = nullptr;
  // Another listener removed from the same master during this one's turn; nothing extra is removed
  // while it is null.
  IcxLookAndFeelListener* alsoRemove = nullptr;
  int told = 0;
  TObject* GetListenerObject() override { return nullptr; }
  void MasterChanged(TcxLookAndFeel*, TcxLookAndFeelValues) override {
    ++told;
    master->RemoveChangeListener(this);
    if (alsoRemove) master->RemoveChangeListener(alsoRemove);
  }
  void MasterDestroying(TcxLookAndFeel*) override {}
};

// Counts MasterChanged calls and never touches the listener list.
struct Counter : IcxLookAndFeelListener {
  int told = 0;
  TObject* GetListenerObject() override { return nullptr; }
  void MasterChanged(TcxLookAndFeel*, TcxLookAndFeelValues) override { ++told; }
  void MasterDestroying(TcxLookAndFeel*) override {}
};

class LookAndFeel : public FakeThemeTest {};

}  // namespace

TEST_F(LookAndFeel, DefaultsComeFromTheRoot) {
  ASSERT_NE(TopLevelLookAndFeel(), nullptr);
  EXPECT_TRUE(TopLevelLookAndFeel()->IsRootLookAndFeel());
  TcxLookAndFeel laf(nullptr);
  // A fresh look-and-feel assigns nothing, so these values are the root's: ultra-flat and no
  // native style.
  EXPECT_EQ(laf.Kind(), lfUltraFlat);
  EXPECT_FALSE(laf.NativeStyle());
  EXPECT_TRUE(laf.AssignedValues().Empty());
  EXPECT_EQ(laf.MasterLookAndFeel(), TopLevelLookAndFeel());
  // The root ends the chain: it has no master of its own.
  EXPECT_EQ(TopLevelLookAndFeel()->MasterLookAndFeel(), nullptr);
}

TEST_F(LookAndFeel, PainterChoice) {
  TcxLookAndFeel laf(nullptr);
  const std::pair<TcxLookAndFeelKind, TcxCustomLookAndFeelPainterClass> kinds[] = {
      {lfFlat, TcxFlatLookAndFeelPainter::Instance()},
      {lfStandard, TcxStandardLookAndFeelPainter::Instance()},
      {lfUltraFlat, TcxUltraFlatLookAndFeelPainter::Instance()},
      {lfOffice11, TcxOffice11LookAndFeelPainter::Instance()}};
  // Each Kind maps to one shared painter instance, compared by pointer.
  for (const auto& [kind, painter] : kinds) {
    laf.SetKind(kind);
    EXPECT_EQ(laf.Painter(), painter) << kind;
  }
  // NativeStyle overrides the Kind while the fake library has styles active.
  laf.SetNativeStyle(true);
  EXPECT_EQ(laf.Painter(), TcxWinXPLookAndFeelPainter::Instance());
  // With the scroll-bar class refused, any request that includes it falls back to the painter of
  // the Kind, which the loop left at Office 11; the button class alone still gets the native
  // painter.
  lib().refused = {u"SCROLLBAR"};
  EXPECT_EQ(laf.PainterForThemeClass(ThemeClassScrollBar), TcxOffice11LookAndFeelPainter::Instance());
  EXPECT_EQ(laf.PainterForThemeClasses(ThemeClassMask(ThemeClassButton) | ThemeClassMask(ThemeClassScrollBar)),
            TcxOffice11LookAndFeelPainter::Instance());
  EXPECT_EQ(laf.PainterForThemeClass(ThemeClassButton), TcxWinXPLookAndFeelPainter::Instance());
  lib().active = false;
  // The test sends the theme-changed message itself after turning styles off, so the new state
  // reaches laf through that message.
  win::SendMessage(ThemeChangedReceiverWindow(), win::WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(laf.Painter(), TcxOffice11LookAndFeelPainter::Instance()) << "styles off: the painter of the Kind";
}

TEST_F(LookAndFeel, AssignedValuesAndNotices) {
  NoticeLog log;
  Watched child(&log, "child");
  child.laf->SetKind(lfUltraFlat);  // the inherited value: assigned, no notice
  EXPECT_TRUE(child.laf->AssignedValues().Contains(lfvKind));
  EXPECT_TRUE(log.lines.empty());
  // Flat differs from the inherited value, so bit 1 is reported.
  child.laf->SetKind(lfFlat);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"child:1"}));
  // A master's change of an assigned value is dropped.
  Watched master(&log, "master");
  // The log is cleared after re-parenting, so only the notices that follow are checked.
  child.laf->SetMasterLookAndFeel(master.laf.get());
  log.lines.clear();
  master.laf->SetKind(lfStandard);
  // The child assigned its Kind, so only the master hears this change.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"master:1"}));
  master.laf->SetNativeStyle(true);
  // NativeStyle is not assigned on the child, so it follows the master; the child's notice comes
  // before the master's own OnChanged.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"master:1", "child:2", "master:2"}));
  EXPECT_TRUE(child.laf->NativeStyle());
  EXPECT_EQ(child.laf->Kind(), lfFlat);
  // Clearing the assignment falls back to the master.
  log.lines.clear();
  // Kind moves from flat to the master's standard (bit 1); NativeStyle was already true through
  // the master, so bit 2 is not reported.
  child.laf->ClearAssignedValues();
  EXPECT_EQ(child.laf->Kind(), lfStandard);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"child:1"}));
}

TEST_F(LookAndFeel, DestroyingAMasterMovesItsChildrenToTheRoot) {
  NoticeLog log;
  auto master = std::make_unique<Watched>(&log, "master");
  Watched same(&log, "same", master->laf.get()), differs(&log, "differs", master->laf.get());
  master->laf->SetNativeStyle(false);  // the root's value: no change for "same"
  master->laf->SetKind(lfOffice11);
  log.lines.clear();
  // Both children move to the root and each loses only its Kind (Office 11 back to ultra-flat);
  // NativeStyle false equals the root's, so bit 2 never appears, and the expected order is the
  // order the children were attached.
  master.reset();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"same:1", "differs:1"}));
  EXPECT_EQ(same.laf->MasterLookAndFeel(), TopLevelLookAndFeel());
  EXPECT_EQ(differs.laf->Kind(), lfUltraFlat);
  log.lines.clear();
  // A master that assigned nothing gives the same values as the root, so losing it changes
  // nothing.
  Watched unchanged(&log, "unchanged");
  auto m2 = std::make_unique<Watched>(&log, "m2");
  unchanged.laf->SetMasterLookAndFeel(m2->laf.get());
  m2.reset();
  EXPECT_TRUE(log.lines.empty()) << "no notice when nothing changes";
}

TEST_F(LookAndFeel, AssignCopiesValuesAndMaster) {
  NoticeLog log;
  Watched master(&log, "master"), source(&log, "source", master.laf.get()), target(&log, "target");
  source.laf->SetKind(lfStandard);
  master.laf->SetNativeStyle(true);
  log.lines.clear();
  // Assign takes source's assigned Kind and its master, and NativeStyle then comes through that
  // master; both change, so the first notice is 1 + 2 = 3.
  target.laf->Assign(source.laf.get());
  EXPECT_EQ(target.laf->Kind(), lfStandard);
  EXPECT_TRUE(target.laf->NativeStyle());
  EXPECT_EQ(target.laf->MasterLookAndFeel(), master.laf.get());
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.front(), "target:3");
  TcxLookAndFeel* none = nullptr;
  // A null source raises Exception.
  EXPECT_THROW(target.laf->Assign(none), Exception);
}

TEST_F(LookAndFeel, ControllersDriveTheRoot) {
  NoticeLog log;
  Watched child(&log, "child");
  TcxLookAndFeel* root = TopLevelLookAndFeel();
  // Both controllers have no owner and drive the same root.
  auto first = std::make_unique<TcxLookAndFeelController>(nullptr);
  auto second = std::make_unique<TcxLookAndFeelController>(nullptr);
  // Setting Kind on one controller assigns it on the root, so the other controller and any
  // look-and-feel still following the root report Office 11.
  first->SetKind(lfOffice11);
  EXPECT_EQ(second->Kind(), lfOffice11);
  EXPECT_EQ(child.laf->Kind(), lfOffice11);
  EXPECT_TRUE(root->AssignedValues().Contains(lfvKind));
  // A controller attaches to the root only.
  TcxLookAndFeel other(nullptr);
  // A non-root look-and-feel ignores a controller as a listener: the count stays 0.
  other.AddChangeListener(first.get());
  EXPECT_EQ(other.ChangeListenerCount(), 0);
  // The root keeps its assigned Kind while another controller remains.
  first.reset();
  EXPECT_EQ(root->Kind(), lfOffice11);
  log.lines.clear();
  // Freeing the last controller clears the root's assignments; the child's Kind returns to
  // ultra-flat and it gets one Kind notice.
  second.reset();
  EXPECT_EQ(root->Kind(), lfUltraFlat);
  EXPECT_TRUE(root->AssignedValues().Empty());
  EXPECT_EQ(log.lines, (std::vector<std::string>{"child:1"}));
}

TEST_F(LookAndFeel, AListenerLeavingDuringTheWalkSkipsNobodyAndRepeatsNobody) {
  TcxLookAndFeel master(nullptr);
  Counter before, after, gone;
  Leaver leaver;
  leaver.master = &master;
  leaver.alsoRemove = &gone;
  // Listener order is before, leaver, after, gone; leaver removes itself and gone during its own
  // turn.
  master.AddChangeListener(&before);
  master.AddChangeListener(&leaver);
  master.AddChangeListener(&after);
  master.AddChangeListener(&gone);
  master.SetKind(lfFlat);
  // The walk must neither repeat before nor skip after, which follows the removed leaver, and must
  // not call gone once it is out.
  EXPECT_EQ(before.told, 1);
  EXPECT_EQ(leaver.told, 1);
  EXPECT_EQ(after.told, 1);
  EXPECT_EQ(gone.told, 0) << "removed before its turn";
  // Only before and after remain.
  EXPECT_EQ(master.ChangeListenerCount(), 2);
  // The stack Counters are destroyed before master, which was declared first, so they are removed
  // while both still exist.
  master.RemoveChangeListener(&before);
  master.RemoveChangeListener(&after);
}

TEST_F(LookAndFeel, SystemColourChangeReachesPrimaryNotifiersFirst) {
  std::vector<std::string> order;
  struct Named {
    std::vector<std::string>* order;
    std::string name;
    void Told(TObject*) { order->push_back(name); }
  };
  Named p1{&order, "p1"}, p2{&order, "p2"}, o1{&order, "o1"}, o2{&order, "o2"};
  // true marks the primary notifiers; the expected order is primaries first and, within each
  // group, the most recently created first.
  TcxSystemPaletteChangedNotifier n1(true), m1(false), n2(true), m2(false);
  n1.OnSystemPaletteChanged = TNotifyEvent(&p1, &Named::Told);
  n2.OnSystemPaletteChanged = TNotifyEvent(&p2, &Named::Told);
  m1.OnSystemPaletteChanged = TNotifyEvent(&o1, &Named::Told);
  m2.OnSystemPaletteChanged = TNotifyEvent(&o2, &Named::Told);
  NoticeLog log;
  Watched laf(&log, "laf");
  const win::INT face = win::COLOR_BTNFACE;
  const win::COLORREF sand = win::RGB(220, 200, 150);
  win::SetSysColors(1, &face, &sand);  // the window layer sends WM_SYSCOLORCHANGE
  EXPECT_EQ(Office11FaceColor, static_cast<TColor>(sand)) << "the palette is recomputed before anyone is told";
  // Colours are restored before the ASSERT below, which would end the test early and leave sand in
  // place for later tests.
  win::ResetSysColors();
  // Only the first four entries are compared: p2, p1, then o2, o1.
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 4),
            (std::vector<std::string>{"p2", "p1", "o2", "o1"}));
  // The look-and-feel's own notifier and its master's notice both reach it.
  EXPECT_FALSE(log.lines.empty());
  // The first notice carries bit 2, the bit a NativeStyle change reports in the tests above.
  EXPECT_EQ(log.lines.front(), "laf:2");
}
