// Start-up of this folder's library: registers its classes by name and
// installs its hooks, after the start-up of every folder it stands on. Runs
// once; later calls do nothing.
#pragma once

#include "platform/rtl/Classes.h"

void InitializeReport();

// Shut-down of this folder's library: empties and frees the hidden host form
// of dialog controls and the compatibility hooks, and frees the shared text
// drawer and the printer list. A later InitializeReport starts it again.
void FinalizeReport();

// Optional handlers that programs built on the report engine may install;
// nothing here assigns them. Made by InitializeReport.
struct TfrxCompatibilityHooks {
  TNotifyEvent OnBeforeLoad;
  TNotifyEvent OnAfterLoad;
  TNotifyEvent OnBeforePrepare;
  TNotifyEvent OnAfterPrepare;
};
TfrxCompatibilityHooks* frxCompatibilityHooks();

// The screen cursors of the preview: a hand, a zoom glass, a format brush.
inline constexpr Integer crHand = 150;
inline constexpr Integer crZoom = 151;
inline constexpr Integer crFormat = 152;
