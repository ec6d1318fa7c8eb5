#include "report/frxPages.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TfrxPage, TfrxComponent)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxDialogPage, TfrxPage)

void RegisterPageClasses() { RegisterClasses({TfrxPage::StaticClass(), TfrxDialogPage::StaticClass()}); }
