// The message box through which the program asks and tells the user.
#pragma once

#include <string>

#include "platform/rtl/System.h"

inline constexpr Integer AskInformation = 1;  // an OK box; answers 1
inline constexpr Integer AskQuestion = 2;     // Yes and No; answers 6 (Yes) or 7 (No)

// Shows the application's message box, modal on the main window, with the
// given caption and text. Any other kind is a programming error
// (EInvalidOperation), never a box without buttons.
Integer AskUser(const std::string& Caption, const std::string& Text, Integer Kind);
