// The cell-property selectors of the cell grid that the application's
// windows set (SetColumnCellProperty, SetRowCellProperty and the others).
#pragma once

#include "platform/rtl/System.h"

enum TCellProperty : Integer {
  cpAlignMode = 1,
  cpReadOnly = 2,
  cpTopLine = 5,
  cpLeftLine = 6,
  cpRightLine = 7,
  cpBottomLine = 8,
  cpColor = 19,
  cpFontColor = 21,
  cpFontStyle = 22,
};
