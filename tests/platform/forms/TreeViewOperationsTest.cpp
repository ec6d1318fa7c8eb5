// Random sequences of tree view operations against a model written here (the
// nodes with their texts, children and expanded marks, and the selected
// node): nodes added, added first, added as children, inserted, deleted and
// moved, expanded and collapsed (alone, with their descendants, by message),
// selected in code, by message and with the keys, and the whole tree cleared.
// After every step the tree must equal the model (order, parents, levels,
// indexes, absolute indexes, the visible rows), the selected node must be the
// model's and never hidden under a collapsed node, and the selection list
// must hold exactly that node. A failure prints the seed and the steps
// (tests/support/RandomRun.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/forms/ComCtrls.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"
#include "tests/platform/forms/FormsFixture.h"
#include "tests/support/RandomRun.h"

using namespace formstest;
using random_run::ForEachSeed;
using random_run::TStepLog;

namespace {

// Mirrors one tree node: Node is the real node, matched by pointer and never by text, and Children
// keeps the order the tree must show.
struct TModelNode {
  TTreeNode* Node = nullptr;
  std::string Text;
  bool Expanded = false;
  std::vector<TModelNode> Children;
};

// Where a node stands in the model: the list that holds it, its place there
// and its parent (nil for a root).
struct TPlace {
  std::vector<TModelNode>* List = nullptr;
  size_t Index = 0;
  TModelNode* Parent = nullptr;
  TModelNode& Node() const { return (*List)[Index]; }
};

// The expected tree: Roots in order, and Selected as the real node that must be selected, or null
// for no selection.
struct TTreeModel {
  std::vector<TModelNode> Roots;
  TTreeNode* Selected = nullptr;

