/*
 * Holds the option objects a report carries, together with the tables that publish their fields
 * for streaming, each default matching the field's initial value. Clear puts back a chosen subset
 * of fields. Assign copies field by field and passes any other source type to the base Assign. The
 * report options own their description list and picture, look up a named connection in the
 * registry, and remember a password once it has been accepted. Style items keep their names unique
 * without regard to letter case within their list, which FindStyle searches.
 */
#include "report/frxReportOptions.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Registry.h"
#include "report/frxClass.h"
#include "report/frxForms.h"
#include "report/frxPasswordForm.h"
#include "report/frxRes.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TfrxEngineOptions, TPersistent)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxPreviewOptions, TPersistent)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxPrintOptions, TPersistent)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxReportOptions, TPersistent)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxStyleItem, TCollectionItem)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxStyles, TCollection)

VXN_PUBLISH(TfrxEngineOptions) {
  using C = TfrxEngineOptions;
  // Booleans are given to Default as 1 and 0, and each value matches the field's initialiser in
  // the header.
  P.Property("ConvertNulls", &C::ConvertNulls).Default(1);
  P.Property("DoublePass", &C::DoublePass).Default(0);
  P.Property("MaxMemSize", &C::MaxMemSize).Default(10);
  P.Property("PrintIfEmpty", &C::PrintIfEmpty).Default(1);
  // SilentMode has no field of its own; it reads and writes NewSilentMode. So both published names
  // stream the same state, and writing 0 gives simMessageBoxes.
  P.Property("SilentMode", &C::SilentMode, &C::SetSilentMode).Default(0);
  P.Property("NewSilentMode", &C::NewSilentMode).Default(simMessageBoxes);
  P.Property("TempDir", &C::TempDir);
  P.Property("UseFileCache", &C::UseFileCache).Default(0);
}

VXN_PUBLISH(TfrxPreviewOptions) {
  using C = TfrxPreviewOptions;
  P.Property("AllowEdit", &C::AllowEdit).Default(1);
  // 0xFFF has twelve bits set, as many as TfrxPreviewButton has members, matching the default set
  // that holds all twelve buttons.
  P.Property("Buttons", &C::Buttons).Default(0xFFF);
  P.Property("DoubleBuffered", &C::DoubleBuffered).Default(1);
  P.Property("Maximized", &C::Maximized).Default(1);
  P.Property("MDIChild", &C::MDIChild).Default(0);
  P.Property("Modal", &C::Modal).Default(1);
  P.Property("OutlineExpand", &C::OutlineExpand).Default(1);
  P.Property("OutlineVisible", &C::OutlineVisible).Default(0);
  P.Property("OutlineWidth", &C::OutlineWidth).Default(120);
  P.Property("ShowCaptions", &C::ShowCaptions).Default(0);
  P.Property("Zoom", &C::Zoom);
  P.Property("ZoomMode", &C::ZoomMode).Default(zmDefault);
}

VXN_PUBLISH(TfrxPrintOptions) {
  using C = TfrxPrintOptions;
  P.Property("Copies", &C::Copies).Default(1);
  P.Property("Collate", &C::Collate).Default(1);
  P.Property("PageNumbers", &C::PageNumbers);
  P.Property("Printer", &C::Printer);
  P.Property("PrintPages", &C::PrintPages).Default(ppAll);
  P.Property("Reverse", &C::Reverse).Default(0);
  P.Property("ShowDialog", &C::ShowDialog).Default(1);
}

VXN_PUBLISH(TfrxReportOptions) {
  using C = TfrxReportOptions;
  P.Property("Author", &C::Author);
  P.Property("Compressed", &C::Compressed).Default(0);
  P.Property("ConnectionName", &C::ConnectionName, &C::SetConnectionName);
  // CreateDate and LastChange get explicit date-time type info.
  P.Property("CreateDate", &C::CreateDate).Type(TypeInfoDateTime());
  P.Property("Description", &C::Description, &C::SetDescription);
  P.Property("InitString", &C::InitString);
  P.Property("Name", &C::Name);
  P.Property("LastChange", &C::LastChange).Type(TypeInfoDateTime());
  P.Property("Password", &C::Password);
  P.Property("Picture", &C::Picture, &C::SetPicture);
  P.Property("VersionBuild", &C::VersionBuild);
  P.Property("VersionMajor", &C::VersionMajor);
  P.Property("VersionMinor", &C::VersionMinor);
  P.Property("VersionRelease", &C::VersionRelease);
}

