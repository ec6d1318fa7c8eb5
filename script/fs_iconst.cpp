/*
 * Keeps the current text of each compile-error message in a table built on first use from the
 * English defaults in kMessages, which pairs each message with its name. Lookups go by enum value;
 * replacement goes by name, and reset restores every row's English text.
 */
#include "script/fs_iconst.h"

#include <array>

#include "platform/rtl/SysUtils.h"

namespace {

struct TMessageEntry {
  TfsMessage Message;
  std::string_view Name;
  std::string_view English;
};

// Row i must hold message i: Texts fills slot i from row i, while set and reset write to the slot
// of the row's Message, so a row out of order would give its message another's English text.
constexpr std::array<TMessageEntry, 17> kMessages{{
    {SLangNotFound, "SLangNotFound", "Language '%s' not found"},
    {SInvalidLanguage, "SInvalidLanguage", "Invalid language definition"},
    {SIdRedeclared, "SIdRedeclared", "Identifier redeclared: "},
    {SUnknownType, "SUnknownType", "Unknown type: "},
    {SIncompatibleTypes, "SIncompatibleTypes", "Incompatible types"},
    {SIdUndeclared, "SIdUndeclared", "Undeclared identifier: "},
    {SClassRequired, "SClassRequired", "Class type required"},
    {SIndexRequired, "SIndexRequired", "Index required"},
    {SStringError, "SStringError", "Strings doesn't have properties or methods"},
    {SClassError, "SClassError", "Class %s does not have a default property"},
    {SArrayRequired, "SArrayRequired", "Array type required"},
    {SVarRequired, "SVarRequired", "Variable required"},
    {SNotEnoughParams, "SNotEnoughParams", "Not enough actual parameters"},
    {STooManyParams, "STooManyParams", "Too many actual parameters"},
    {SLeftCantAssigned, "SLeftCantAssigned", "Left side cannot be assigned to"},
    {SForError, "SForError", "For loop variable must be numeric variable"},
    {SEventError, "SEventError", "Event handler must be a procedure"},
}};

std::array<std::string, kMessages.size()>& Texts() {
  // Built once, on first use, from the English column; texts replaced later stay until replaced
  // again or reset.
  static std::array<std::string, kMessages.size()> texts = [] {
    std::array<std::string, kMessages.size()> english;
    for (size_t i = 0; i < kMessages.size(); ++i) english[i] = std::string(kMessages[i].English);
    return english;
  }();
  return texts;
}

}  // namespace

const std::string& fsMessageText(TfsMessage Message) {
  // No range check is made: Message must be one of the enum's values.
  return Texts()[static_cast<size_t>(Message)];
}

bool fsSetMessageText(std::string_view Name, std::string Text) {
  for (const TMessageEntry& entry : kMessages) {
    // Names match without regard to case; the first matching row wins.
    if (SameText(entry.Name, Name)) {
      Texts()[static_cast<size_t>(entry.Message)] = std::move(Text);
      return true;
    }
  }
  return false;
}

const std::vector<std::string_view>& fsMessageNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> list;
    for (const TMessageEntry& entry : kMessages) list.push_back(entry.Name);
    return list;
  }();
  return names;
}

void fsResetMessageTexts() {
  for (const TMessageEntry& entry : kMessages)
    Texts()[static_cast<size_t>(entry.Message)] = std::string(entry.English);
}