  // Searches depth first by pointer identity and fills APlace for the first match; on a miss it
  // returns false and leaves APlace as it was. A TPlace points into a vector, so any insert or
  // erase in the model can make it stale, and callers look the place up again after such a change.
  bool Find(std::vector<TModelNode>& AList, TModelNode* AParent, const TTreeNode* ANode,
            TPlace& APlace) {
    for (size_t i = 0; i < AList.size(); ++i) {
      if (AList[i].Node == ANode) {
        APlace = {&AList, i, AParent};
        return true;
      }
      if (Find(AList[i].Children, &AList[i], ANode, APlace)) return true;
    }
    return false;
  }
  // The caller must pass a node the model holds: for an absent node List stays null, and Node()
  // must not be called.
  TPlace PlaceOf(const TTreeNode* ANode) {
    TPlace place;
    Find(Roots, nullptr, ANode, place);
    return place;
  }
  // A null parent stands for the root list, so adding or moving to nil lands among the roots.
  std::vector<TModelNode>& ChildrenOf(TTreeNode* AParent) {
    return AParent ? PlaceOf(AParent).Node().Children : Roots;
  }
  // Every node, depth first.
  static void Walk(const std::vector<TModelNode>& AList, bool AVisibleOnly,
                   std::vector<TTreeNode*>& AOut) {
    for (const TModelNode& n : AList) {
      AOut.push_back(n.Node);
      if (!AVisibleOnly || n.Expanded) Walk(n.Children, AVisibleOnly, AOut);
    }
  }
  // This order is the one Mismatch expects from Items->Item and AbsoluteIndex.
  std::vector<TTreeNode*> All() const {
    std::vector<TTreeNode*> nodes;
    Walk(Roots, false, nodes);
    return nodes;
  }
  std::vector<TTreeNode*> Rows() const {
    std::vector<TTreeNode*> rows;
    Walk(Roots, true, rows);
    return rows;
  }
  // ANode is AAncestor or lies under it.
  bool Within(TTreeNode* ANode, const TModelNode& AAncestor) const {
    if (AAncestor.Node == ANode) return true;
    for (const TModelNode& c : AAncestor.Children)
      if (Within(ANode, c)) return true;
    return false;
  }
  // The nodes above ANode, the root first.
  std::vector<TModelNode*> Ancestors(TTreeNode* ANode) {
    std::vector<TModelNode*> chain;
    for (TModelNode* p = PlaceOf(ANode).Parent; p; p = PlaceOf(p->Node).Parent)
      chain.insert(chain.begin(), p);
    return chain;
  }
  // The selection may not hide: under a collapsed node it goes up to the
  // outermost collapsed node above it.
  void KeepSelectionShown() {
    if (!Selected) return;
    for (TModelNode* p : Ancestors(Selected))
      if (!p->Expanded) {
        Selected = p->Node;
        return;
      }
  }
  // Selecting a node opens every node above it.
  void Select(TTreeNode* ANode) {
    // A null node only clears the selection and changes no expanded mark.
    if (ANode)
      for (TModelNode* p : Ancestors(ANode)) p->Expanded = true;
    Selected = ANode;
  }
  // Leaves are marked expanded too, so after this the tree must report a leaf's Expanded as true,
  // because Compare checks every node's mark.
  static void ExpandAll(TModelNode& ANode) {
    ANode.Expanded = true;
    for (TModelNode& c : ANode.Children) ExpandAll(c);
  }
  // Clears the marks of the whole subtree, children before their parent.
  static void CollapseAll(TModelNode& ANode) {
    for (TModelNode& c : ANode.Children) CollapseAll(c);
    ANode.Expanded = false;
  }
};

// Drives one tree view per seed through random steps and checks it against a TTreeModel after each
// step.
class TreeViewOperationsTest : public HostedTest {
 public:
  // Resets the generator, log, model and names so that a seed alone reproduces the run. It
  // replaces any tree view from the previous seed with one of a random size, then adds 0 to 7
  // starting nodes, each under a random node or, one time in six, as a root.
  void RunSeed(unsigned ASeed, int ASteps) {
    rng_.seed(ASeed);
    log_ = TStepLog{ASeed, {}};
    model_ = TTreeModel{};
    nextName_ = 0;
    delete tv_;
    tv_ = Place<TTreeView>(5, 5, 120 + Random(200), 40 + Random(200));
    Show();
    std::string start;
    for (Integer n = Random(8); n > 0; --n) AddChild(All(true), start);
    for (int step = 0; step < ASteps; ++step) {
      Step();
      // A failed ASSERT in Step only returns from Step, so the loop must stop the seed here.
      if (testing::Test::HasFatalFailure()) return;
    }
  }

 protected:
  void SetUp() override {
    HostedTest::SetUp();
    // Gives the host a fixed size, so only the tree view's own size varies from seed to seed.
    host->SetBounds(20, 20, 400, 300);
  }

 private:
  // Gives 0..n-1, and 0 for n of zero or less, so an empty range never divides by zero.
  Integer Random(Integer n) {
    return n > 0 ? static_cast<Integer>(rng_() % static_cast<unsigned>(n)) : 0;
  }
  // Reads the node's text, so it may only be called while the node still exists.
  std::string Name(TTreeNode* ANode) const { return ANode ? ANode->Text() : std::string("nil"); }
  // A node of the tree, or sometimes (with ANil) none.
  TTreeNode* All(bool ANil) {
    const std::vector<TTreeNode*> nodes = model_.All();
    if (nodes.empty() || (ANil && Random(6) == 0)) return nullptr;
    return nodes[static_cast<size_t>(Random(static_cast<Integer>(nodes.size())))];
  }
  // Sends to the tree view's window, with the node pointer itself as the message's item parameter.
  win::LRESULT Send(win::UINT AMessage, win::WPARAM AW, TTreeNode* ANode) {
    return win::SendMessage(tv_->Handle(), AMessage, AW, reinterpret_cast<win::LPARAM>(ANode));
  }

