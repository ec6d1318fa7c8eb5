// The program's start, up to the main window: what the program, the
// application tests and the start-up benchmark all run.
#pragma once

#include <string>

// The title of the application: the task bar shows it and message boxes
// are captioned with it.
inline const std::string ProgramTitle = "VXN-N41/N42";

// In this order: every library's start-up, the display the environment asks
// for, the application object, the title, and the data module (its creation
// handler opens the print tables and makes the global objects), the
// program's icon and the main window, which becomes the main form. A display
// that was asked for and cannot open raises Exception.
// Reached, when given, is told as each step ends (the start-up benchmark
// times them).
enum class TStartStep { Libraries, Display, DataModule, MainWindow };
void StartProgram(void (*Reached)(TStartStep) = nullptr);