VXN_PUBLISH(TfrxStyleItem) {
  using C = TfrxStyleItem;
  P.Property("Name", &C::Name, &C::SetName);
  P.Property("Color", &C::Color, &C::Color).Type(TypeInfoColor()).NoDefault();
  P.Property("Font", &C::Font, &C::SetFont);
  P.Property("Frame", &C::Frame, &C::SetFrame);
}

void RegisterReportOptionsClasses() {
  // Registering the classes by name lets the streaming code create them from their class names.
  RegisterClasses({TfrxEngineOptions::StaticClass(), TfrxPreviewOptions::StaticClass(),
                   TfrxPrintOptions::StaticClass(), TfrxReportOptions::StaticClass(),
                   TfrxStyleItem::StaticClass(), TfrxStyles::StaticClass()});
}

// ---------------------------------------------------------------------------
// Engine, preview and print options

void TfrxEngineOptions::Clear() {
  ConvertNulls = true;
  DoublePass = false;
}

void TfrxEngineOptions::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TfrxEngineOptions*>(Source);
  // Any source that is not engine options goes to the base Assign.
  if (!s) return TPersistent::Assign(Source);
  ConvertNulls = s->ConvertNulls;
  DoublePass = s->DoublePass;
  MaxMemSize = s->MaxMemSize;
  PrintIfEmpty = s->PrintIfEmpty;
  // NewSilentMode also carries SilentMode. The unpublished ReloadAfterPreparing, LockedLoading and
  // PreparingThread are not copied.
  NewSilentMode = s->NewSilentMode;
  TempDir = s->TempDir;
  UseFileCache = s->UseFileCache;
}

void TfrxPreviewOptions::Clear() {
  OutlineExpand = true;
  OutlineVisible = false;
  OutlineWidth = 120;
}

void TfrxPreviewOptions::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TfrxPreviewOptions*>(Source);
  if (!s) return TPersistent::Assign(Source);
  AllowEdit = s->AllowEdit;
  Buttons = s->Buttons;
  DoubleBuffered = s->DoubleBuffered;
  Maximized = s->Maximized;
  MDIChild = s->MDIChild;
  Modal = s->Modal;
  OutlineExpand = s->OutlineExpand;
  OutlineVisible = s->OutlineVisible;
  OutlineWidth = s->OutlineWidth;
  ShowCaptions = s->ShowCaptions;
  Zoom = s->Zoom;
  ZoomMode = s->ZoomMode;
}

void TfrxPrintOptions::Clear() {
  Copies = 1;
  Collate = true;
  PageNumbers.clear();
  // The printer name becomes the resource text under "prDefault". Lookup returns the key itself
  // when that text is missing.
  Printer = frxResources()->Lookup("prDefault");
  PrintPages = ppAll;
  Reverse = false;
  ShowDialog = true;
}

void TfrxPrintOptions::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TfrxPrintOptions*>(Source);
  if (!s) return TPersistent::Assign(Source);
  Copies = s->Copies;
  Collate = s->Collate;
  PageNumbers = s->PageNumbers;
  Printer = s->Printer;
  PrintPages = s->PrintPages;
  Reverse = s->Reverse;
  ShowDialog = s->ShowDialog;
}

// ---------------------------------------------------------------------------
// Report options

TfrxReportOptions::TfrxReportOptions(TfrxReport* AReport)
    : Report_(AReport), Description_(new TStringList), Picture_(new TPicture) {
  // InfoOnly is still false here, so a new object gets the current time as both its creation and
  // last-change dates.
  Clear();
}

TfrxReportOptions::~TfrxReportOptions() = default;

