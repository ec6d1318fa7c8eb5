/*
 * Maps each prompt kind onto message-box buttons and an icon, then shows the box through
 * Application and returns the code of the button pressed.
 */
#include "app/UserPrompt.h"

#include "platform/forms/Forms.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/SysParams.h"

Integer AskUser(const std::string& Caption, const std::string& Text, Integer Kind) {
  win::UINT flags;
  switch (Kind) {
    case AskInformation:
      flags = win::MB_OK | win::MB_ICONINFORMATION;
      break;
    case AskQuestion:
      flags = win::MB_YESNO | win::MB_ICONQUESTION;
      break;
    default:
      throw EInvalidOperation(Format("No message box of kind %d", {Kind}));
  }
  return Application->MessageBox(Text, Caption, flags);
}
