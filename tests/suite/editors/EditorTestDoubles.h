// Small doubles the editor tests share: a change-event counter, a component
// whose streaming state a test sets, and text-edit properties with a chosen
// editing style.
#pragma once

#include "platform/rtl/Delegates.h"
#include "platform/rtl/Components.h"
#include "suite/editors/cxTextEdit.h"

// Counts the events it is given as a TNotifyEvent and keeps the last sender.
struct ChangeCounter {
  void Changed(TObject* Sender) {
    ++count;
    last = Sender;
  }
  TNotifyEvent Handler() { return TNotifyEvent(this, &ChangeCounter::Changed); }
  int count = 0;
  TObject* last = nullptr;
};

// A component a test puts into the loading or writing state.
class StateComponent : public TComponent {
 public:
  using TComponent::TComponent;
  void SetLoading(bool On) { SetState(csLoading, On); }
  void SetWriting(bool On) { SetState(csWriting, On); }
};

// Text-edit properties whose editing style a test chooses.
class StyledTextProperties : public TcxCustomTextEditProperties {
 public:
  using TcxCustomTextEditProperties::TcxCustomTextEditProperties;
  TcxEditingStyle EditingStyle() override { return style; }
  TcxEditingStyle style = esFreeText;
};
