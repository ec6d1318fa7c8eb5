/*
 * Forwards every component-removal notice to the data controller, except the one the notifier gets
 * about itself while it is being destroyed.
 */
#include "suite/data/cxDataControllerNotifier.h"

#include "suite/data/cxCustomDataController.h"

VXN_IMPLEMENT_CLASS(TcxDataControllerNotifier, TComponent)

void TcxDataControllerNotifier::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || !FDataController) return;
  if (AComponent == this && ComponentState().Contains(csDestroying)) return;
  FDataController->ForwardComponentRemoval(AComponent);
}
