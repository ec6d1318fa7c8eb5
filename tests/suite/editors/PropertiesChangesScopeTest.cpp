// Assigning editor properties holds their change notification back and ends
// the hold after the copy: an OnPropertiesChanged handler that raises reaches
// the caller, and the properties are left unlocked and notifying.
#include "suite/editors/PropertiesChangesScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/rtl/SysUtils.h"
#include "suite/editors/cxBlobEdit.h"
#include "suite/editors/cxCalcEdit.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxComboBox.h"
#include "suite/editors/cxDateEditProperties.h"
#include "suite/editors/cxImage.h"
#include "suite/editors/cxMaskEdit.h"
#include "suite/editors/cxMemo.h"
#include "suite/editors/cxProgressBar.h"
#include "suite/editors/cxRadioGroup.h"
#include "suite/editors/cxSpinEditProperties.h"
#include "suite/editors/cxTimeEdit.h"
#include "tests/suite/editors/EditorTestDoubles.h"

namespace {

// Counts its calls and throws on every one, so a test can see both that the change notification
// fired exactly once and that its exception got out of the call that fired it.
class RaisingHandler : public TObject {
 public:
  void Changed(TObject*) {
    ++calls;
    throw Exception("handler failed");
  }
  int calls = 0;
};

// Builds properties of the given kind with no owner, typed as the base class so one table of cases
// can hold every kind.
template <typename Properties>
std::unique_ptr<TcxCustomEditProperties> Make() {
  return std::make_unique<Properties>(nullptr);
}

TEST(PropertiesChangesScope, AnAssignWhoseHandlerRaisesReachesTheCallerAndLeavesTheLockReleased) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<TcxCustomEditProperties>()> make;
  };
  const Case cases[] = {
      {"base", Make<TcxCustomEditProperties>},
      {"blob", Make<TcxCustomBlobEditProperties>},
      {"calc", Make<TcxCustomCalcEditProperties>},
      {"check box", Make<TcxCustomCheckBoxProperties>},
      {"combo box", Make<TcxCustomComboBoxProperties>},
      {"date", Make<TcxCustomDateEditProperties>},
      {"image", Make<TcxCustomImageProperties>},
      {"mask", Make<TcxCustomMaskEditProperties>},
      {"memo", Make<TcxCustomMemoProperties>},
      {"progress bar", Make<TcxCustomProgressBarProperties>},
      {"radio group", Make<TcxCustomRadioGroupProperties>},
      {"spin", Make<TcxCustomSpinEditProperties>},
      {"time", Make<TcxCustomTimeEditProperties>},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<TcxCustomEditProperties> source = c.make();
    const std::unique_ptr<TcxCustomEditProperties> target = c.make();
    // Source is made to differ from target in AutoSelect, so Assign has a value to copy and
    // therefore a change to notify.
    source->SetAutoSelect(!target->AutoSelect());
    RaisingHandler handler;
    target->OnPropertiesChanged = TNotifyEvent(&handler, &RaisingHandler::Changed);
    EXPECT_THROW(target->Assign(source.get()), Exception) << c.what;
    // One call, not one per copied value: the notification is held back during the copy and sent
    // once when the hold ends.
    EXPECT_EQ(handler.calls, 1) << c.what;
    // The hold is released even though the handler's exception ended Assign.
    EXPECT_EQ(target->UpdateCount(), 0) << c.what;
    // The copy was complete before the notification raised.
    EXPECT_EQ(target->AutoSelect(), source->AutoSelect()) << c.what;

    // A handler that does not raise, on a single setter, must fire at once and only once, which
    // shows notifying was not left switched off.
    ChangeCounter counter;
    target->OnPropertiesChanged = counter.Handler();
    target->SetAutoSelect(!target->AutoSelect());
    EXPECT_EQ(counter.count, 1) << c.what;
  }
}

// Copying a spin editor's buttons notifies its properties once, after the
// copy: a handler that raises there reaches the caller.
TEST(PropertiesChangesScope, ASpinButtonsCopyWhoseHandlerRaisesReachesTheCaller) {
  TcxCustomSpinEditProperties source(nullptr), target(nullptr);
  // The fast-buttons setting is flipped so the buttons' Assign has something to copy.
  source.SpinButtons()->SetShowFastButtons(!target.SpinButtons()->ShowFastButtons());
  RaisingHandler handler;
  target.OnPropertiesChanged = TNotifyEvent(&handler, &RaisingHandler::Changed);
  EXPECT_THROW(target.SpinButtons()->Assign(source.SpinButtons()), Exception);
  EXPECT_EQ(handler.calls, 1);
  EXPECT_EQ(target.UpdateCount(), 0);
  EXPECT_EQ(target.SpinButtons()->ShowFastButtons(), source.SpinButtons()->ShowFastButtons());
  ChangeCounter counter;
  target.OnPropertiesChanged = counter.Handler();
  target.SpinButtons()->SetShowFastButtons(!target.SpinButtons()->ShowFastButtons());
  EXPECT_EQ(counter.count, 1);
}

// Left by an exception, the scope releases its lock without notifying.
TEST(PropertiesChangesScope, AStepThatRaisesReleasesTheLockWithoutNotifying) {
  TcxCustomEditProperties properties(nullptr);
  ChangeCounter counter;
  properties.OnPropertiesChanged = counter.Handler();
  // The scope lives inside the braced block, so its destructor runs while the exception leaves the
  // block.
  EXPECT_THROW(
      {
        editors::PropertiesChangesScope changes(&properties);
        properties.SetAutoSelect(!properties.AutoSelect());
        throw Exception("step failed");
      },
      Exception);
  // Zero although AutoSelect changed inside the scope: the held notification is dropped, not sent
  // late.
  EXPECT_EQ(counter.count, 0);
  EXPECT_EQ(properties.UpdateCount(), 0);
  // A later change still notifies, so the dropped notification did not leave the properties
  // locked.
  properties.SetAutoSelect(!properties.AutoSelect());
  EXPECT_EQ(counter.count, 1);
}

}  // namespace