  // One time in three the node goes first among its siblings, and the model does the same by
  // inserting at the front. New nodes start collapsed, and each gets a unique text N0, N1 and so
  // on from nextName_.
  void AddChild(TTreeNode* AParent, std::string& what) {
    const std::string text = "N" + std::to_string(nextName_++);
    const bool first = Random(3) == 0;
    what += std::string(first ? " add first child " : " add child ") + text + " to " + Name(AParent);
    TTreeNode* node = first ? tv_->Items()->AddChildFirst(AParent, text)
                            : tv_->Items()->AddChild(AParent, text);
    auto& list = model_.ChildrenOf(AParent);
    list.insert(first ? list.begin() : list.end(), TModelNode{node, text, false, {}});
  }

  void Step() {
    // Operation 12 is a second delete and can only be drawn once the model has more than 40 nodes,
    // which keeps large trees from growing further.
    const int operation = static_cast<int>(Random(model_.All().size() > 40 ? 13 : 12));
    const std::string fault = random_run::RunStep(
        log_, "op " + std::to_string(operation),
        [&](std::string& what, std::string& fault) { Operation(operation, what, fault); },
        [] { Pump(); }, [&] { return Mismatch(); });
    // RunStep gives back the step's fault text, and any fault stops the seed with the whole step
    // log.
    ASSERT_EQ(fault, "") << log_.Text();
  }

