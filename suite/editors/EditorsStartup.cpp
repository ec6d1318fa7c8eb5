/*
 * Brings up the whole editor library once per process. It first initializes the database and
 * foundation layers below it. It then registers each editor family's classes, styles, cursors,
 * painting helpers and popup hooks, and ends with the default repository items. The calls run in
 * one fixed order, and the inline comments mark the places where a step relies on an earlier one.
 * Any call after the first returns at once and does nothing.
 */
#include "suite/editors/EditorsStartup.h"

#include "suite/editors/cxBlobEdit.h"
#include "suite/editors/cxButtonEdit.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxCalc.h"
#include "suite/editors/cxCalcEdit.h"
#include "suite/editors/cxCalendar.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxComboBox.h"
#include "suite/editors/cxContainer.h"
#include "suite/editors/cxContainerStyles.h"
#include "suite/editors/cxContainerViewInfo.h"
#include "suite/editors/cxCurrencyEdit.h"
#include "suite/editors/cxCurrencyEditProperties.h"
#include "suite/editors/cxCustomEditListBox.h"
#include "suite/editors/cxCustomInnerListBox.h"
#include "suite/editors/cxCustomInnerTextEdit.h"
#include "suite/editors/cxCustomEditPopupWindow.h"
#include "suite/editors/cxCustomPopupWindow.h"
#include "suite/editors/cxDateEdit.h"
#include "suite/editors/cxDateUtils.h"
#include "suite/editors/cxDropDownEdit.h"
#include "suite/editors/cxEditPainting.h"
#include "suite/editors/cxEdit.h"
#include "suite/editors/cxEditButtons.h"
#include "suite/editors/cxEditRegisteredRepositoryItems.h"
#include "suite/editors/cxEditRepository.h"
#include "suite/editors/cxEditStyles.h"
#include "suite/editors/cxFilterEditHelpers.h"
#include "suite/editors/cxGroupBox.h"
#include "suite/editors/cxImageComboBox.h"
#include "suite/editors/cxHyperLinkEdit.h"
#include "suite/editors/cxImage.h"
#include "suite/editors/cxMaskEdit.h"
#include "suite/editors/cxMemo.h"
#include "suite/editors/cxMRUEdit.h"
#include "suite/editors/cxPopupEdit.h"
#include "suite/editors/cxProgressBar.h"
#include "suite/editors/cxRadioGroup.h"
#include "suite/editors/cxSolidBrushCache.h"
#include "suite/editors/cxSpinEdit.h"
#include "suite/editors/cxSpinEditProperties.h"
#include "suite/editors/cxSplitter.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/editors/cxTextEditLookupData.h"
#include "suite/editors/cxTextEditProperties.h"
#include "suite/editors/cxTimeEdit.h"
#include "suite/editors/cxTrackBar.h"
#include "suite/editors/cxTreeView.h"
#include "platform/db/DbStartup.h"
#include "suite/foundation/FoundationStartup.h"

void InitializeEditors() {
  // The flag is set before any step runs. A nested call made while initialization is still going
  // on therefore returns at once instead of starting the sequence again.
  static bool done = false;
  if (done) return;
  done = true;
  // The lower layers are initialized before any editor class or style is registered.
  InitializeDb();
  InitializeFoundation();
  InitializeContainerViewInfo();
  RegisterContainerStylesClasses();
  InitializeSolidBrushCache();
  // The container view info, container style classes and brush cache are set up before the
  // container classes are registered.
  RegisterContainerClasses();
  InitializeEditPainting();
  RegisterSmartDateWords();
  RegisterCustomPopupWindowClasses();
  RegisterCustomEditPopupWindowClasses();
  RegisterCustomInnerListBoxClasses();
  RegisterTreeViewClasses();
  // The popup window hooks are installed only after the popup window, popup edit window, inner
  // list box and tree view classes are registered.
  InstallPopupWindowHooks();
  RegisterEditButtonsClasses();
  RegisterEditStylesClasses();
  // It is called only for its effect. Nothing it returns is kept here.
  DefaultEditStyleController();
  RegisterEditRepositoryClasses();
  RegisterEditClasses();
  RegisterEditCursors();
  RegisterButtonClasses();
  InitializeRadioGroup();
  InitializeCheckBox();
  RegisterGroupBoxClasses();
  RegisterHotZoneStyles();
  RegisterCustomEditListBoxClasses();
  RegisterTextEditLookupDataClasses();
  RegisterTextEditPropertiesClasses();
  RegisterSpinEditPropertiesClasses();
  RegisterCurrencyEditPropertiesClasses();
  RegisterCustomInnerTextEditClasses();
  // The inner text edit and text edit classes are registered before the drop-down, mask, popup,
  // currency, combo box and spin editors that follow them.
  RegisterTextEditClasses();
  RegisterDropDownEditClasses();
  RegisterMaskEditClasses();
  RegisterPopupEditClasses();
  RegisterCurrencyEditClasses();
  RegisterComboBoxClasses();
  RegisterSpinEditClasses();
  // Popup and rich editors.
  RegisterMemoClasses();
  // The MRU, hyperlink and image combo box editors are registered after the combo box and spin
  // editors above.
  RegisterMRUEditClasses();
  RegisterHyperLinkEditClasses();
  RegisterImageComboBoxClasses();
  // Pictures, BLOB values and embedded buttons.
  RegisterButtonEditClasses();
  RegisterImageClasses();
  RegisterBlobEditClasses();
  // Before the bars, which add their own helpers.
  RegisterFilterEditHelpers();
  InitializeEditProgressBar();
  InitializeTrackBar();
  // Popup and rich editors.
  RegisterCalcClasses();
  // The calculator is registered before the calc editor, and the calendar before the date editor.
  RegisterCalcEditClasses();
  RegisterTimeEditClasses();
  RegisterCalendarClasses();
  RegisterDateEditClasses();
  // Last: the default items are made of the item classes registered above.
  RegisterDefaultDBRepositoryItems();
}
