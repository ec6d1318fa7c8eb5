#include "suite/data/DataStartup.h"

#include "suite/editors/EditorsStartup.h"
#include "platform/db/DbStartup.h"
#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDBData.h"
#include "suite/data/cxDBDataUtils.h"
#include "suite/data/cxDataConsts.h"
#include "suite/data/cxDBLookupComboBox.h"
#include "suite/data/cxDBLookupEdit.h"
#include "suite/data/cxDataEditRepositoryItems.h"
#include "suite/data/cxDataFilterCriteria.h"
#include "suite/data/cxFilter.h"
#include "suite/data/cxFilterConsts.h"
#include "suite/data/cxLookupDBGrid.h"
#include "suite/data/cxLookupEdit.h"
#include "suite/data/cxLookupGrid.h"
#include "suite/data/cxValueTypes.h"
#include "suite/foundation/cxClasses.h"

void InitializeData() {
  static bool done = false;
  if (done) return;
  done = true;
  InitializeEditors();
  InitializeDb();
  RegisterValueTypeClasses();
  InstallFilterValueTypeQueries();
  RegisterFilterResourceStrings();
  // The filter's words pass through the suite's translation routine, which
  // the editor framework cannot hand over itself.
  SetFilterTranslateProc(TranslateResourceString);
  RegisterDataResourceStrings();
  RegisterFilterClasses();
  RegisterClasses({TcxDataFilterCriteria::StaticClass()});
  // After every item class the program has is registered.
  RegisterDataEditRepositoryItems();
  RegisterLookupGridClasses();
  RegisterDBFilterOperatorAdapters();
  RegisterDBDataClasses();
  RegisterLookupDBGridClasses();
  RegisterLookupEditClasses();
  RegisterDBLookupEditClasses();
  RegisterDBLookupComboBoxClasses();
  // After the data folder's items: the lookup item of the field types.
  RegisterLookupComboBoxRepositoryItem();
}