  void Operation(int AOperation, std::string& what, std::string& fault) {
    TTreeModel& m = model_;
    switch (AOperation) {
      case 0:
        AddChild(All(true), what);
        break;
      // With no sibling, Add and Insert put the node last among the roots and AddFirst puts it
      // first.
      case 1: {
        // A sibling: the last or the first of the sibling's list, or just
        // before the sibling.
        TTreeNode* sibling = All(true);
        const std::string text = "N" + std::to_string(nextName_++);
        const Integer how = Random(3);
        static const char* const names[] = {" add ", " add first ", " insert "};
        what += names[how] + text + " beside " + Name(sibling);
        TTreeNode* node = how == 0   ? tv_->Items()->Add(sibling, text)
                          : how == 1 ? tv_->Items()->AddFirst(sibling, text)
                                     : tv_->Items()->Insert(sibling, text);
        TModelNode made{node, text, false, {}};
        if (!sibling) {
          m.Roots.insert(how == 1 ? m.Roots.begin() : m.Roots.end(), made);
          break;
        }
        // The new node is not in the model yet, so this finds only the sibling's place, and the
        // model list it gives is the one to insert into.
        const TPlace at = m.PlaceOf(sibling);
        auto& list = *at.List;
        // Insert puts the node at the sibling's own index, which places it just before the
        // sibling.
        const size_t index = how == 0 ? list.size() : how == 1 ? 0 : at.Index;
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), made);
        break;
      }
      case 2:
      case 12: {
        TTreeNode* node = All(false);
        if (!node) break;
        const Integer how = Random(3);
        what += std::string(how == 2 ? " TVM_DELETEITEM " : " delete ") + Name(node);
        // Everything that reads the node, the log's Name included, runs before the node is
        // deleted, and the node is not touched afterwards.
        const TPlace at = m.PlaceOf(node);
        // A selection that goes with the node moves to the next sibling,
        // else the one before, else the parent.
        if (m.Selected && m.Within(m.Selected, at.Node())) {
          // The next or previous sibling is read from the list before the erase, so the indexes
          // refer to the list as it was.
          const auto& list = *at.List;
          if (at.Index + 1 < list.size())
            m.Selected = list[at.Index + 1].Node;
          else if (at.Index > 0)
            m.Selected = list[at.Index - 1].Node;
          else
            m.Selected = at.Parent ? at.Parent->Node : nullptr;
        }
        at.List->erase(at.List->begin() + static_cast<std::ptrdiff_t>(at.Index));
        if (how == 0)
          node->Delete();
        else if (how == 1)
          tv_->Items()->Delete(node);
        else if (Send(win::TVM_DELETEITEM, 0, node) != win::TRUE)
          fault = "TVM_DELETEITEM failed";
        break;
      }
      case 3:
      case 4: {
        TTreeNode* node = All(false);
        if (!node) break;
        // The target is drawn from every node, so it may be the node itself or one of its
        // descendants.
        TTreeNode* to = All(true);
        what += " move " + Name(node) + " to " + Name(to);
        node->MoveTo(to);
        TPlace at = m.PlaceOf(node);
        // A move onto itself or into its own subtree must leave the tree unchanged, so the model
        // stays as it is.
        if (to == node || (to && m.Within(to, at.Node()))) break;
        // The entry is copied, with its children and marks, before the erase destroys it. The
        // target lies outside the moved subtree, so it can still be found after the erase.
        TModelNode moved = at.Node();
        at.List->erase(at.List->begin() + static_cast<std::ptrdiff_t>(at.Index));
        // The moved node becomes the last child of the target, or the last root when the target is
        // nil.
        m.ChildrenOf(to).push_back(moved);
        // A move under a collapsed node can hide the selection, so the model moves the selection
        // up.
        m.KeepSelectionShown();
        break;
      }
      case 5:
      case 6: {
        TTreeNode* node = All(false);
        if (!node) break;
        const bool open = AOperation == 5;
        const Integer how = Random(4);
        static const char* const names[] = {"", " and all under it", " by TVM_EXPAND",
                                            " by Expanded"};
        what += std::string(open ? " expand " : " collapse ") + Name(node) + names[how];
        // This reference stays valid because this case changes no model list.
        TModelNode& n = m.PlaceOf(node).Node();
        if (how == 0)
          open ? node->Expand(false) : node->Collapse(false);
        else if (how == 1)
          open ? node->Expand(true) : node->Collapse(true);
        else if (how == 2)
          Send(win::TVM_EXPAND, open ? win::TVE_EXPAND : win::TVE_COLLAPSE, node);
        else
          node->SetExpanded(open);
        // Only the recursive way changes descendants. The other three ways mark just this node,
        // even when it is a leaf with nothing to open.
        if (how == 1)
          open ? TTreeModel::ExpandAll(n) : TTreeModel::CollapseAll(n);
        else
          n.Expanded = open;
        // Expanding never hides anything, so only a collapse can force the selection up.
        if (!open) m.KeepSelectionShown();
        break;
      }
      case 7:
        if (Random(2) == 0) {
          what += " collapse the whole tree";
          tv_->FullCollapse();
          for (TModelNode& n : m.Roots) TTreeModel::CollapseAll(n);
          m.KeepSelectionShown();
        } else {
          what += " expand the whole tree";
          tv_->FullExpand();
          for (TModelNode& n : m.Roots) TTreeModel::ExpandAll(n);
        }
        break;
      case 8: {
        TTreeNode* node = All(true);
        const Integer how = Random(3);
        static const char* const names[] = {" Selected := ", " node Selected := True ",
                                            " TVM_SELECTITEM "};
        what += names[how] + Name(node);
        // A nil node always goes through the tree's Selected, because the other two ways need a
        // node.
        if (how == 0 || !node)
          tv_->SetSelected(node);
        else if (how == 1)
          node->SetSelected(true);
        else
          Send(win::TVM_SELECTITEM, win::TVGN_CARET, node);
        // Selecting a node opens every node above it, so the model expects each ancestor to be
        // expanded.
        m.Select(node);
        break;
      }
      case 9:
      // Keys take two operation numbers, so they come up twice as often as a single operation.
      case 10:
        Keys(what);
        break;
      case 11:
        // Only one draw in eight of this operation clears, so cleared trees are rare; the other
        // draws leave the step as a no-op.
        if (Random(8) != 0) break;
        what += " clear";
        tv_->Items()->Clear();
        m.Roots.clear();
        m.Selected = nullptr;
        break;
    }
  }

  // A key on the focused tree: the rows move the selection, Left and Right
  // close and open or go up and down a level, + and - open and close.
  void Keys(std::string& what) {
    static const win::UINT keys[] = {win::VK_UP,   win::VK_DOWN,  win::VK_HOME,
                                     win::VK_END,  win::VK_LEFT,  win::VK_RIGHT,
                                     win::VK_ADD,  win::VK_SUBTRACT};
    const win::UINT key = keys[Random(std::size(keys))];
    what += " key " + std::to_string(key);
    TTreeModel& m = model_;
    // The rows and the selection are taken before the key, because the model works out the key's
    // effect from the state before the press.
    const std::vector<TTreeNode*> rows = m.Rows();
    TTreeNode* sel = m.Selected;
    win::SetFocus(tv_->Handle());
    win::InjectKeyPress(key);
    Pump();
    // With no rows no key can change anything, and the selection is already null.
    if (rows.empty()) return;
    // The model keeps the selection shown, so a non-null selection is always among the rows. For
    // no selection this is end(), and every branch that uses it checks sel first.
    const auto row = std::find(rows.begin(), rows.end(), sel);
    TModelNode* n = sel ? &m.PlaceOf(sel).Node() : nullptr;
    switch (key) {
      case win::VK_UP:
        // With no selection, Up and Down select the first row; at the top or bottom row they do
        // nothing.
        if (!sel)
          m.Select(rows.front());
        else if (row != rows.begin())
          m.Select(*(row - 1));
        break;
      case win::VK_DOWN:
        if (!sel)
          m.Select(rows.front());
        else if (row + 1 != rows.end())
          m.Select(*(row + 1));
        break;
      case win::VK_HOME:
        m.Select(rows.front());
        break;
      case win::VK_END:
        m.Select(rows.back());
        break;
      case win::VK_LEFT:
        // An expanded node with children is collapsed. Otherwise the selection goes to the parent,
        // including for a leaf that is marked expanded, and a root in that state stays put.
        if (!n) break;
        if (n->Expanded && !n->Children.empty())
          n->Expanded = false;
        else if (TModelNode* parent = m.PlaceOf(sel).Parent)
          m.Select(parent->Node);
        break;
      case win::VK_RIGHT:
        // On a leaf Right does nothing. It opens a collapsed node, and on an open node it selects
        // the first child.
        if (!n || n->Children.empty()) break;
        if (!n->Expanded)
          n->Expanded = true;
        else
          m.Select(n->Children.front().Node);
        break;
      case win::VK_ADD:
        // + marks nothing on a leaf, while - clears the mark of any node, leaf or not.
        if (n && !n->Children.empty()) n->Expanded = true;
        break;
      case win::VK_SUBTRACT:
        if (n) n->Expanded = false;
        break;
    }
  }

  // The first way the tree differs from the model or breaks an invariant.
  std::string Compare(const std::vector<TModelNode>& AList, TTreeNode* AParent, Integer ALevel) {
    // Roots have no parent to count them, so -1 skips this check here; Mismatch checks the total
    // count instead.
    const Integer count = AParent ? AParent->Count() : -1;
    if (AParent && count != static_cast<Integer>(AList.size()))
      return "child count " + std::to_string(count) + " of " + Name(AParent);
    TTreeNode* node = AParent ? AParent->GetFirstChild() : tv_->Items()->GetFirstNode();
    // Walks the tree's sibling chain alongside the model list. If the chain ends early, node is
    // null, and the pointer check below returns before node is used.
    for (size_t i = 0; i < AList.size(); ++i, node = node->getNextSibling()) {
      const TModelNode& want = AList[i];
      const std::string at = " at " + std::to_string(i) + " under " + Name(AParent);
      if (node != want.Node) return "node " + Name(node) + at + ", expected " + want.Text;
      if (node->Text() != want.Text) return "text " + node->Text() + at;
      if (node->Parent() != AParent) return "parent of " + want.Text;
      // Levels start at 0 for roots and rise by one at each recursion.
      if (node->Level() != ALevel) return "level of " + want.Text;
      if (node->Index() != static_cast<Integer>(i)) return "index of " + want.Text;
      if (node->Expanded() != want.Expanded) return "expanded mark of " + want.Text;
      if (std::string fault = Compare(want.Children, node, ALevel + 1); !fault.empty()) return fault;
    }
    // A node left over after the model's list ends means the tree has an extra sibling.
    if (node) return "a node " + Name(node) + " past the end under " + Name(AParent);
    return {};
  }

  std::string Mismatch() {
    const TTreeModel& m = model_;
    // Checks the structure first, then the counts, absolute order, selected marks, visible rows,
    // selection, caret and top row; the first difference found is reported.
    if (std::string fault = Compare(m.Roots, nullptr, 0); !fault.empty()) return fault;
    const std::vector<TTreeNode*> all = m.All();
    TTreeNodes* items = tv_->Items();
    if (items->Count() != static_cast<Integer>(all.size()))
      return "count " + std::to_string(items->Count());
    // The window's own count must match the total, not just the count of the node objects.
    if (Send(win::TVM_GETCOUNT, 0, nullptr) != static_cast<win::LRESULT>(all.size()))
      return "TVM_GETCOUNT";
    for (size_t i = 0; i < all.size(); ++i) {
      if (items->Item(static_cast<Integer>(i)) != all[i]) return "item " + std::to_string(i);
      if (all[i]->AbsoluteIndex() != static_cast<Integer>(i))
        return "absolute index of " + all[i]->Text();
      // Only the model's selected node may carry a selected mark; every other node must be
      // unmarked.
      if (all[i]->Selected() != (all[i] == m.Selected))
        return "selected mark of " + all[i]->Text();
    }
    // The visible rows, as the tree walks them.
    const std::vector<TTreeNode*> rows = m.Rows();
    TTreeNode* row = items->GetFirstNode();
    for (TTreeNode* want : rows) {
      if (row != want) return "visible row " + Name(row) + ", expected " + Name(want);
      if (!row->IsVisible()) return Name(row) + " is not visible";
      // The tree's chain of visible nodes must produce exactly the model's rows, in order.
      row = row->GetNextVisible();
    }
    if (row) return "a visible row " + Name(row) + " past the end";
    // The selection: the model's node, shown, and alone in the list.
    TTreeNode* selected = tv_->Selected();
    if (selected != m.Selected) return "selected " + Name(selected) + ", expected " + Name(m.Selected);
    if (Send(win::TVM_GETNEXTITEM, win::TVGN_CARET, nullptr) !=
        reinterpret_cast<win::LRESULT>(selected))
      return "TVGN_CARET";
    // A selection with a display rectangle of zero height counts as hidden, even when IsVisible
    // holds.
    if (selected && (!selected->IsVisible() || selected->DisplayRect(false).Height() == 0))
      return "the selection " + Name(selected) + " is hidden";
    if (tv_->SelectionCount() != (selected ? 1 : 0) || (selected && tv_->Selections(0) != selected))
      return "selection list of " + std::to_string(tv_->SelectionCount());
    TTreeNode* top = tv_->TopItem();
    // TopItem must be null exactly when there are no rows, and otherwise must be one of the
    // visible rows.
    if (rows.empty() != !top || (top && std::find(rows.begin(), rows.end(), top) == rows.end()))
      return "top item " + Name(top);
    return {};
  }

  // The only source of random choices, so the seed fixes every step of the run.
  std::mt19937 rng_;
  TStepLog log_;
  TTreeModel model_;
  TTreeView* tv_ = nullptr;
  int nextName_ = 0;
};

TEST_F(TreeViewOperationsTest, RandomOperationsKeepNodesAndAShownSelection) {
  // Runs 12 seeds of 200 steps each.
  ForEachSeed(12, [&](unsigned seed) { RunSeed(seed, 200); });
}

}  // namespace
