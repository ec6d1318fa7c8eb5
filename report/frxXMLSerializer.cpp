/*
 * Converts between report component trees and the XML tree of frxXML, in both directions. Writing
 * turns each component into an element named after its class, whose attribute text holds its
 * stored published properties, dotted names for nested objects, a Text for string lists and memos,
 * and a hex PropData for DefineProperties output. Reading creates or finds components from
 * elements and applies each attribute. Object references are queued in Fixups_ and resolved only
 * after every object exists. Owner is set to the first object handled unless already given, and
 * anchors component paths both ways; every error is gathered in Errors_ and does not stop the
 * work.
 */
#include "report/frxXMLSerializer.h"

#include <unordered_map>

#include "platform/rtl/ComponentStreams.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "report/frxClass.h"
#include "report/frxMemoView.h"
#include "report/frxRes.h"
#include "report/frxUnicodeUtils.h"
#include "report/frxUtils.h"
#include "report/frxView.h"

VXN_IMPLEMENT_CLASS(TfrxFixupItem, TObject)
VXN_IMPLEMENT_CLASS(TfrxXMLSerializer, TObject)

namespace {

// A list's text without the line break after its last line.
std::string WithoutLastBreak(std::string Text) {
  // Only one trailing CR LF is dropped, e.g. "a\r\nb\r\n" gives "a\r\nb"; a text shorter than two
  // characters stays as it is.
  if (Text.size() >= 2 && Text.compare(Text.size() - 2, 2, "\r\n") == 0) Text.resize(Text.size() - 2);
  return Text;
}

// The value must already be escaped; Attribute("Left", "8") gives ` Left="8"` with its leading
// blank, so the attributes can simply be concatenated.
std::string Attribute(const std::string& Name, const std::string& Value) {
  return " " + Name + "=\"" + Value + "\"";
}

}  // namespace

// Sorted with duplicates ignored: an error met many times is listed once, and the list is in
// alphabetical order rather than the order the errors came in.
TfrxXMLSerializer::TfrxXMLSerializer(TStream* Stream) : Stream_(Stream), Errors_(new TStringList) {
  Errors_->SetSorted(true);
  Errors_->SetDuplicates(dupIgnore);
}

TfrxXMLSerializer::~TfrxXMLSerializer() = default;

// ---------------------------------------------------------------------------
// Writing