void TfrxReportOptions::Clear() {
  // With InfoOnly set, the author, dates, description, picture and version fields keep their
  // values.
  if (!InfoOnly) {
    Author.clear();
    Compressed = false;
    CreateDate = Now();
    Description_->Clear();
    LastChange = Now();
    // Assigning null empties the picture.
    Picture_->Assign(nullptr);
    VersionBuild.clear();
    VersionMajor.clear();
    VersionMinor.clear();
    VersionRelease.clear();
  }
  ConnectionName_.clear();
  InitString.clear();
  Name.clear();
  Password.clear();
  // Clearing AcceptedPassword makes the next CheckPassword ask again.
  AcceptedPassword.clear();
}

void TfrxReportOptions::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TfrxReportOptions*>(Source);
  // AcceptedPassword, InfoOnly and the report pointer are not copied, so a copy that has a
  // password must have it accepted anew.
  if (!s) return TPersistent::Assign(Source);
  Author = s->Author;
  Compressed = s->Compressed;
  ConnectionName_ = s->ConnectionName_;
  CreateDate = s->CreateDate;
  // The description and the picture are copied by content into this object's own instances.
  Description_->Assign(s->Description());
  InitString = s->InitString;
  Name = s->Name;
  LastChange = s->LastChange;
  Password = s->Password;
  Picture_->Assign(s->Picture());
  VersionBuild = s->VersionBuild;
  VersionMajor = s->VersionMajor;
  VersionMinor = s->VersionMinor;
  VersionRelease = s->VersionRelease;
}

void TfrxReportOptions::SetConnectionName(const std::string& Value) {
  // The name is stored before any check, so an empty name or a missing handler still records it.
  ConnectionName_ = Value;
  if (Value.empty() || !Report_ || !Report_->OnSetConnection) return;
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  // When the key cannot be opened, the handler is not called at all.
  if (!registry.OpenKeyReadOnly("\\Software\\Report Engine\\Connections")) return;
  Report_->OnSetConnection(registry.ReadString(Value));
}

bool TfrxReportOptions::CheckPassword() {
  if (Password.empty() || Password == AcceptedPassword) return true;
  std::unique_ptr<TfrxPasswordForm> form(new TfrxPasswordForm(nullptr));
  // Cancelling or typing a wrong password returns false and leaves AcceptedPassword unchanged. The
  // text must match exactly, letter case included.
  if (frxShowModal(form.get()) != mrOk || form->PasswordE->GetText() != Password) return false;
  // Later calls return true without showing the window until Clear runs or Password changes.
  AcceptedPassword = Password;
  return true;
}

// ---------------------------------------------------------------------------
// Styles

TfrxStyleItem::TfrxStyleItem(TCollection* Collection)
    : TCollectionItem(Collection), Font_(new TFont), Frame_(new TfrxFrame) {
  // Every new style starts with a 10-point Arial font in the default charset.
  Font_->SetName("Arial");
  Font_->SetSize(10);
  Font_->SetCharset(frxDefaultCharset);
}

TfrxStyleItem::~TfrxStyleItem() = default;

void TfrxStyleItem::SetName(const std::string& Value) {
  // An item outside any collection takes any name.
  if (TCollection* list = Collection())
    for (Integer i = 0; i < list->Count(); ++i) {
      auto* other = static_cast<TfrxStyleItem*>(list->Items(i));
      // Skipping this item lets a style be renamed to its own name in another letter case. The
      // throw happens before the assignment, so the old name stays.
      if (other != this && AnsiSameText(other->Name(), Value)) throw Exception("Duplicate name");
    }
  Name_ = Value;
}

void TfrxStyleItem::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TfrxStyleItem*>(Source);
  if (!s) return TCollectionItem::Assign(Source);
  // Because the copy goes through SetName, a name clash throws before the colour, font and frame
  // are copied.
  SetName(s->Name());
  Color = s->Color;
  Font_->Assign(s->Font());
  Frame_->Assign(s->Frame());
}

TfrxStyleItem* TfrxStyles::FindStyle(const std::string& Name) const {
  for (Integer i = 0; i < Count(); ++i)
    if (AnsiSameText(Items(i)->Name(), Name)) return Items(i);
  return nullptr;
}
