/*
 * Exercises the master-detail side of a data controller: a fixture builds a master with a string
 * and an integer column holding four records named a to d, and binds its four expand and collapse
 * events to handlers that log each call. Adding a relation for an item key gives the master an
 * internal object-typed detail field. Making a pattern for that key lets the master create clone
 * controllers per record, which track record moves and are freed with their record, relation or
 * replaced detail object. Expansion asks the handlers first, layout notices report detail changes,
 * and relation changes on one level free the clones of the level below.
 */
#include "suite/data/cxDataRelations.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/ObjectHandles.h"
#include "suite/data/cxCustomDataController.h"
#include "tests/suite/data/RecordSourceFixture.h"

using namespace data_test;

namespace {

struct RelationTest : testing::Test {
  std::unique_ptr<TDetailController> master = CreateDataController<TDetailController>(nullptr);
  // Used only by address, as the item key passed to Add, FindByItem and NewPattern to name one
  // detail level.
  TObject level;
  // Each handler appends "<event> <record>", so a test can compare both which events fired and
  // their order.
  std::vector<std::string> events;

  void SetUp() override {
    master->AddColumn(TcxStringValueType::Class());
    master->AddColumn(TcxIntegerValueType::Class());
    // Records 0 to 3 get the names a to d in column 0; column 1 stays unset.
    for (const char* name : {"a", "b", "c", "d"}) {
      const Integer record = master->AppendRecord();
      master->SetValue(record, 0, name);
    }
    master->OnDetailExpanding = TcxDataControllerRecordAllowEvent(this, &RelationTest::Expanding);
    master->OnDetailExpanded = TcxDataControllerRecordEvent(this, &RelationTest::Expanded);
    master->OnDetailCollapsing = TcxDataControllerRecordAllowEvent(this, &RelationTest::Collapsing);
    master->OnDetailCollapsed = TcxDataControllerRecordEvent(this, &RelationTest::Collapsed);
  }
  // Only Expanding reads this; Collapsing leaves AAllow as it came, so the fixture never refuses a
  // collapse.
  bool refuse = false;
  void Expanding(TcxCustomDataController*, Integer ARecord, bool& AAllow) {
    events.push_back("expanding " + std::to_string(ARecord));
    AAllow = !refuse;
  }
  void Expanded(TcxCustomDataController*, Integer ARecord) { events.push_back("expanded " + std::to_string(ARecord)); }
  void Collapsing(TcxCustomDataController*, Integer ARecord, bool&) {
    events.push_back("collapsing " + std::to_string(ARecord));
  }
  void Collapsed(TcxCustomDataController*, Integer ARecord) {
    events.push_back("collapsed " + std::to_string(ARecord));
  }
};

TEST_F(RelationTest, RelationsMakeAndFreeTheDetailField) {
  TcxCustomDataRelationList* relations = master->Relations();
  EXPECT_EQ(relations->DetailField(), nullptr);
  // The detail field is internal, so the visible field count stays at the two added columns before
  // and after the relation exists.
  EXPECT_EQ(master->Fields()->Count(), 2);
  TcxCustomDataRelation* relation = relations->Add(&level);
  TcxCustomDataField* field = relations->DetailField();
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->IsInternal());
  EXPECT_EQ(field->ValueTypeClass(), TcxObjectValueType::Class());
  EXPECT_EQ(relations->FindByItem(&level), relation);
  EXPECT_EQ(relation->DataController(), master.get());
  // Without a pattern no record has a detail object.
  EXPECT_EQ(relations->GetDetailObject(0), nullptr);
  // With no pattern there is no detail, so expanding record 0 reports no change.
  EXPECT_FALSE(master->ChangeDetailExpanding(0, true));
  relations->Remove(relation);
  EXPECT_EQ(relations->DetailField(), nullptr);
  EXPECT_EQ(master->Fields()->Count(), 2);
  // Record 9 lies beyond the four records, so the lookup raises the range error instead of
  // returning null.
  EXPECT_EQ(ErrorOf([&] { relations->GetDetailObject(9); }), "RecordIndex out of range");
}