std::string TfrxXMLSerializer::PropertiesToText(TPersistent* Obj, const std::string& Prefix) {
  // A report's writing flag is raised for the walk and put back to its former value on any exit,
  // so nested calls for sub-objects leave an outer walk's flag as it was.
  auto* report = dynamic_cast<TfrxReport*>(Obj);
  const bool wasWriting = report && report->IsWriting();
  if (report) report->SetIsWriting(true);
  ScopeExit written([&] {
    if (report) report->SetIsWriting(wasWriting);
  });

  std::string result;
  for (const TPropInfo* p : GetPropList(Obj->ClassType())) {
    if (!IsStoredProp(Obj, *p)) continue;
    std::string value;
    switch (p->Kind()) {
      case TTypeKind::tkInteger:
      case TTypeKind::tkChar:
      case TTypeKind::tkWChar:
      case TTypeKind::tkSet:
      case TTypeKind::tkEnumeration: {
        const int64_t v = GetOrdProp(Obj, *p);
        // An ordinal equal to the declared default is left out unless SaveDefaultValues is set;
        // floats and variants have no such test and are written every time.
        if (v == p->Default && !SaveDefaultValues) continue;
        // Enumerations are written by name, sets, integers and characters as numbers.
        value = p->Kind() == TTypeKind::tkEnumeration ? GetEnumName(p->PropType, v) : IntToStr(v);
        break;
      }
      case TTypeKind::tkInt64:
        if (IsDefaultPropValue(Obj, *p) && !SaveDefaultValues) continue;
        value = IntToStr(GetInt64Prop(Obj, *p));
        break;
      case TTypeKind::tkFloat:
        value = FloatToStr(GetFloatProp(Obj, *p));
        break;
      case TTypeKind::tkString:
      case TTypeKind::tkLString:
        value = GetStrProp(Obj, *p);
        if (value.empty() && !SaveDefaultValues) continue;
        value = EscapeXMLText(value);
        break;
      case TTypeKind::tkWString:
        value = Utf16ToUtf8(GetWideStrProp(Obj, *p));
        if (value.empty() && !SaveDefaultValues) continue;
        value = EscapeXMLText(value);
        break;
      case TTypeKind::tkVariant:
        value = EscapeXMLText(VarToStr(GetVariantProp(Obj, *p)));
        break;
      case TTypeKind::tkClass: {
        TObject* sub = GetObjectProp(Obj, *p);
        if (!sub) continue;
        if (auto* component = dynamic_cast<TComponent*>(sub)) {
          // A referenced component is written as its path from Owner; a component with no path
          // from Owner is left out.
          value = ComponentPath(Owner, component);
          if (value.empty()) continue;
          value = EscapeXMLText(value);
          break;
        }
        if (auto* strings = dynamic_cast<TStrings*>(sub)) {
          // A string list becomes one "Prefix.Name.Text" attribute, e.g. lines "a" and "b" give
          // "a&#13;&#10;b".
          result += Attribute(Prefix + p->Name + ".Text", EscapeXMLText(WithoutLastBreak(strings->Text())));
          continue;
        }
        if (dynamic_cast<TWideStrings*>(sub)) continue;
        // Other persistent sub-objects are flattened into this element with a dotted prefix, e.g.
        // "Font.Name"; the recursion reaches any depth.
        if (auto* persistent = dynamic_cast<TPersistent*>(sub))
          result += PropertiesToText(persistent, Prefix + p->Name + ".");
        continue;
      }
      default:
        continue;
    }
    result += Attribute(Prefix + p->Name, value);
  }

  // A memo's text is added as a UTF-8 "Text" attribute without the prefix, after its published
  // properties.
  if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(Obj))
    result += Attribute("Text", EscapeXMLText(Utf16ToUtf8(memo->Text())));

  std::string data = PropDataText(Obj);
  if (!data.empty()) result += Attribute(Prefix + "PropData", data);
  return result;
}

std::string TfrxXMLSerializer::PropDataText(TPersistent* Obj) {
  TMemoryStream stream;
  TWriter writer(stream);
  writer.Root = Owner;
  writer.LookupRoot = Owner;
  Obj->DefineProperties(&writer);
  // The PropData attribute is written only when DefineProperties put at least one byte into the
  // stream.
  return stream.Size() > 0 ? StreamToHex(stream) : std::string();
}

void TfrxXMLSerializer::WriteTree(TfrxComponent* Obj, bool SaveChildren, TfrxXMLItem* Item) {
  if (!Owner) Owner = Obj;
  // Without a target item a temporary indented document is built and saved to Stream_; with no
  // Stream_ nothing is written.
  if (!Item) {
    TfrxXMLDocument doc;
    doc.AutoIndent = true;
    WriteTree(Obj, SaveChildren, doc.Root());
    if (Stream_) doc.SaveToStream(*Stream_);
    return;
  }
  // ReadItem finds the class again by this element name through GetClass, so the class must be
  // registered for reading.
  Item->Name = Obj->ClassName();
  std::string text;
  if (!Obj->Name().empty()) text = "Name=\"" + EscapeXMLText(Obj->Name()) + "\"";
  text += PropertiesToText(Obj);
  // Attribute texts never begin with a blank.
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  Item->Text = text;
  if (SaveChildren)
    for (TfrxComponent* child : Obj->Objects()) WriteTree(child, true, Item->Add());
}

std::string TfrxXMLSerializer::ObjectText(TfrxComponent* Obj) {
  if (!Owner) Owner = Obj;
  return Obj->ClassName() + PropertiesToText(Obj);
}

void TfrxXMLSerializer::WriteObjectTag(TfrxComponent* Obj) {
  // Writes one self-closing tag with no XML header; Stream_ must not be null here.
  const std::string tag = "<" + ObjectText(Obj) + "/>";
  Stream_->WriteBuffer(tag.data(), static_cast<Int64>(tag.size()));
}

// ---------------------------------------------------------------------------
// Reading

