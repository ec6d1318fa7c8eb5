/*
 * Keeps the data controller's error texts. A table pairs each error id with its default text, and
 * RegisterDataResourceStrings puts every pair into the string table. DataResourceText loads the
 * entry for an id and passes it through the translation routine.
 */
#include "suite/data/cxDataConsts.h"

#include "platform/rtl/Resources.h"
#include "suite/foundation/cxClasses.h"

namespace {

struct DataText {
  Integer Id;
  const char* Text;
};

// The ids come from the header's enumeration, which numbers them one after another from 65200, so
// the first entry registers 65200 and the last 65209.
constexpr DataText kDataTexts[] = {
    {cxSDataRecordIndexError, "RecordIndex out of range"},
    {cxSDataRowIndexError, "RowIndex out of range"},
    {cxSDataItemIndexError, "ItemIndex out of range"},
    {cxSDataItemExistError, "Item already exists"},
    {cxSDBKeyFieldNotFound, "Key Field not found"},
    {cxSDBNotInGridMode, "DataController not in GridMode"},
    {cxSDBDetailFilterControllerNotFound, "DetailFilterController not found"},
    {cxSDBParentFieldAssigned, "ADataField.FParentField <> nil"},
    {cxSDBPropertyDefinedByLookupField, "Property already defined by lookup field"},
    {cxSDBCircularDataLink, "Circular datalinks are not allowed"},
};

}  // namespace

std::string DataResourceText(Integer AResourceId) { return TranslateResourceString(LoadResString(AResourceId)); }

void RegisterDataResourceStrings() {
  for (const DataText& t : kDataTexts) RegisterResourceString(t.Id, t.Text);
}
