// The texts of the data controller's and the data-set binding's errors:
// string-table texts, each passed through the suite's translation routine
// when it is shown.
#pragma once

#include <string>

#include "platform/rtl/System.h"

enum : Integer {
  cxSDataRecordIndexError = 65200,
  cxSDataRowIndexError,
  cxSDataItemIndexError,
  cxSDataItemExistError,
  cxSDBKeyFieldNotFound,
  cxSDBNotInGridMode,
  cxSDBDetailFilterControllerNotFound,
  cxSDBParentFieldAssigned,
  cxSDBPropertyDefinedByLookupField,
  cxSDBCircularDataLink,
};

// The text of one of the data controller's string-table entries.
std::string DataResourceText(Integer AResourceId);

// Puts the texts into the string table; the folder's start-up calls it.
void RegisterDataResourceStrings();