void TfrxXMLSerializer::TextToProperties(std::string_view Text, TPersistent* Obj) {
  // Each step reads the name before the next quote and the value up to the closing quote, then
  // skips the quote and one separator. E.g. `Left="8" Top="4"` gives ("left", "8"), and `Top="4"`
  // is what is left.
  while (!Text.empty()) {
    const size_t open = Text.find('"');
    if (open == std::string_view::npos) break;
    std::string name = Trim(Text.substr(0, open));
    if (!name.empty() && name.back() == '=') name.pop_back();
    name = LowerCase(Trim(name));
    // An empty name ends the parse; a failing attribute only adds its message to Errors_ and the
    // next one is still read.
    if (name.empty()) break;
    const size_t close = Text.find('"', open + 1);
    const size_t end = close == std::string_view::npos ? Text.size() : close;
    const std::string value(Text.substr(open + 1, end - open - 1));
    Text.remove_prefix(std::min(Text.size(), end + 2));
    try {
      ApplyAttribute(Obj, name, value);
    } catch (const Exception& e) {
      Errors_->Add(e.Message);
    }
  }
}

void TfrxXMLSerializer::ApplyAttribute(TPersistent* Obj, const std::string& Name, const std::string& Value) {
  auto* memo = dynamic_cast<TfrxCustomMemoView*>(Obj);
  // Single-letter names are short forms: l, t, w and h set a component's geometry, u and x a
  // memo's text; for other objects they fall through to the property lookup.
  if (Name.size() == 1) {
    auto* frx = dynamic_cast<TfrxComponent*>(Obj);
    switch (Name[0]) {
      case 'l':
        if (frx) return frx->SetLeft(ParseReportFloat(Value));
        break;
      case 't':
        if (frx) return frx->SetTop(ParseReportFloat(Value));
        break;
      case 'w':
        if (frx) return frx->SetWidth(ParseReportFloat(Value));
        break;
      case 'h':
        if (frx) return frx->SetHeight(ParseReportFloat(Value));
        break;
      case 'u':
      case 'x':
        // Texts in the system code page are UTF-8 here, as the "u" form is.
        if (memo) {
          memo->SetText(Utf8ToUtf16(UnescapeXMLText(Value)));
          return;
        }
        break;
      default:
        break;
    }
  }

  TObject* current = Obj;
  std::string_view rest = Name;
  // Each dotted part must be a class property holding a non-component object, e.g. "font.color"
  // walks into Font and sets Color; otherwise the attribute is ignored without an error.
  for (size_t dot = rest.find('.'); dot != std::string_view::npos; dot = rest.find('.')) {
    const TPropInfo* p = GetPropInfo(current, rest.substr(0, dot));
    if (!p || p->Kind() != TTypeKind::tkClass) return;
    TObject* sub = GetObjectProp(current, *p);
    // Only the object's own sub-objects: a dotted name never reaches into a
    // component it merely refers to.
    if (!sub || dynamic_cast<TComponent*>(sub)) return;
    current = sub;
    rest.remove_prefix(dot + 1);
  }

  if (rest == "text") {
    if (auto* strings = dynamic_cast<TStrings*>(current)) return strings->SetText(UnescapeXMLText(Value));
    if (auto* wide = dynamic_cast<TWideStrings*>(current))
      return wide->SetText(Utf8ToUtf16(UnescapeXMLText(Value)));
  }
  if (rest == "propdata") {
    if (auto* persistent = dynamic_cast<TPersistent*>(current)) ReadPropData(persistent, Value);
    return;
  }
  if (rest == "text" && current == memo) {
    memo->SetText(Utf8ToUtf16(UnescapeXMLText(Value)));
    return;
  }

  const TPropInfo* p = GetPropInfo(current, rest);
  if (!p) return;
  switch (p->Kind()) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
    case TTypeKind::tkSet:
      return SetOrdProp(current, *p, StrToInt64(Value));
    case TTypeKind::tkInt64:
      return SetInt64Prop(current, *p, StrToInt64(Value));
    case TTypeKind::tkEnumeration: {
      // Mended: a number outside the enumeration is a bad value, not an
      // ordinal no name stands for.
      const int64_t v = GetEnumValue(p->PropType, Value);
      // An unknown enumeration name raises here and is caught by TextToProperties as a
      // per-attribute error.
      if (v < 0) throw EPropertyConvertError(SInvalidPropertyValue);
      return SetOrdProp(current, *p, v);
    }
    case TTypeKind::tkFloat:
      return SetFloatProp(current, *p, ParseReportFloat(Value));
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
      return SetStrProp(current, *p, UnescapeXMLText(Value));
    case TTypeKind::tkWString:
      return SetWideStrProp(current, *p, Utf8ToUtf16(UnescapeXMLText(Value)));
    case TTypeKind::tkVariant:
      return SetVariantProp(current, *p, Variant(UnescapeXMLText(Value)));
    case TTypeKind::tkClass:
      // Object references are only queued with their raw text, and only for properties with a
      // setter; ResolveFrom assigns them once the objects exist.
      if (p->SetObj) Fixups_.push_back(std::make_unique<TfrxFixupItem>(current, p, Value));
      return;
    default:
      return;
  }
}

