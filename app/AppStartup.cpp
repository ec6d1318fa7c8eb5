/*
 * Brings the program's modules up once. The first call to InitializeApp starts the serial, editor,
 * page-control, data, controls and report libraries. It then registers the application's window
 * and data-module classes by name. Later calls return at once.
 */
#include "app/AppStartup.h"

#include "app/BInfoEdit.h"
#include "app/ChInfo.h"
#include "app/EmbeddedMessage.h"
#include "app/FrmAbout.h"
#include "app/KeyFun.h"
#include "app/Dtmf.h"
#include "app/InfoMsg.h"
#include "app/MainFrm.h"
#include "app/PassWord.h"
#include "app/Maindb.h"
#include "app/Model.h"
#include "app/OptFun.h"
#include "app/ReadRadio.h"
#include "app/ScanFun.h"
#include "app/SetLanguage.h"
#include "app/SetPort.h"
#include "app/SettingsWindow.h"
#include "app/ToneOption.h"
#include "app/VoxFun.h"
#include "app/WriteRadio.h"
#include "serial/SerialStartup.h"
#include "suite/editors/EditorsStartup.h"
#include "suite/pagecontrol/PageControlStartup.h"
#include "suite/data/DataStartup.h"
#include "controls/ControlsStartup.h"
#include "report/ReportStartup.h"

void InitializeApp() {
  static bool done = false;
  if (done) return;
  // The flag is set before any start-up step runs. A call that arrives again from inside one of
  // these initializers therefore returns without starting anything twice.
  done = true;
  InitializeSerial();
  InitializeEditors();
  InitializePageControl();
  InitializeData();
  InitializeControls();
  InitializeReport();
  RegisterMaindbClasses();
  RegisterMainFrmClasses();
  RegisterSettingsWindowClasses();
  RegisterVoxFunClasses();
  RegisterKeyFunClasses();
  RegisterOptFunClasses();
  RegisterScanFunClasses();
  RegisterReadRadioClasses();
  RegisterSetPortClasses();
  RegisterSetLanguageClasses();
  RegisterModelClasses();
  RegisterFrmAboutClasses();
  RegisterEmbeddedMessageClasses();
  RegisterChInfoClasses();
  RegisterToneOptionClasses();
  RegisterDtmfClasses();
  RegisterInfoMsgClasses();
  RegisterPassWordClasses();
  RegisterWriteRadioClasses();
  RegisterBInfoEditClasses();
}
