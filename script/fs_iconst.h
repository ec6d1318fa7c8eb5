// The interpreter's compile-error messages, one table by name. English by
// default; a host (the report engine) may replace texts by name, so its own
// language reaches the script errors too. Messages that name something
// take it after the text ("Identifier redeclared: 'x'") or through a "%s"
// of the text (SLangNotFound, SClassError).
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum TfsMessage {
  SLangNotFound,
  SInvalidLanguage,
  SIdRedeclared,
  SUnknownType,
  SIncompatibleTypes,
  SIdUndeclared,
  SClassRequired,
  SIndexRequired,
  SStringError,
  SClassError,
  SArrayRequired,
  SVarRequired,
  SNotEnoughParams,
  STooManyParams,
  SLeftCantAssigned,
  SForError,
  SEventError,
};

// The current text of a message.
const std::string& fsMessageText(TfsMessage Message);
// Replaces the text of the message of that name ("SIdRedeclared"); false
// for a name that is no message.
bool fsSetMessageText(std::string_view Name, std::string Text);
// Every message name, in table order.
const std::vector<std::string_view>& fsMessageNames();
// Puts the English texts back.
void fsResetMessageTexts();