void TfrxXMLSerializer::ReadPropData(TPersistent* Obj, const std::string& Hex) {
  TMemoryStream stream;
  HexToStream(Hex, stream);
  stream.SetPosition(0);
  TReader reader(stream);
  reader.Root = Owner;
  reader.LookupRoot = Owner;
  reader.Owner = Owner;
  // Properties are read until the stream ends; the first failure is recorded and stops reading
  // this PropData, but the fixups gathered up to then are still queued.
  while (stream.Position() < stream.Size()) {
    try {
      reader.ReadProperty(Obj);
    } catch (const Exception& e) {
      Errors_->Add(e.Message);
      break;
    }
  }
  // References read by name (a dataset named in an item of a stored
  // collection) wait with the tree's own until every object exists.
  for (TPropFixup& f : reader.TakeFixups())
    Fixups_.push_back(std::make_unique<TfrxFixupItem>(f.Instance, f.Prop, std::move(f.Name)));
}

void TfrxXMLSerializer::ReadItem(TfrxComponent* Obj, TfrxXMLItem* Item, bool FindExisting, bool IsRoot) {
  TClass cls = GetClass(Item->Name);
  // The root may be of any registered class; every other element must name a TfrxComponent class,
  // or it and its subtree are skipped with an error.
  if (!cls || (!IsRoot && !cls->InheritsFrom(TfrxComponent::StaticClass()))) {
    Errors_->Add(frxResources()->Lookup("xrCantFindClass") + " " + Item->Name);
    return;
  }
  TfrxComponent* target = Obj;
  if (!IsRoot) {
    if (FindExisting) {
      // With FindExisting, an element whose Name matches no component of Owner is skipped with its
      // whole subtree and no error.
      target = Owner ? dynamic_cast<TfrxComponent*>(Owner->FindComponent(Item->Prop("Name"))) : nullptr;
      if (!target) return;
    } else {
      try {
        target = static_cast<TfrxComponent*>(CreateComponent(cls, Obj));
      } catch (const Exception& e) {
        Errors_->Add(e.Message);
        return;
      }
    }
  }
  target->SetIsLoading(true);
  // Every object read is listed, so that loading can be ended and Loaded called for all of them
  // once the tree is read.
  Read_.push_back(target);
  TextToProperties(Item->Text, target);
  if (!FreeWhatIsRead_) {
    for (Integer i = 0; i < Item->Count(); ++i) ReadItem(target, Item->Items(i), FindExisting, false);
    return;
  }
  // When reading from its own document, each element's text and children are freed as soon as they
  // are read, which keeps memory near the part of the tree being read.
  std::string().swap(Item->Text);
  for (std::unique_ptr<TfrxXMLItem>& child : Item->TakeItems()) {
    ReadItem(target, child.get(), FindExisting, false);
    child.reset();
  }
}

