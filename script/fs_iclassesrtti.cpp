/*
 * Exposes the class library's basic classes to scripts. The TFunctions constructor declares
 * constants, enumerations and classes on a script. It binds every method, constructor and indexed
 * property accessor to Methods, and every plain property to Getter and Setter. Methods picks its
 * branch by the helper's HostClass, the class that declared the member, compared exactly, and then
 * casts the instance with As, which raises on a mismatch; Getter and Setter do the same with the
 * class they are given. A script's Free passes through the optional check stored by SetFreeCheck,
 * and Register adds the module to the host list once.
 */
#include "script/fs_iclassesrtti.h"

#include <utility>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Components.h"
#include "platform/rtl/ObjectHandles.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "script/TfsDesignator.h"
#include "script/fs_xml.h"

namespace fs_iclassesrtti {

VXN_IMPLEMENT_CLASS(TFunctions, TfsRTTIModule)

namespace {

// The check SetFreeCheck installs; while it is null a script's Free goes ahead without asking
// anyone.
TFreeCheck freeCheck = nullptr;

// Argument i of the current call, counted from 0 in declared parameter order, read as a raw value,
// as text, as an integer or as an object.
Variant Arg(TfsMethodHelper* c, Integer i) { return c->ParamValueAt(i); }
std::string Str(TfsMethodHelper* c, Integer i) { return VarToStr(Arg(c, i)); }
Integer Int(TfsMethodHelper* c, Integer i) { return Arg(c, i).AsInteger(); }
TObject* Obj(TfsMethodHelper* c, Integer i) { return VarToObject(Arg(c, i)); }
template <typename T>
T* ObjAs(TfsMethodHelper* c, Integer i) {
  return VarToObject<T>(Arg(c, i));
}
template <typename T>
T& Ref(TfsMethodHelper* c, Integer i) {
  T* object = ObjAs<T>(c, i);
  if (!object) throw EInvalidPointer("Invalid pointer operation");
  return *object;
}

template <typename T>
T* As(TObject* instance) {
  auto* object = dynamic_cast<T*>(instance);
  if (!object) throw EInvalidCast("Invalid class typecast");
  return object;
}

// Exact equality, not inheritance: a method declared on TStrings lands in the TStrings branch even
// when the object is a TStringList, and As then checks the instance.
bool Is(TClass cls, TClass declared) { return cls == declared; }

// A new object of the class the script named (its actual class decides which
// constructor runs); the class must be creatable by reference.
TObject* Construct(TClass cls, TObject* owner) {
  // A factory that takes an owner wins over one that does not, even when owner is null, as it is
  // for TObject's Create.
  if (cls->OwnerFactory) return cls->OwnerFactory(owner);
  if (cls->Factory) return cls->Factory();
  throw Exception(Format("Cannot create an instance of class %s", {std::string(cls->Name)}));
}

// A character of a list item, read and written in the list's own text.
void StringsCharacter(TObject* instance, TfsMethodHelper* c, const Variant* index, Variant* read,
                      const Variant* put) {
  // Param 0 is the item index; its length is looked up first so that fsStringIndex can turn the
  // script's character index into a position within that item.
  auto* strings = As<TStrings>(instance);
  const Integer item = Int(c, 0);
  const size_t length = strings->StringLength(item);
  // Without a character index there is no character to read or write, so the call does nothing.
  if (!index) return;
  const size_t at = fsStringIndex(length, *index);
  // A non-null read means a read of one character as a one-letter string; otherwise put is
  // written, and only when fsFirstCharacter yields a character from it.
  char ch = 0;
  if (read)
    *read = Variant(std::string(1, strings->GetChar(item, at)));
  else if (fsFirstCharacter(*put, ch))
    strings->PutChar(item, at, ch);
}

// Every method, constructor and indexed accessor of this module arrives here by its upper-case
// name, indexed properties as NAME.GET and NAME.SET. Within a branch the names tested are
// distinct, so at most one runs; procedures and names a branch does not know return 0.
Variant Methods(TObject* instance, TClass cls, const std::string& name, TfsMethodHelper* c) {
  const TClass declared = c->HostClass;
  if (Is(declared, TObject::StaticClass())) {
    // Called on an existing instance, Create hands that instance back; otherwise cls, the class
    // the script named, decides what is built, with no owner.
    if (name == "CREATE") return VarFromObject(instance ? instance : Construct(cls, nullptr));
    if (name == "FREE") {
      // Only what a script made may a script free; the host's objects
      // outlive it (freeing them would leave the host with dangling links).
      if (!instance) return 0;
      if (!fsIsScriptCreated(instance))
        throw Exception(Format("Cannot free %s: the script did not create it", {instance->ClassName()}));
      // The check runs before anything is undone, so a check that raises leaves the object alive
      // and still recorded as made by the script.
      if (freeCheck) freeCheck(instance);
      // Taken off the record before delete, so the record holds no address of a freed object.
      fsForgetScriptCreated(instance);
      delete instance;
      return 0;
    }
    // Without an instance, as on a class reference, the name of the class the script named is
    // given.
    if (name == "CLASSNAME") return instance ? instance->ClassName() : std::string(cls->Name);
  }
  if (Is(declared, TPersistent::StaticClass()) && name == "ASSIGN") {
    // The source is passed on as given, nil included; only the target is checked by As.
    As<TPersistent>(instance)->Assign(ObjAs<TPersistent>(c, 0));
    return 0;
  }
  if (Is(declared, TCollection::StaticClass())) {
    auto* collection = As<TCollection>(instance);
    if (name == "CLEAR") collection->Clear();
    // Param 0 is the item index; the collection item is wrapped as an object for the script.
    if (name == "ITEMS.GET") return VarFromObject(collection->Items(Int(c, 0)));
    return 0;
  }
  if (Is(declared, TList::StaticClass())) {
    auto* list = As<TList>(instance);
    if (name == "ADD") return list->Add(Obj(c, 0));
    if (name == "CLEAR") list->Clear();
    if (name == "DELETE") list->Delete(Int(c, 0));
    if (name == "INDEXOF") return list->IndexOf(Obj(c, 0));
    if (name == "INSERT") list->Insert(Int(c, 0), Obj(c, 1));
    if (name == "REMOVE") return list->Remove(Obj(c, 0));
    // The list's item is turned into a TObject pointer before it is wrapped, matching the TObject
    // type Items is declared with.
    if (name == "ITEMS.GET") return VarFromObject(static_cast<TObject*>(list->Items(Int(c, 0))));
    if (name == "ITEMS.SET") list->SetItems(Int(c, 0), Obj(c, 1));
    return 0;
  }
  if (Is(declared, TStrings::StaticClass())) {
    auto* strings = As<TStrings>(instance);
    if (name == "ADD") return strings->Add(Str(c, 0));
    if (name == "ADDOBJECT") return strings->AddObject(Str(c, 0), Obj(c, 1));
    if (name == "CLEAR") strings->Clear();
    if (name == "DELETE") strings->Delete(Int(c, 0));
    if (name == "INDEXOF") return strings->IndexOf(Str(c, 0));
    if (name == "INDEXOFNAME") return strings->IndexOfName(Str(c, 0));
    if (name == "INDEXOFOBJECT") return strings->IndexOfObject(Obj(c, 0));
    if (name == "INSERT") strings->Insert(Int(c, 0), Str(c, 1));
    if (name == "INSERTOBJECT") strings->InsertObject(Int(c, 0), Str(c, 1), Obj(c, 2));
    if (name == "LOADFROMFILE") strings->LoadFromFile(Str(c, 0));
    // Ref makes a nil stream raise EInvalidPointer before the list is touched; the same holds for
    // every stream argument below.
    if (name == "LOADFROMSTREAM") strings->LoadFromStream(Ref<TStream>(c, 0));
    if (name == "MOVE") strings->Move(Int(c, 0), Int(c, 1));
    if (name == "SAVETOFILE") strings->SaveToFile(Str(c, 0));
    if (name == "SAVETOSTREAM") strings->SaveToStream(Ref<TStream>(c, 0));
    if (name == "NAMES.GET") return strings->Names(Int(c, 0));
    if (name == "OBJECTS.GET") return VarFromObject(strings->Objects(Int(c, 0)));
    if (name == "OBJECTS.SET") strings->SetObjects(Int(c, 0), Obj(c, 1));
    if (name == "VALUES.GET") return strings->Values(Str(c, 0));
    if (name == "VALUES.SET") strings->SetValues(Str(c, 0), Str(c, 1));
    if (name == "STRINGS.GET") return strings->Strings(Int(c, 0));
    if (name == "STRINGS.SET") strings->SetStrings(Int(c, 0), Str(c, 1));
    return 0;
  }
  if (Is(declared, TStringList::StaticClass())) {
    auto* list = As<TStringList>(instance);
    if (name == "FIND") {
      Integer index = 0;
      const bool found = list->Find(Str(c, 0), index);
      // Param 1 is the var Index, written back whether or not the text was found; the boolean
      // result tells the script which.
      c->Params(1)->SetValue(index);
      return found;
    }
    if (name == "SORT") list->Sort();
    return 0;
  }
  if (Is(declared, TStream::StaticClass())) {
    auto* stream = As<TStream>(instance);
    if (name == "READ") {
      // Never more than is left to read, nor more than a script's text may take.
      const auto count = static_cast<Integer>(std::min<Int64>(std::max<Integer>(0, Int(c, 1)),
                                                              std::max<Int64>(0, stream->Size() - stream->Position())));
      // Example: Size 100, Position 95 and Count 20 give min(20, 5) = 5 bytes, while a negative
      // Count reads 0. The byte limit is checked before the buffer is allocated.
      fsCheckTextBytes(static_cast<uint64_t>(count));
      std::string buffer(static_cast<size_t>(count), '\0');
      const Int64 got = stream->Read(buffer.data(), count);
      // Trimmed to what the stream gave, which can be less than asked; a negative result leaves it
      // empty.
      buffer.resize(static_cast<size_t>(std::max<Int64>(0, got)));
      // Param 0 is the var Buffer, so the bytes read go back into the script's variable.
      c->Params(0)->SetValue(buffer);
      return static_cast<Integer>(got);
    }
    if (name == "WRITE") {
      const std::string buffer = Str(c, 0);
      // Never more than the text holds.
      const Int64 count = std::clamp<Int64>(Int(c, 1), 0, static_cast<Int64>(buffer.size()));
      // A stream in memory grows to hold what is written where it stands.
      if (dynamic_cast<TCustomMemoryStream*>(stream) && count > 0)
        fsCheckTextBytes(static_cast<uint64_t>(std::max<Int64>(0, stream->Position())) + static_cast<uint64_t>(count));
      // Example: Write('abc', 10) writes 3 bytes and Write('abc', -1) writes none; the result is
      // the count the stream reports.
      return static_cast<Integer>(stream->Write(buffer.data(), count));
    }
    // Offset and origin are narrowed to LongInt and Word, the types the declared signature takes.
    if (name == "SEEK") return stream->Seek(static_cast<LongInt>(Int(c, 0)), static_cast<Word>(Int(c, 1)));
    // The count is read as Int64 and passed through unclamped.
    if (name == "COPYFROM") return stream->CopyFrom(Ref<TStream>(c, 0), Arg(c, 1).AsInt64());
    return 0;
  }
  if (Is(declared, TFileStream::StaticClass()) && name == "CREATE")
    return VarFromObject(new TFileStream(Str(c, 0), static_cast<Word>(Int(c, 1))));
  if (Is(declared, TMemoryStream::StaticClass())) {
    auto* stream = As<TMemoryStream>(instance);
    if (name == "CLEAR") stream->Clear();
    if (name == "LOADFROMSTREAM") stream->LoadFromStream(Ref<TStream>(c, 0));
    if (name == "LOADFROMFILE") stream->LoadFromFile(Str(c, 0));
    if (name == "SAVETOSTREAM") stream->SaveToStream(Ref<TStream>(c, 0));
    if (name == "SAVETOFILE") stream->SaveToFile(Str(c, 0));
    return 0;
  }
  if (Is(declared, TComponent::StaticClass()) && name == "CREATE")
    return VarFromObject(Construct(cls, ObjAs<TComponent>(c, 0)));
  if (Is(declared, TfsXMLItem::StaticClass())) {
    // Create is tested before As because there is no instance yet; every other name in this branch
    // needs one.
    if (name == "CREATE") return VarFromObject(new TfsXMLItem);
    auto* item = As<TfsXMLItem>(instance);
    // The child item is passed by address; Ref rejects a nil item before it is added.
    if (name == "ADDITEM") item->AddItem(&Ref<TfsXMLItem>(c, 0));
    if (name == "CLEAR") item->Clear();
    if (name == "INSERTITEM") item->InsertItem(Int(c, 0), &Ref<TfsXMLItem>(c, 1));
    if (name == "ADD") return VarFromObject(item->Add());
    if (name == "FIND") return item->Find(Str(c, 0));
    if (name == "FINDITEM") return VarFromObject(item->FindItem(Str(c, 0)));
    if (name == "PROP") return item->Prop(Str(c, 0));
    if (name == "ROOT") return VarFromObject(item->Root());
    if (name == "ITEMS.GET") return VarFromObject(item->Items(Int(c, 0)));
    return 0;
  }
  if (Is(declared, TfsXMLDocument::StaticClass())) {
    if (name == "CREATE") return VarFromObject(new TfsXMLDocument);
    auto* doc = As<TfsXMLDocument>(instance);
    if (name == "SAVETOSTREAM") doc->SaveToStream(Ref<TStream>(c, 0));
    if (name == "LOADFROMSTREAM") doc->LoadFromStream(Ref<TStream>(c, 0));
    if (name == "SAVETOFILE") doc->SaveToFile(Str(c, 0));
    if (name == "LOADFROMFILE") doc->LoadFromFile(Str(c, 0));
    return 0;
  }
  return 0;
}

// Reads plain properties; cls must equal the declaring class exactly, and a name no branch knows
// reads 0.
Variant Getter(TObject* instance, TClass cls, const std::string& name) {
  // Mended: a property of nil raises what a method of nil raises; it read
  // as 0 (False for a Boolean), a value the script could not tell from a real one.
  if (!instance) throw EInvalidCast(SInvalidCast);
  if (cls == TCollection::StaticClass() && name == "COUNT") return As<TCollection>(instance)->Count();
  if (cls == TList::StaticClass() && name == "COUNT") return As<TList>(instance)->Count();
  if (cls == TStrings::StaticClass()) {
    auto* strings = As<TStrings>(instance);
    if (name == "COMMATEXT") return strings->CommaText();
    if (name == "COUNT") return strings->Count();
    if (name == "TEXT") return strings->Text();
  }
  if (cls == TStringList::StaticClass()) {
    auto* list = As<TStringList>(instance);
    if (name == "DUPLICATES") return static_cast<Integer>(list->Duplicates());
    if (name == "SORTED") return list->Sorted();
  }
  if (cls == TStream::StaticClass()) {
    auto* stream = As<TStream>(instance);
    if (name == "POSITION") return stream->Position();
    if (name == "SIZE") return stream->Size();
  }
  if (cls == TComponent::StaticClass() && name == "OWNER")
    return VarFromObject(As<TComponent>(instance)->Owner());
  if (cls == TfsXMLItem::StaticClass()) {
    auto* item = As<TfsXMLItem>(instance);
    // The item's Data is widened to Int64 so the script gets it as a whole number.
    if (name == "DATA") return static_cast<Int64>(item->Data);
    if (name == "COUNT") return item->Count();
    if (name == "NAME") return std::string_view(item->Name);
    if (name == "PARENT") return VarFromObject(item->Parent());
    if (name == "TEXT") return std::string_view(item->Text);
  }
  if (cls == TfsXMLDocument::StaticClass() && name == "ROOT")
    return VarFromObject(As<TfsXMLDocument>(instance)->Root());
  return 0;
}

// Writes plain properties; a nil target raises, and names no branch knows are ignored.
void Setter(TObject* instance, TClass cls, const std::string& name, const Variant& value) {
  if (!instance) throw Exception(Format("Cannot assign property %s of nil", {name}));
  if (cls == TStrings::StaticClass()) {
    auto* strings = As<TStrings>(instance);
    if (name == "COMMATEXT" || name == "TEXT") {
      const std::string text = VarToStr(value);
      // The text is checked before either setter runs; the flag tells fsCheckListItems whether it
      // is comma text or line text.
      fsCheckListItems(text, name == "COMMATEXT");
      if (name == "COMMATEXT")
        strings->SetCommaText(text);
      else
        strings->SetText(text);
    }
  }
  if (cls == TStringList::StaticClass()) {
    auto* list = As<TStringList>(instance);
    if (name == "DUPLICATES") {
      // An ordinal outside the enumeration is refused, not stored.
      const Integer v = value.AsInteger();
      // Checked against the library's dupIgnore..dupError range before the cast, so the cast only
      // ever yields a named value.
      if (v < dupIgnore || v > dupError)
        throw Exception(Format("Invalid value %d for Duplicates", {v}));
      list->SetDuplicates(static_cast<TDuplicates>(v));
    }
    if (name == "SORTED") list->SetSorted(value.AsBoolean());
  }
  if (cls == TStream::StaticClass() && name == "POSITION") As<TStream>(instance)->SetPosition(value.AsInt64());
  if (cls == TfsXMLItem::StaticClass()) {
    auto* item = As<TfsXMLItem>(instance);
    // The script's integer is narrowed to NativeInt, the width of the item's Data field.
    if (name == "DATA") item->Data = static_cast<NativeInt>(value.AsInt64());
    if (name == "NAME") item->Name = VarToStr(value);
    if (name == "TEXT") item->Text = VarToStr(value);
  }
}

}  // namespace

// Passing null removes the check, after which Free goes ahead without asking.
TFreeCheck SetFreeCheck(TFreeCheck Check) { return std::exchange(freeCheck, Check); }

// Order matters here: each class names a parent declared above it, and the members added after a
// DeclareClass belong to the class variable c then holds.
TFunctions::TFunctions(TfsScript* script) : TfsRTTIModule(script) {
  TfsScript& s = *script;
  const std::pair<const char*, Integer> constants[] = {
      {"fmCreate", 65535},       {"fmOpenRead", 0},        {"fmOpenWrite", 1},
      {"fmOpenReadWrite", 2},    {"fmShareExclusive", 16}, {"fmShareDenyWrite", 32},
      {"fmShareDenyNone", 64},   {"soFromBeginning", 0},   {"soFromCurrent", 1},
      {"soFromEnd", 2},
  };
  // Each pair becomes a script constant of type Integer with the value beside it.
  for (const auto& [name, value] : constants) s.DeclareConstant(name, "Integer", value);
  // TDuplicates is the type of the Duplicates property declared on TStringList below.
  s.DeclareEnumeration("TDuplicates", "dupIgnore, dupAccept, dupError");
  s.DeclareEnumeration("TPrinterOrientation", "poPortrait, poLandscape");

  // TObject is the root, so its parent name is empty; Create, Free and ClassName are thereby on
  // every class below.
  TfsClassVariable* c = s.DeclareClass(TObject::StaticClass(), "");
  c->DeclareConstructor("constructor Create", Methods);
  c->DeclareMethod("procedure Free", Methods);
  c->DeclareMethod("function ClassName: String", Methods);

  c = s.DeclareClass(TPersistent::StaticClass(), "TObject");
  c->DeclareMethod("procedure Assign(Source: TPersistent)", Methods);

  // Declared without members so that TCollection's Items can be typed by it.
  s.DeclareClass(TCollectionItem::StaticClass(), "TPersistent");

  c = s.DeclareClass(TCollection::StaticClass(), "TPersistent");
  c->DeclareMethod("procedure Clear", Methods);
  c->DeclareProperty("Count", "Integer", Getter);
  c->DeclareDefaultIndexedProperty("Items", "Integer", "TCollectionItem", Methods, true);

  c = s.DeclareClass(TList::StaticClass(), "TObject");
  c->DeclareMethod("function Add(Item: TObject): Integer", Methods);
  c->DeclareMethod("procedure Clear", Methods);
  c->DeclareMethod("procedure Delete(Index: Integer)", Methods);
  c->DeclareMethod("function IndexOf(Item: TObject): Integer", Methods);
  c->DeclareMethod("procedure Insert(Index: Integer; Item: TObject)", Methods);
  c->DeclareMethod("function Remove(Item: TObject): Integer", Methods);
  c->DeclareProperty("Count", "Integer", Getter);
  c->DeclareDefaultIndexedProperty("Items", "Integer", "TObject", Methods);

  c = s.DeclareClass(TStrings::StaticClass(), "TPersistent");
  for (const char* syntax :
       {"function Add(const S: string): Integer",
        "function AddObject(const S: string; AObject: TObject): Integer", "procedure Clear",
        "procedure Delete(Index: Integer)", "function IndexOf(const S: string): Integer",
        "function IndexOfName(const Name: string): Integer",
        "function IndexOfObject(AObject: TObject): Integer",
        "procedure Insert(Index: Integer; const S: string)",
        "procedure InsertObject(Index: Integer; const S: string; AObject: TObject)",
        "procedure LoadFromFile(const FileName: string)", "procedure LoadFromStream(Stream: TStream)",
        "procedure SaveToFile(const FileName: string)", "procedure Move(CurIndex, NewIndex: Integer)",
        "procedure SaveToStream(Stream: TStream)"})
    c->DeclareMethod(syntax, Methods);
  c->DeclareProperty("CommaText", "string", Getter, Setter);
  c->DeclareProperty("Count", "Integer", Getter);
  c->DeclareIndexedProperty("Names", "Integer", "string", Methods, true);
  c->DeclareIndexedProperty("Objects", "Integer", "TObject", Methods);
  c->DeclareIndexedProperty("Values", "String", "string", Methods);
  c->DeclareDefaultIndexedProperty("Strings", "Integer", "string", Methods);
  // The default property just declared is Strings; the cast lets StringsCharacter hang on it, so a
  // script can index a single character of an item through it.
  static_cast<TfsMethodHelper*>(c->DefaultProperty)->CharacterCallback = StringsCharacter;
  c->DeclareProperty("Text", "string", Getter, Setter);

  c = s.DeclareClass(TStringList::StaticClass(), "TStrings");
  c->DeclareMethod("function Find(s: String; var Index: Integer): Boolean", Methods);
  c->DeclareMethod("procedure Sort", Methods);
  c->DeclareProperty("Duplicates", "TDuplicates", Getter, Setter);
  c->DeclareProperty("Sorted", "Boolean", Getter, Setter);

  c = s.DeclareClass(TStream::StaticClass(), "TObject");
  c->DeclareMethod("function Read(var Buffer: string; Count: Longint): Longint", Methods);
  c->DeclareMethod("function Write(Buffer: string; Count: Longint): Longint", Methods);
  c->DeclareMethod("function Seek(Offset: Longint; Origin: Word): Longint", Methods);
  c->DeclareMethod("function CopyFrom(Source: TStream; Count: Longint): Longint", Methods);
  c->DeclareProperty("Position", "Longint", Getter, Setter);
  c->DeclareProperty("Size", "Longint", Getter);

  c = s.DeclareClass(TFileStream::StaticClass(), "TStream");
  c->DeclareConstructor("constructor Create(Filename: String; Mode: Word)", Methods);

  c = s.DeclareClass(TMemoryStream::StaticClass(), "TStream");
  for (const char* syntax : {"procedure Clear", "procedure LoadFromStream(Stream: TStream)",
                             "procedure LoadFromFile(Filename: String)",
                             "procedure SaveToStream(Stream: TStream)",
                             "procedure SaveToFile(Filename: String)"})
    c->DeclareMethod(syntax, Methods);

  c = s.DeclareClass(TComponent::StaticClass(), "TPersistent");
  c->DeclareConstructor("constructor Create(AOwner: TComponent)", Methods);
  c->DeclareProperty("Owner", "TComponent", Getter);

  c = s.DeclareClass(TfsXMLItem::StaticClass(), "TObject");
  for (const char* syntax :
       {"constructor Create", "procedure AddItem(Item: TfsXMLItem)", "procedure Clear",
        "procedure InsertItem(Index: Integer; Item: TfsXMLItem)", "function Add: TfsXMLItem",
        "function Find(const Name: String): Integer", "function FindItem(const Name: String): TfsXMLItem",
        "function Prop(const Name: String): String", "function Root: TfsXMLItem"}) {
    // Tests whether the text starts with "constructor", so Create is declared as a constructor and
    // the rest as methods.
    if (std::string_view(syntax).rfind("constructor", 0) == 0)
      c->DeclareConstructor(syntax, Methods);
    else
      c->DeclareMethod(syntax, Methods);
  }
  c->DeclareProperty("Data", "Integer", Getter, Setter);
  c->DeclareProperty("Count", "Integer", Getter);
  c->DeclareDefaultIndexedProperty("Items", "Integer", "TfsXMLItem", Methods, true);
  c->DeclareProperty("Name", "String", Getter, Setter);
  c->DeclareProperty("Parent", "TfsXMLItem", Getter);
  c->DeclareProperty("Text", "String", Getter, Setter);

  c = s.DeclareClass(TfsXMLDocument::StaticClass(), "TObject");
  c->DeclareConstructor("constructor Create", Methods);
  for (const char* syntax : {"procedure SaveToStream(Stream: TStream)",
                             "procedure LoadFromStream(Stream: TStream)",
                             "procedure SaveToFile(const FileName: String)",
                             "procedure LoadFromFile(const FileName: String)"})
    c->DeclareMethod(syntax, Methods);
  c->DeclareProperty("Root", "TfsXMLItem", Getter);
}

void Register() {
  // The static flag makes later calls return at once, so the module is listed only once; the
  // listed factory builds a fresh TFunctions for each script it is given.
  static bool done = false;
  if (done) return;
  done = true;
  fsRegisterHostModule([](TfsScript* script) -> TfsRTTIModule* { return new TFunctions(script); });
}

}  // namespace fs_iclassesrtti
