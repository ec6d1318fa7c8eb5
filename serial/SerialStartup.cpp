/*
 * Runs the serial startup once per process: forms first, then the port-selection and port
 * component classes.
 */
#include "serial/SerialStartup.h"

#include "platform/forms/FormsStartup.h"
#include "serial/AdPort.h"
#include "serial/AdSelCom.h"

void InitializeSerial() {
  static bool done = false;
  if (done) return;
  done = true;
  InitializeForms();
  RegisterAdSelComClasses();
  RegisterAdPortClasses();
}