void TfrxXMLSerializer::ReadTree(TfrxComponent* Obj, TfrxXMLItem* Item, bool FindExisting) {
  if (!Owner) Owner = Obj;
  std::unique_ptr<TfrxXMLDocument> doc;
  if (!Item) {
    doc = std::make_unique<TfrxXMLDocument>();
    doc->LoadFromStream(*Stream_);
    Truncated_ = doc->Truncated();
    Item = doc->Root();
  }
  Read_.clear();
  const bool wasFreeing = FreeWhatIsRead_;
  FreeWhatIsRead_ = doc != nullptr;
  // On an exception the loading flags are still lowered; on the normal path Read_ is already empty
  // when this runs.
  ScopeExit loaded([this, wasFreeing] {
    for (TfrxComponent* c : Read_) c->SetIsLoading(false);
    Read_.clear();
    FreeWhatIsRead_ = wasFreeing;
  });
  ReadItem(Obj, Item, FindExisting, true);
  // References are resolved before any Loaded call, so every object sees its references in place.
  ResolveFixups();
  std::vector<TfrxComponent*> read = std::move(Read_);
  Read_.clear();
  for (TfrxComponent* c : read) c->SetIsLoading(false);
  // Reports are not sent Loaded here; every other object read is.
  for (TfrxComponent* c : read)
    if (!dynamic_cast<TfrxReport*>(c)) c->Loaded();
}

TfrxComponent* TfrxXMLSerializer::ReadObjectText(TfrxComponent* Parent, std::string_view Text) {
  const std::string text = Trim(Text);
  if (text.empty()) return nullptr;
  const size_t blank = text.find(' ');
  const std::string className = text.substr(0, blank);
  TClass cls = GetClass(className);
  if (!cls || !cls->InheritsFrom(TfrxComponent::StaticClass())) {
    Errors_->Add(frxResources()->Lookup("xrCantFindClass") + " " + className);
    return nullptr;
  }
  auto* obj = static_cast<TfrxComponent*>(CreateComponent(cls, Parent));
  obj->SetIsLoading(true);
  // Only the references queued by this text are resolved below; those queued earlier stay for the
  // tree's own pass.
  const size_t first = Fixups_.size();
  TextToProperties(blank == std::string::npos ? std::string_view() : std::string_view(text).substr(blank + 1), obj);
  TfrxComponent* savedOwner = Owner;
  // Owner stands for Parent while the references are resolved and is restored on any exit.
  Owner = Parent;
  ScopeExit restore([&] { Owner = savedOwner; });
  ResolveFrom(first);
  obj->SetIsLoading(false);
  if (!dynamic_cast<TfrxReport*>(obj)) obj->Loaded();
  return obj;
}

void TfrxXMLSerializer::ReadCollectionItem(TfrxComponent* Root, TCollectionItem* Item, std::string_view Text) {
  const size_t first = Fixups_.size();
  TextToProperties(Text, Item);
  TfrxComponent* savedOwner = Owner;
  Owner = Root;
  ScopeExit restore([&] { Owner = savedOwner; });
  // Only the item's own references: those of the tree being read wait for
  // its end, when the objects they name exist.
  ResolveFrom(first);
}

void TfrxXMLSerializer::ResolveFixups() { ResolveFrom(0); }

void TfrxXMLSerializer::ResolveFrom(size_t First) {
  // Mended: the names of Owner's objects are indexed once for all the
  // references (the first object of a name, as FindObject finds it), not
  // walked for each: a report of thousands of references read in time
  // proportional to its size.
  std::unordered_map<std::string, TfrxComponent*> objects;
  // The map is built only when there are references to resolve and an Owner, and it is looked up
  // with the upper-cased value.
  if (Owner && First < Fixups_.size()) objects = Owner->ObjectsByName();
  for (size_t i = First; i < Fixups_.size(); ++i) {
    const TfrxFixupItem& f = *Fixups_[i];
    const auto named = objects.find(UpperCase(f.Value));
    TComponent* found = named == objects.end() ? nullptr : named->second;
    if (!found) {
      try {
        // A value not found by name is tried as a path from Owner; an exception there counts as
        // not found.
        found = FindComponentByPath(Owner, f.Value);
      } catch (const Exception&) {
        found = nullptr;
      }
    }
    // A reference that is not found, or whose object is not of the property's class, is dropped
    // without an error.
    if (!found || !found->InheritsFrom(f.Prop->PropType->ClassType)) continue;
    try {
      SetObjectProp(f.Obj, *f.Prop, found);
    } catch (const Exception& e) {
      Errors_->Add(e.Message);
    }
  }
  // Every reference from First onwards is discarded, resolved or not; those before First are kept.
  Fixups_.resize(First);
}