TEST_F(RelationTest, ExpandingAskingTheHandlersFirst) {
  std::unique_ptr<TDetailController> pattern = master->NewPattern(&level);
  EXPECT_TRUE(pattern->IsPattern());
  EXPECT_EQ(pattern->GetMasterDataController(), master.get());
  EXPECT_FALSE(master->ChangeDetailExpanding(1, false));  // already collapsed: nothing
  EXPECT_TRUE(events.empty());
  refuse = true;
  // The handler refuses: only the asking event is logged, with no "expanded" entry, and the record
  // stays collapsed.
  EXPECT_FALSE(master->ChangeDetailExpanding(1, true));
  EXPECT_FALSE(master->GetDetailExpanding(1));
  EXPECT_EQ(events, (std::vector<std::string>{"expanding 1"}));
  refuse = false;
  events.clear();
  EXPECT_TRUE(master->ChangeDetailExpanding(1, true));
  EXPECT_TRUE(master->ChangeDetailExpanding(1, false));
  EXPECT_EQ(events, (std::vector<std::string>{"expanding 1", "expanded 1", "collapsing 1", "collapsed 1"}));
  // Record 7 does not exist; the call reports no change rather than raising.
  EXPECT_FALSE(master->ChangeDetailExpanding(7, true));
  EXPECT_EQ(master->GetDetailActiveRelationIndex(1), 0);
}

TEST_F(RelationTest, ClonesFollowTheirMasterRecordsAndGoWithThem) {
  std::unique_ptr<TDetailController> pattern = master->NewPattern(&level);
  std::vector<TcxCustomDataController*> clones;
  for (Integer record = 1; record <= 3; ++record) {
    clones.push_back(master->GetDetailDataController(record, 0));
    ASSERT_NE(clones.back(), nullptr);
    EXPECT_TRUE(clones.back()->IsClone());
    EXPECT_EQ(clones.back()->GetMasterRecordIndex(), record);
    EXPECT_EQ(clones.back()->GetPatternDataController(), pattern.get());
  }
  EXPECT_EQ(master->GetDetailDataController(2, 0), clones[1]);  // made once
  // Record 2's clone was made in the loop above, so -1 as the relation index still finds it, while
  // record 0 never had one made.
  EXPECT_TRUE(master->HasDetailLinkObject(2, -1));
  EXPECT_FALSE(master->HasDetailLinkObject(0, 0));
  std::vector<TcxCustomDataController*> visited;
  master->ForEachDetailController(master->Relations()->Items(0),
                                  [&](void*, TcxCustomDataController* AController) { visited.push_back(AController); },
                                  nullptr);
  EXPECT_EQ(visited, clones);
  // Freed counts clone holders destroyed so far; only the difference from this snapshot is
  // checked.
  const int freed = TCloneHolder::Freed;
  // Deleting record 1 frees clones[0], and the clones of records 2 and 3 move down to 1 and 2.
  master->DeleteRecord(1);
  EXPECT_EQ(TCloneHolder::Freed, freed + 1);
  EXPECT_EQ(clones[1]->GetMasterRecordIndex(), 1);
  EXPECT_EQ(clones[2]->GetMasterRecordIndex(), 2);
  // A record inserted at the front shifts them back to 2 and 3.
  const Integer inserted = master->InsertRecord(0);
  EXPECT_EQ(inserted, 0);
  EXPECT_EQ(clones[1]->GetMasterRecordIndex(), 2);
  EXPECT_EQ(clones[2]->GetMasterRecordIndex(), 3);
  // Record 2 now holds clones[1], which this frees.
  master->ClearDetailLinkObject(2, 0);
  EXPECT_EQ(TCloneHolder::Freed, freed + 2);
  // Freeing the pattern's relation unlinks its pattern, which stays one.
  master->Relations()->Clear();
  // The one clone still alive, clones[2] on record 3, goes with the relation.
  EXPECT_EQ(TCloneHolder::Freed, freed + 3);
  EXPECT_EQ(pattern->GetMasterRelation(), nullptr);
  EXPECT_TRUE(pattern->IsPattern());
}

TEST_F(RelationTest, ADetailMadeWhileItsRecordsObjectWasReplacedIsFreed) {
  std::unique_ptr<TDetailController> pattern = master->NewPattern(&level);
  TcxDetailObject* before = master->Relations()->GetDetailObject(2);
  // Runs while the master creates record 2's detail, so the clone being made belongs to an object
  // no longer in the record.
  master->OnCreateDetail = [&](Integer ARecord) {
    // Something replaces the record's detail object meanwhile.
    master->DataStorage()->AssignRecordValue(ARecord, master->Relations()->DetailField()->ValueDef(),
                                             VarFromObject(new TcxDetailObject));
  };
  const int freed = TCloneHolder::Freed;
  // The orphaned clone is freed and no link object is returned; the replacing object has none at
  // relation 0.
  EXPECT_EQ(master->GetDetailLinkObject(2, 0), nullptr);
  EXPECT_EQ(TCloneHolder::Freed, freed + 1);
  EXPECT_NE(master->Relations()->GetDetailObject(2), before);
  EXPECT_EQ(master->Relations()->GetDetailObject(2)->LinkObjects(0), nullptr);
}

TEST_F(RelationTest, APatternFlagRefusedWhileLinked) {
  std::unique_ptr<TDetailController> pattern = master->NewPattern(&level);
  // With the no-pattern flag set, asking to be a pattern again while still linked to a master
  // relation raises "!".
  pattern->SetNoPattern(true);
  try {
    pattern->SetIsPattern(true);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "!");
  }
  // Unlinking leaves detail mode 0 and the relation without a detail controller.
  pattern->ResetMasterRelation(false);
  EXPECT_EQ(pattern->GetDetailMode(), 0);
  EXPECT_EQ(master->Relations()->Items(0)->DetailDataController(), nullptr);
}

}  // namespace

namespace {

TEST_F(RelationTest, DetailStatesAndTheirNotices) {
  std::unique_ptr<TDetailController> pattern = master->NewPattern(&level);
  TRecorder owner(master.get());
  master->ChangeDetailActiveRelationIndex(0, 0);  // unchanged: nothing
  EXPECT_TRUE(owner.Take().empty());
  master->ChangeDetailExpanding(0, true);
  master->ChangeDetailExpanding(2, true);
  // Each of the two expansions gives one layout notice.
  EXPECT_EQ(owner.Lines("layout").size(), 2u);  // details are a layout matter
  owner.Take();
  // A record whose has-children mark changed gives one layout notice.
  master->Relations()->GetDetailObject(2)->SetLinkObject(0, nullptr);
  master->Relations()->GetDetailObject(2)->InfoObjects(0)->HasChildrenChanged = true;
  // Clears the flag after its one layout notice, so the second check below reports nothing.
  master->CheckDetailsChanged();
  EXPECT_EQ(owner.Take(), (std::vector<std::string>{"layout"}));
  EXPECT_FALSE(master->Relations()->GetDetailObject(2)->InfoObjects(0)->HasChildrenChanged);
  master->CheckDetailsChanged();
  EXPECT_TRUE(owner.Take().empty());
  // The detail of an expanded record takes the focus of its first row.
  TcxCustomDataController* detail = master->GetDetailDataController(0, 0);
  ASSERT_NE(detail, nullptr);
  detail->SetValue(detail->AppendRecord(), 0, "x");
  // Focus is removed first, so the sync has to set it.
  detail->ChangeFocusedRowIndex(-1);
  master->SyncDetailFocus(0);
  EXPECT_EQ(detail->GetFocusedRowIndex(), 0);
  // Both expanded records collapse, and record 0's detail link goes too.
  master->CollapseDetails();
  EXPECT_FALSE(master->GetDetailExpanding(0));
  EXPECT_FALSE(master->GetDetailExpanding(2));
  EXPECT_FALSE(master->HasDetailLinkObject(0, -1));
}

}  // namespace

namespace {

TEST_F(RelationTest, AChangeOfAPatternsRelationClearsThatLevelsClonesEverywhere) {
  TObject level2;
  std::unique_ptr<TDetailController> pattern1 = master->NewPattern(&level);
  // The second level's pattern hangs below the first level's pattern, not below the master.
  std::unique_ptr<TDetailController> pattern2 = pattern1->NewPattern(&level2);
  TcxCustomDataController* clone1 = master->GetDetailDataController(0, 0);
  ASSERT_NE(clone1, nullptr);
  // A record in the first-level clone lets it create a second-level clone for that record.
  clone1->SetValue(clone1->AppendRecord(), 0, "x");
  ASSERT_NE(clone1->GetDetailDataController(0, 0), nullptr);
  const int freed = TCloneHolder::Freed;
  // Only the second-level clone made under clone1 is freed; the master's first-level link stays.
  pattern1->Relations()->Items(0)->Changed();
  EXPECT_EQ(TCloneHolder::Freed, freed + 1);  // the clone of the second level
  EXPECT_FALSE(clone1->HasDetailLinkObject(0, 0));
  EXPECT_TRUE(master->HasDetailLinkObject(0, 0));  // the first level stays
}

}  // namespace
