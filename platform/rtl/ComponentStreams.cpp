/*
 * Converts components to and from a binary stream that starts with "TPF0". TWriter walks a
 * component's stored published properties, its defined properties and its children, writing each
 * value as a one-byte type tag followed by little-endian data. TReader reads the same layout back:
 * it creates components by class name, sets properties by dotted paths, and records component
 * references as fixups. ReadRootComponent resolves those fixups once the whole tree is read and
 * queues the rest in a list shared by all readers; ResolvePendingReferences retries that list and
 * ForgetPendingReferences prunes it. Hex-text helpers turn binary data into text and back.
 */
#include "platform/rtl/ComponentStreams.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/rtl/Classes.h"
#include "platform/rtl/ExtendedFloat.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/UpdateBracket.h"
#include "platform/rtl/Utf8.h"

VXN_IMPLEMENT_CLASS(TWriter, TFiler)
VXN_IMPLEMENT_CLASS(TReader, TFiler)

namespace {

// Caps Depth_, which both ReadComponent and SkipValue raise on entry, so deeply nested input
// raises EReadError instead of recursing without bound.
constexpr int kMaxNesting = 256;  // components inside components, from untrusted streams
// Limits how many levels of plain sub-objects the writer descends into, counted as dots in
// PropPath_, so a cycle of sub-objects raises EWriteError instead of recursing forever.
constexpr int kMaxSubObjectDepth = 32;

// WriteString uses this to choose a tag; an empty string counts as ASCII.
bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Resolves a dotted reference one part at a time. For the first part, "Owner" means the root;
// otherwise the root's own components are searched, then the global components. Each later part is
// either "Owner" (step up) or a component owned by the current one. For example, "Form2.Button1"
// finds Form2 globally, then Button1 inside it. A missing part, or an empty path, gives nullptr.
TComponent* FindNestedComponent(TComponent* root, std::string_view path) {
  TComponent* current = nullptr;
  bool first = true;
  while (!path.empty()) {
    size_t dot = path.find('.');
    std::string_view part = path.substr(0, dot);
    TComponent* next = nullptr;
    if (first) {
      if (root && SameText(part, "Owner")) next = root;
      if (!next && root) next = root->FindComponent(part);
      if (!next) next = FindGlobalComponent(part);
    } else {
      next = SameText(part, "Owner") ? current->Owner() : current->FindComponent(part);
    }
    if (!next) return nullptr;
    current = next;
    first = false;
    // Without this break, remove_prefix(npos + 1) would wrap to remove_prefix(0) and the loop
    // would never end.
    if (dot == std::string_view::npos) break;
    path.remove_prefix(dot + 1);
  }
  return current;
}

// A function-local static, created on first use and shared by every reader, holding references
// whose targets were absent when their root finished loading.
std::vector<TPropFixup>& PendingFixups() {
  static std::vector<TPropFixup> list;
  return list;
}

// A fresh unique name for a root read at run time (a second instance of a
// form gets Name_1).
std::string UniqueRootName(TComponent* root, const std::string& name) {
  // An empty name is kept as it is and nothing is searched.
  if (name.empty()) return name;
  std::string candidate = name;
  // Each candidate is built from the original name, so the tries run Form1, Form1_1, Form1_2 and
  // never Form1_1_2. A component that already holds the candidate counts as free when it is the
  // root itself, so reading into the same root again keeps its name.
  for (int i = 1;; ++i) {
    TComponent* other = FindGlobalComponent(candidate);
    if (!other || other == root) return candidate;
    candidate = name + "_" + IntToStr(i);
  }
}

// Tolerates null. Writer and reader use this test to route any TStrings descendant through the
// "Strings" pseudo-property.
bool IsStrings(TObject* o) { return o && o->InheritsFrom(TStrings::StaticClass()); }

}  // namespace

// Retries every pending reference. A found target is removed from the list and is set only when
// the property has a setter and the target inherits from the property's class; otherwise it is
// dropped unset. The index advances only on a miss, because erase moves the next entry into slot
// i.
void ResolvePendingReferences() {
  auto& list = PendingFixups();
  for (size_t i = 0; i < list.size();) {
    TPropFixup f = list[i];
    TComponent* target = FindNestedComponent(f.Root, f.Name);
    if (!target) {
      ++i;
      continue;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    if (f.Prop->SetObj && target->InheritsFrom(f.Prop->PropType->ClassType)) f.Prop->SetObj(f.Instance, target);
  }
}

// Drops entries whose component or root is the given one, so a later retry does not use the
// pointer after it is gone.
void ForgetPendingReferences(TComponent* Component) {
  auto& list = PendingFixups();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const TPropFixup& f) { return f.Component == Component || f.Root == Component; }),
             list.end());
}

// ---------------------------------------------------------------------------
// TWriter

void TWriter::WriteSignature() { WriteBuffer("TPF0", 4); }

// Root and LookupRoot both become the root, which makes component references and handler names
// relative to it.
void TWriter::WriteRootComponent(TComponent* ARoot) {
  Root = ARoot;
  LookupRoot = ARoot;
  WriteSignature();
  WriteComponent(ARoot);
}

// Sets csWriting while WriteState runs and restores the earlier flag through ScopeExit, also when
// writing raises, so a component that was already being written keeps its flag.
void TWriter::WriteComponent(TComponent* Component) {
  bool wasWriting = Component->ComponentState().Contains(csWriting);
  Component->SetState(csWriting, true);
  ScopeExit written([&] { Component->SetState(csWriting, wasWriting); });
  Component->WriteState(*this);
}

// Layout of one component: an optional prefix byte, the class name, the name, the properties ended
// by vaNull, then each child through WriteComponent, ended by a second vaNull. ReadComponent and
// ReadData consume the same order.
void TWriter::WriteData(TComponent* Instance) {
  if (Instance->ComponentState().Contains(csInline)) {
    // A high nibble of F marks a prefix byte and the low nibble carries the flags; ReadPrefix
    // tests for exactly this.
    Byte prefix = 0xF0 | ffInline;
    WriteBuffer(&prefix, 1);
  }
  WriteStr(Instance->ClassName());
  WriteStr(Instance->Name());
  // This component's property names start with an empty path prefix; the caller's path comes back
  // after its properties are written.
  std::string savedPath = std::move(PropPath_);
  PropPath_.clear();
  WriteProperties(Instance);
  PropPath_ = std::move(savedPath);
  WriteListEnd();
  Instance->GetChildren([this](TComponent* child) { WriteComponent(child); }, Root);
  WriteListEnd();
}

// Goes through published properties in GetPropList order and skips those not stored. A read-only
// property is still written when it is class-typed, because its object's contents (strings,
// collection items, sub-object properties) can be written. DefineProperties then lets the object
// add custom values through DefineProperty and DefineBinaryProperty.
void TWriter::WriteProperties(TObject* Instance) {
  for (const TPropInfo* p : GetPropList(Instance->ClassType())) {
    if (!IsStoredProp(Instance, *p)) continue;
    if (!p->Writable() && p->Kind() != TTypeKind::tkClass) continue;
    WriteProperty(Instance, *p);
  }
  if (auto* persistent = dynamic_cast<TPersistent*>(Instance)) persistent->DefineProperties(this);
}

// The root becomes "Owner" and a component the root owns becomes its bare name. Any other
// component becomes "OwnerName.Name" when both are named, or else its bare name. An empty result
// makes WriteProperty leave the reference out. For example, Button1 on Form2, referenced from
// Form1, becomes "Form2.Button1".
std::string TWriter::ComponentReference(TComponent* c) {
  if (c == LookupRoot) return "Owner";
  if (c->Owner() == LookupRoot) return c->Name();
  if (c->Owner() && !c->Owner()->Name().empty() && !c->Name().empty())
    return c->Owner()->Name() + "." + c->Name();
  return c->Name();
}

void TWriter::WriteProperty(TObject* Instance, const TPropInfo& Prop) {
  const TTypeInfo* t = Prop.PropType;
  // Class-typed properties are handled here and never compared with a default; every other kind is
  // skipped when it holds its default value.
  if (t->Kind == TTypeKind::tkClass) {
    TObject* obj = Prop.GetObj(Instance);
    if (!obj) return;
    if (auto* component = dynamic_cast<TComponent*>(obj)) {
      if (!Prop.Writable()) return;
      std::string ref = ComponentReference(component);
      if (ref.empty()) return;
      WritePropName(Prop.Name);
      WriteIdent(ref);
    } else if (IsStrings(obj)) {
      auto* strings = static_cast<TStrings*>(obj);
      // An empty list writes nothing, so the reader never reaches ReadStringsValue for it.
      if (strings->GetCount() == 0) return;
      // The ".Strings" suffix lets ReadProperty step into the object and find the pseudo-property
      // that reads the list.
      WritePropName(Prop.Name + ".Strings");
      WriteListBegin();
      for (Integer i = 0; i < strings->GetCount(); ++i) WriteString(strings->Get(i));
      WriteListEnd();
    } else if (auto* collection = dynamic_cast<TCollection*>(obj)) {
      if (collection->Count() == 0) return;
      WritePropName(Prop.Name);
      WriteCollection(collection);
    } else {
      // A plain sub-object is written as its own properties with "Prop." prepended, for example
      // "Font.Name" and "Font.Size". Each level adds one dot to the depth count.
      if (std::count(PropPath_.begin(), PropPath_.end(), '.') >= kMaxSubObjectDepth)
        throw EWriteError("Sub-objects nested too deeply at %s", {PropPath_});
      std::string saved = PropPath_;
      PropPath_ += Prop.Name + ".";
      WriteProperties(obj);
      PropPath_ = saved;
    }
    return;
  }
  if (IsDefaultPropValue(Instance, Prop)) return;
  WritePropName(Prop.Name);
  switch (t->Kind) {
    case TTypeKind::tkInteger: {
      int64_t v = Prop.GetOrd(Instance);
      std::string ident;
      // When the type's identifier map names the value, it is written as an identifier;
      // ReadPropValue maps vaIdent back through IdentToInt.
      if (IntToIdent(v, ident, t->Idents))
        WriteIdent(ident);
      else
        WriteInteger(v);
      break;
    }
    case TTypeKind::tkInt64:
      WriteInteger(Prop.GetOrd(Instance));
      break;
    case TTypeKind::tkChar:
      WriteChar(static_cast<char>(Prop.GetOrd(Instance)));
      break;
    case TTypeKind::tkWChar:
      WriteWideString(std::u16string(1, static_cast<char16_t>(Prop.GetOrd(Instance))));
      break;
    case TTypeKind::tkEnumeration: {
      int64_t v = Prop.GetOrd(Instance);
      // A Boolean is a bare vaTrue or vaFalse tag with no payload.
      if (t == TypeInfoBoolean())
        WriteBoolean(v != 0);
      else
        WriteIdent(GetEnumName(t, v));
      break;
    }
    case TTypeKind::tkSet: {
      // A set is vaSet, then the name of each member, then an empty name as terminator. Only bits
      // up to the element type's MaxValue and below 64 are looked at: bits 0b101 over elements A,
      // B, C write "A", "C", "".
      WriteValue(vaSet);
      auto bits = static_cast<uint64_t>(Prop.GetOrd(Instance));
      for (int64_t i = 0; t->CompType && i <= t->CompType->MaxValue && i < 64; ++i)
        if (bits & (uint64_t{1} << i)) WriteStr(GetEnumName(t->CompType, i));
      WriteStr("");
      break;
    }
    case TTypeKind::tkFloat: {
      // Currency that is not a date type is written as its exact scaled integer; date types go out
      // as vaDate with the double's raw bits.
      if (t->FloatType == TFloatType::ftCurr && !IsDateType(t)) {
        WriteCurrency(GetCurrencyProp(Instance, Prop));
        break;
      }
      double v = Prop.GetFloat(Instance);
      if (IsDateType(t))
        WriteDate(v);
      else if (t->FloatType == TFloatType::ftSingle)
        WriteSingle(static_cast<float>(v));
      else
        WriteFloat(v);
      break;
    }
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
      WriteString(Prop.GetStr(Instance));
      break;
    case TTypeKind::tkWString:
      WriteWideString(Prop.GetWStr(Instance));
      break;
    case TTypeKind::tkVariant:
      WriteVariant(Prop.GetVar(Instance));
      break;
    case TTypeKind::tkMethod: {
      std::string name = MethodName(LookupRoot, Prop.GetMethod(Instance));
      // A handler that is not a published method of the root cannot be
      // named in the stream; it is left out rather than written wrong.
      if (name.empty()) throw EWriteError("Event %s%s has no published handler", {PropPath_, Prop.Name});
      WriteIdent(name);
      break;
    }
    default:
      throw EWriteError(SInvalidPropertyType, {t->Name});
  }
}

void TWriter::WriteCollection(TCollection* Value) {
  WriteValue(vaCollection);
  std::string saved = std::move(PropPath_);
  PropPath_.clear();
  for (Integer i = 0; i < Value->Count(); ++i) {
    WriteListBegin();
    WriteProperties(Value->Items(i));
    WriteListEnd();
  }
  PropPath_ = std::move(saved);
  WriteListEnd();
}

namespace {
// Every number in the stream is little-endian, whatever the machine.
template <size_t N>
std::array<Byte, N> LittleEndian(uint64_t v) {
  std::array<Byte, N> out;
  for (size_t i = 0; i < N; ++i) out[i] = static_cast<Byte>(v >> (8 * i));
  return out;
}
uint64_t GetLE(const Byte* in, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(in[i]) << (8 * i);
  return v;
}
}  // namespace

void TWriter::WriteValue(TValueType Value) {
  Byte b = Value;
  WriteBuffer(&b, 1);
}

// Uses the narrowest of 1, 2, 4 or 8 bytes that holds the value, and the reader sign-extends it.
// For example, 100 gives vaInt8 64; 300 gives vaInt16 2C 01; -129 needs vaInt16.
void TWriter::WriteInteger(Int64 Value) {
  if (Value >= INT8_MIN && Value <= INT8_MAX) {
    WriteValue(vaInt8);
    auto v = static_cast<int8_t>(Value);
    WriteBuffer(&v, 1);
  } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
    WriteValue(vaInt16);
    const auto b = LittleEndian<2>(static_cast<uint64_t>(Value));
    WriteBuffer(b.data(), 2);
  } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
    WriteValue(vaInt32);
    const auto b = LittleEndian<4>(static_cast<uint64_t>(Value));
    WriteBuffer(b.data(), 4);
  } else {
    WriteValue(vaInt64);
    const auto b = LittleEndian<8>(static_cast<uint64_t>(Value));
    WriteBuffer(b.data(), 8);
  }
}

void TWriter::WriteFloat(double Value) {
  WriteValue(vaExtended);
  Byte b[10];
  // The double is stored as a 10-byte 80-bit extended value, and ReadFloat turns it back with
  // Extended80ToDouble.
  DoubleToExtended80(Value, b);
  WriteBuffer(b, 10);
}

void TWriter::WriteSingle(float Value) {
  WriteValue(vaSingle);
  const auto b = LittleEndian<4>(std::bit_cast<uint32_t>(Value));
  WriteBuffer(b.data(), 4);
}

void TWriter::WriteCurrency(Currency Value) {
  WriteValue(vaCurrency);
  // The raw scaled value is written, and ReadCurrency rebuilds it with FromScaled.
  const auto b = LittleEndian<8>(static_cast<uint64_t>(Value.Value));
  WriteBuffer(b.data(), 8);
}

void TWriter::WriteDate(TDateTime Value) {
  WriteValue(vaDate);
  const auto b = LittleEndian<8>(std::bit_cast<uint64_t>(Value));
  WriteBuffer(b.data(), 8);
}

// Any byte of 0x80 or above selects vaUTF8String with a 4-byte length. ASCII of up to 255 bytes
// selects vaString with a 1-byte length, and longer ASCII selects vaLString with a 4-byte length.
// For example, "abc" is written as vaString 03 61 62 63.
void TWriter::WriteString(std::string_view Value) {
  if (!IsAscii(Value)) {
    WriteValue(vaUTF8String);
  } else if (Value.size() <= 255) {
    WriteValue(vaString);
    Byte n = static_cast<Byte>(Value.size());
    WriteBuffer(&n, 1);
    WriteBuffer(Value.data(), static_cast<Int64>(Value.size()));
    return;
  } else {
    WriteValue(vaLString);
  }
  const auto len = LittleEndian<4>(Value.size());
  WriteBuffer(len.data(), 4);
  WriteBuffer(Value.data(), static_cast<Int64>(Value.size()));
}

// The length counts UTF-16 units, and each unit is written low byte first.
void TWriter::WriteWideString(std::u16string_view Value) {
  WriteValue(vaWString);
  const auto len = LittleEndian<4>(Value.size());
  WriteBuffer(len.data(), 4);
  for (char16_t c : Value) {
    Byte b[2] = {static_cast<Byte>(c), static_cast<Byte>(c >> 8)};
    WriteBuffer(b, 2);
  }
}

// The four reserved words are matched case-insensitively and become bare tags. ReadIdent returns
// them in fixed spelling, so "TRUE" reads back as "True".
void TWriter::WriteIdent(std::string_view Ident) {
  if (SameText(Ident, "False")) return WriteValue(vaFalse);
  if (SameText(Ident, "True")) return WriteValue(vaTrue);
  if (SameText(Ident, "nil")) return WriteValue(vaNil);
  if (SameText(Ident, "Null")) return WriteValue(vaNull);
  WriteValue(vaIdent);
  WriteStr(Ident);
}

// A short string with a one-byte length, used for class names, component names, identifiers and
// property names; anything longer than 255 bytes raises.
void TWriter::WriteStr(std::string_view Value) {
  if (Value.size() > 255) throw EWriteError("Name too long for the stream: %s", {Value.substr(0, 40)});
  Byte n = static_cast<Byte>(Value.size());
  WriteBuffer(&n, 1);
  WriteBuffer(Value.data(), static_cast<Int64>(Value.size()));
}

void TWriter::WriteBinary(const void* Data, Int64 Count) {
  // CheckedLength reads lengths as signed 32-bit, so anything larger could not be read back.
  if (Count > INT32_MAX) throw EWriteError("Binary value too large");
  WriteValue(vaBinary);
  const auto len = LittleEndian<4>(static_cast<uint64_t>(Count));
  WriteBuffer(len.data(), 4);
  WriteBuffer(Data, Count);
}

// Every integer variant goes through WriteInteger, so the stored width follows the value, not the
// variant type. On reading, ReadVariant gives an int for the 8-, 16- and 32-bit tags and a long
// long for the 64-bit tag.
void TWriter::WriteVariant(const Variant& Value) {
  switch (VarType(Value)) {
    case varEmpty:
      return WriteValue(vaNil);
    case varNull:
      return WriteValue(vaNull);
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
      return WriteInteger(Value.AsInt64());
    case varSingle:
      return WriteSingle(static_cast<float>(Value.AsDouble()));
    case varDouble:
      return WriteFloat(Value.AsDouble());
    case varCurrency:
      return WriteCurrency(Value.AsCurrency());
    case varDate:
      return WriteDate(Value.AsDateTime());
    case varBoolean:
      return WriteBoolean(Value.AsBoolean());
    case varOleStr:
      return WriteWideString(Value.AsWideString());
    case varString:
      return WriteString(Value.AsString());
    default:
      throw EWriteError("Cannot write a variant of type %s", {VarTypeAsText(VarType(Value))});
  }
}

// Uses vaLString with a 4-byte length whatever the size or contents, unlike WriteString.
void TWriter::WriteLongString(std::string_view Value) {
  WriteValue(vaLString);
  const auto n = static_cast<uint32_t>(Value.size());
  const Byte length[4] = {Byte(n), Byte(n >> 8), Byte(n >> 16), Byte(n >> 24)};
  WriteBuffer(length, 4);
  WriteBuffer(Value.data(), static_cast<Int64>(Value.size()));
}

// Prepends the current sub-object path, so "Size" inside Font is written as "Font.Size".
void TWriter::WritePropName(std::string_view Name) { WriteStr(PropPath_ + std::string(Name)); }

// Writes the name only when HasData is true and a writer proc exists; the proc then writes the
// value right after the name.
void TWriter::DefineProperty(const std::string& Name, TReaderProc, TWriterProc WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  WritePropName(Name);
  WriteData(*this);
}

void TWriter::DefineBinaryProperty(const std::string& Name, TStreamProc, TStreamProc WriteData,
                                   bool HasData) {
  if (!HasData || !WriteData) return;
  // The proc writes into memory first, so the length is known before the name and the bytes go
  // out, and a proc that raises leaves nothing of this property in the stream.
  TMemoryStream bytes;
  WriteData(bytes);
  WritePropName(Name);
  WriteBinary(bytes.Memory(), bytes.Size());
}

// ---------------------------------------------------------------------------
// TReader

void TReader::ReadSignature() {
  char sig[4] = {};
  // A stream shorter than four bytes, or one with other leading bytes, raises EInvalidImage.
  if (Stream_.Read(sig, 4) != 4 || std::memcmp(sig, "TPF0", 4) != 0) throw EInvalidImage(SInvalidImage);
}

TValueType TReader::ReadValue() {
  Byte b = 0;
  ReadBuffer(&b, 1);
  // vaUTF8String is the highest tag accepted here, so prefix bytes F0-FF and unknown tags raise.
  if (b > vaUTF8String) throw EReadError(SInvalidImage);
  return static_cast<TValueType>(b);
}

// Peeks without judging: an object prefix byte (F0-FF) may follow a list.
TValueType TReader::NextValue() {
  // Reads one byte and seeks back over it, so the stream must support Seek.
  Byte b = 0;
  ReadBuffer(&b, 1);
  Stream_.Seek(Int64{-1}, soCurrent);
  return static_cast<TValueType>(b);
}

void TReader::ReadListBegin() {
  if (ReadValue() != vaList) InvalidValue();
}

void TReader::ReadListEnd() {
  if (ReadValue() != vaNull) InvalidValue();
}

void TReader::InvalidValue() { throw EReadError(SInvalidPropertyValue); }

void TReader::ReadPrefix(Integer& Flags, Integer& ChildPos) {
  Flags = 0;
  ChildPos = 0;
  Byte b = 0;
  ReadBuffer(&b, 1);
  // A flag byte is followed by a child position only when ffChildPos is set. Any other byte is the
  // length of the class name and is put back.
  if ((b & 0xF0) == 0xF0) {
    Flags = b & 0x0F;
    if (Flags & ffChildPos) ChildPos = ReadInteger();
  } else {
    Stream_.Seek(Int64{-1}, soCurrent);
  }
}

// An empty name (length byte 0) is how sets end their list of names.
std::string TReader::ReadStr() {
  Byte n = 0;
  ReadBuffer(&n, 1);
  std::string s(n, '\0');
  ReadBuffer(s.data(), n);
  return s;
}

// Each width is sign-extended: the byte FF after vaInt8 gives -1.
Int64 TReader::ReadInt64() {
  Byte b[8];
  switch (ReadValue()) {
    case vaInt8:
      ReadBuffer(b, 1);
      return static_cast<int8_t>(b[0]);
    case vaInt16:
      ReadBuffer(b, 2);
      return static_cast<int16_t>(GetLE(b, 2));
    case vaInt32:
      ReadBuffer(b, 4);
      return static_cast<int32_t>(GetLE(b, 4));
    case vaInt64:
      ReadBuffer(b, 8);
      return static_cast<Int64>(GetLE(b, 8));
    default:
      InvalidValue();
  }
}

Integer TReader::ReadInteger() {
  Int64 v = ReadInt64();
  // A 64-bit value outside the 32-bit range raises instead of being truncated.
  if (v < INT32_MIN || v > INT32_MAX) InvalidValue();
  return static_cast<Integer>(v);
}

bool TReader::ReadBoolean() {
  TValueType v = ReadValue();
  if (v != vaTrue && v != vaFalse) InvalidValue();
  return v == vaTrue;
}

char TReader::ReadChar() {
  std::string s = ReadString();
  // Needs exactly one byte, so a character that takes several bytes in UTF-8 is rejected.
  if (s.size() != 1) InvalidValue();
  return s[0];
}

double TReader::ReadFloat() {
  Byte b[10];
  // Peeks first and accepts every numeric tag, converting it to double; each specific reader then
  // consumes and checks its own tag.
  switch (NextValue()) {
    case vaExtended:
      ReadValue();
      ReadBuffer(b, 10);
      return Extended80ToDouble(b);
    case vaSingle:
      return ReadSingle();
    case vaDate:
      return ReadDate();
    case vaCurrency:
      return ReadCurrency().ToDouble();
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
      return static_cast<double>(ReadInt64());
    default:
      InvalidValue();
  }
}

float TReader::ReadSingle() {
  if (ReadValue() != vaSingle) InvalidValue();
  Byte b[4];
  ReadBuffer(b, 4);
  return std::bit_cast<float>(static_cast<uint32_t>(GetLE(b, 4)));
}

Currency TReader::ReadCurrency() {
  if (ReadValue() != vaCurrency) InvalidValue();
  Byte b[8];
  ReadBuffer(b, 8);
  return Currency::FromScaled(static_cast<int64_t>(GetLE(b, 8)));
}

TDateTime TReader::ReadDate() {
  if (ReadValue() != vaDate) InvalidValue();
  Byte b[8];
  ReadBuffer(b, 8);
  return std::bit_cast<double>(GetLE(b, 8));
}

namespace {
// A length from the stream must fit in what is left of it, so a corrupt
// length cannot ask for gigabytes.
Int64 CheckedLength(TStream& stream, uint64_t raw, int unit) {
  // The length is read as signed 32-bit, so raw values of 2^31 or more are negative and rejected.
  // The unit turns a count into bytes: 10 wide characters need 20 bytes, so 15 bytes left raises.
  auto length = static_cast<int32_t>(raw);
  if (length < 0 || static_cast<Int64>(length) * unit > stream.Size() - stream.Position())
    throw EReadError(SInvalidImage);
  return length;
}
}  // namespace

std::string TReader::ReadString() {
  Byte b[4];
  switch (ReadValue()) {
    case vaString:
    // An identifier is accepted wherever a string is expected.
    case vaIdent: {
      return ReadStr();
    }
    case vaLString:
    case vaUTF8String: {
      ReadBuffer(b, 4);
      Int64 n = CheckedLength(Stream_, GetLE(b, 4), 1);
      std::string s(static_cast<size_t>(n), '\0');
      ReadBuffer(s.data(), n);
      return s;
    }
    case vaWString: {
      // Steps back over the tag so ReadWideString sees vaWString and takes its wide branch.
      Stream_.Seek(Int64{-1}, soCurrent);
      return Utf16ToUtf8(ReadWideString());
    }
    default:
      InvalidValue();
  }
}

std::u16string TReader::ReadWideString() {
  // Every non-wide kind is read as a narrow string and converted from UTF-8.
  if (NextValue() != vaWString) return Utf8ToUtf16(ReadString());
  ReadValue();
  Byte b[4];
  ReadBuffer(b, 4);
  Int64 n = CheckedLength(Stream_, GetLE(b, 4), 2);
  std::u16string s(static_cast<size_t>(n), u'\0');
  for (auto& c : s) {
    Byte w[2];
    ReadBuffer(w, 2);
    c = static_cast<char16_t>(w[0] | (w[1] << 8));
  }
  return s;
}

std::string TReader::ReadIdent() {
  switch (ReadValue()) {
    case vaIdent:
      return ReadStr();
    case vaFalse:
      return "False";
    case vaTrue:
      return "True";
    case vaNil:
      return "nil";
    case vaNull:
      return "Null";
    default:
      InvalidValue();
  }
}

std::string TReader::ReadBinary() {
  if (ReadValue() != vaBinary) InvalidValue();
  Byte b[4];
  ReadBuffer(b, 4);
  Int64 n = CheckedLength(Stream_, GetLE(b, 4), 1);
  std::string s(static_cast<size_t>(n), '\0');
  ReadBuffer(s.data(), n);
  return s;
}

// Peeks the tag and hands off to the matching reader, which consumes the tag itself.
Variant TReader::ReadVariant() {
  switch (NextValue()) {
    case vaNil:
      ReadValue();
      return Unassigned();
    case vaNull:
      ReadValue();
      return Null();
    case vaInt8:
    case vaInt16:
    case vaInt32: {
      return Variant(static_cast<int>(ReadInt64()));
    }
    case vaInt64:
      return Variant(static_cast<long long>(ReadInt64()));
    case vaExtended:
      return Variant(ReadFloat());
    case vaSingle:
      return Variant(ReadSingle());
    case vaCurrency:
      return Variant(ReadCurrency());
    case vaDate:
      return VarFromDateTime(ReadDate());
    case vaFalse:
    case vaTrue:
      return Variant(ReadBoolean());
    case vaWString:
      return Variant(ReadWideString());
    case vaString:
    case vaLString:
    case vaUTF8String:
      return Variant(ReadString());
    default:
      InvalidValue();
  }
}

// Consumes one value of any kind without using it. Lists recurse. A set reads names until the
// empty one. A collection reads items, each with an optional order index and name/value pairs
// ended by vaNull. Depth_ counts the recursion.
void TReader::SkipValue() {
  if (++Depth_ > kMaxNesting) throw EReadError(SInvalidImage);
  switch (NextValue()) {
    case vaList:
      ReadValue();
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      break;
    case vaSet:
      ReadValue();
      while (!ReadStr().empty()) {
      }
      break;
    case vaBinary:
      ReadBinary();
      break;
    case vaCollection:
      ReadValue();
      while (!EndOfList()) {
        TValueType v = NextValue();
        if (v == vaInt8 || v == vaInt16 || v == vaInt32) ReadInteger();
        ReadListBegin();
        while (!EndOfList()) {
          ReadStr();
          SkipValue();
        }
        ReadListEnd();
      }
      ReadListEnd();
      break;
    default:
      ReadVariant();  // every scalar tag
      break;
  }
  --Depth_;
}

void TReader::DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc, bool) {
  // DefineProperties calls this once for each defined property, and only the first one whose name
  // matches PropName_ case-insensitively reads its value.
  if (PropHandled_ || !ReadData || !SameText(Name, PropName_)) return;
  PropHandled_ = true;
  ReadData(*this);
}

void TReader::DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc, bool) {
  if (PropHandled_ || !ReadData || !SameText(Name, PropName_)) return;
  PropHandled_ = true;
  std::string bytes = ReadBinary();
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
  // Rewinds so the proc reads the copied bytes from the start.
  stream.SetPosition(0);
  ReadData(stream);
}

void TReader::ReadCollection(TCollection* Collection) {
  // Mended: the update ends after the reading, not in a clean-up step, so a
  // change handler that raises reaches the caller.
  InUpdate(*Collection, [&] {
    // The caller has already consumed vaCollection. The items are replaced: one new item per list
    // entry, and any order index is skipped.
    Collection->Clear();
    while (!EndOfList()) {
      TValueType v = NextValue();
      if (v == vaInt8 || v == vaInt16 || v == vaInt32) ReadInteger();  // order index: not used
      TCollectionItem* item = Collection->Add();
      ReadListBegin();
      while (!EndOfList()) ReadProperty(item);
      ReadListEnd();
    }
    ReadListEnd();
  });
}

void TReader::ReadStringsValue(TObject* Strings) {
  auto* list = static_cast<TStrings*>(Strings);
  // The list tag is checked before the bracket, so a wrong tag raises before the existing strings
  // are cleared.
  ReadListBegin();
  InUpdate(*list, [&] {
    list->Clear();
    while (!EndOfList()) list->Add(ReadString());
    ReadListEnd();
  });
}

// Makes DefineProperties look for one name: DefineProperty reads only when its name matches
// PropName_. Returns whether one did, then clears the search state. An object that is not a
// TPersistent has no defined properties.
bool TReader::ReadDefinedProperty(TObject* Instance, std::string_view Name) {
  auto* persistent = dynamic_cast<TPersistent*>(Instance);
  if (!persistent) return false;
  PropName_ = std::string(Name);
  PropHandled_ = false;
  persistent->DefineProperties(this);
  bool handled = PropHandled_;
  PropName_.clear();
  PropHandled_ = false;
  return handled;
}

void TReader::ReadProperty(TObject* Instance) {
  // Remembers where this property starts, so Where can give its line in an error message.
  ItemStart_ = Stream_.Position();
  std::string path = ReadStr();
  try {
    TObject* target = Instance;
    std::string_view rest = path;
    // Walks a dotted path such as "Font.Size". Each part before the last must be a class-typed
    // property holding a non-component object. The last part is either the Strings
    // pseudo-property, a published property, or a defined property.
    while (true) {
      size_t dot = rest.find('.');
      std::string_view part = rest.substr(0, dot);
      if (dot == std::string_view::npos) {
        if (IsStrings(target) && SameText(part, "Strings")) {
          ReadStringsValue(target);
          return;
        }
        if (const TPropInfo* p = GetPropInfo(target, part)) {
          ReadPropValue(target, *p);
          return;
        }
        if (ReadDefinedProperty(target, part)) return;
        throw EPropertyError(SUnknownProperty, {part});
      }
      const TPropInfo* p = GetPropInfo(target, part);
      // A defined value may carry a dotted name of its own ("Glyph.Data").
      if (!p && ReadDefinedProperty(target, rest)) return;
      TObject* sub = p && p->Kind() == TTypeKind::tkClass ? p->GetObj(target) : nullptr;
      // Component-valued properties are not stepped into; their values are references, read
      // through fixups.
      if (!sub || dynamic_cast<TComponent*>(sub)) throw EPropertyError(SUnknownProperty, {part});
      target = sub;
      rest.remove_prefix(dot + 1);
    }
  } catch (Exception& e) {
    // A message that already starts with "Error reading " came from a nested read, such as a
    // collection item, and is not wrapped a second time.
    if (e.Message.rfind("Error reading ", 0) != 0) {
      std::string owner;
      if (auto* c = dynamic_cast<TComponent*>(Instance))
        owner = c->Name().empty() ? c->ClassName() : c->Name();
      else if (auto* persistent = dynamic_cast<TPersistent*>(Instance))
        owner = persistent->GetNamePath();
      else
        owner = Instance->ClassName();
      e.Message = Format(SReadingProperty, {owner, path, e.Message});
    }
    throw;
  }
}

void TReader::ReadPropValue(TObject* Instance, const TPropInfo& Prop) {
  const TTypeInfo* t = Prop.PropType;
  // Peeks the tag so each property kind can accept more than one encoding.
  TValueType next = NextValue();
  auto isInt = [](TValueType v) { return v == vaInt8 || v == vaInt16 || v == vaInt32 || v == vaInt64; };
  auto isText = [](TValueType v) {
    return v == vaString || v == vaLString || v == vaUTF8String || v == vaWString;
  };
  switch (t->Kind) {
    case TTypeKind::tkInteger: {
      if (next == vaIdent) {
        int64_t v = 0;
        if (!IdentToInt(ReadIdent(), v, t->Idents)) InvalidValue();
        return SetOrdProp(Instance, Prop, v);
      }
      return SetOrdProp(Instance, Prop, ReadInt64());
    }
    case TTypeKind::tkInt64:
      return SetOrdProp(Instance, Prop, ReadInt64());
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
      if (isText(next)) return SetStrProp(Instance, Prop, ReadString());
      return SetOrdProp(Instance, Prop, ReadInt64());
    case TTypeKind::tkEnumeration: {
      if (isInt(next)) return SetOrdProp(Instance, Prop, ReadInt64());
      int64_t v = GetEnumValue(t, ReadIdent());
      if (v < 0) InvalidValue();
      return SetOrdProp(Instance, Prop, v);
    }
    case TTypeKind::tkSet: {
      if (ReadValue() != vaSet) InvalidValue();
      uint64_t bits = 0;
      // Names are looked up case-insensitively among the element names. An unknown name, or an
      // index of 64 or more, raises; a repeated name sets the same bit again.
      for (std::string name = ReadStr(); !name.empty(); name = ReadStr()) {
        int64_t v = -1;
        for (size_t i = 0; t->CompType && i < t->CompType->EnumNames.size(); ++i)
          if (SameText(t->CompType->EnumNames[i], name)) v = static_cast<int64_t>(i);
        if (v < 0 || v >= 64) InvalidValue();
        bits |= uint64_t{1} << v;
      }
      return SetOrdProp(Instance, Prop, static_cast<int64_t>(bits));
    }
    case TTypeKind::tkFloat:
      // Stays exact when stored as vaCurrency; any other numeric value goes through double.
      if (t->FloatType == TFloatType::ftCurr && !IsDateType(t))
        return SetCurrencyProp(Instance, Prop,
                               next == vaCurrency ? ReadCurrency() : Currency::FromDouble(ReadFloat()));
      return SetFloatProp(Instance, Prop, ReadFloat());
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
      if (!isText(next)) InvalidValue();
      return SetStrProp(Instance, Prop, ReadString());
    case TTypeKind::tkWString:
      if (!isText(next)) InvalidValue();
      return SetWideStrProp(Instance, Prop, ReadWideString());
    case TTypeKind::tkVariant:
      return SetVariantProp(Instance, Prop, ReadVariant());
    case TTypeKind::tkClass: {
      if (next == vaCollection) {
        auto* collection = dynamic_cast<TCollection*>(Prop.GetObj(Instance));
        if (!collection) InvalidValue();
        ReadValue();
        return ReadCollection(collection);
      }
      if (next == vaNil) {
        ReadValue();
        return SetObjectProp(Instance, Prop, nullptr);
      }
      if (next != vaIdent) InvalidValue();
      std::string name = ReadIdent();
      if (!Prop.SetObj) throw EPropertyError(SReadOnlyProperty);
      // The reference is recorded with the component being read, the root and the stream position,
      // because the target may appear later in the stream.
      Fixups_.push_back({Reading_, Instance, &Prop, Root, name, ItemStart_});
      return;
    }
    case TTypeKind::tkMethod: {
      std::string name = ReadIdent();
      if (SameText(name, "nil")) return SetMethodProp(Instance, Prop, TMethod{});
      // The handler must be a published method of LookupRoot's class with the same signature, and
      // it is bound to LookupRoot.
      const THandlerInfo* h = LookupRoot ? FindHandler(LookupRoot->ClassType(), name) : nullptr;
      if (!h) throw EMethodNotFound(SMethodNotFound, {name});
      if (*h->Signature != *t->MethodSignature) InvalidValue();
      return SetMethodProp(Instance, Prop, h->Bind(LookupRoot));
    }
    default:
      InvalidValue();
  }
}

// Reads properties until vaNull, then children until vaNull. Each child gets this component as
// parent and its child owner as owner, or the root when there is none. The outer Reading_, Parent
// and Owner come back afterwards.
void TReader::ReadData(TComponent* Instance) {
  TComponent* savedReading = Reading_;
  Reading_ = Instance;
  while (!EndOfList()) ReadProperty(Instance);
  ReadListEnd();
  TComponent* savedParent = Parent;
  TComponent* savedOwner = Owner;
  Parent = Instance;
  Owner = Instance->GetChildOwner();
  if (!Owner) Owner = Root;
  while (!EndOfList()) ReadComponent(nullptr);
  ReadListEnd();
  Parent = savedParent;
  Owner = savedOwner;
  Reading_ = savedReading;
}

TComponent* TReader::ReadComponent(TComponent* Component) {
  // Depth_ rises on entry and falls only after a successful read; ReadRootComponent sets it back
  // to zero at the start.
  if (++Depth_ > kMaxNesting) throw EReadError("Components nested too deeply");
  ItemStart_ = Stream_.Position();
  Integer flags = 0, childPos = 0;
  ReadPrefix(flags, childPos);
  std::string className = ReadStr();
  std::string name = ReadStr();
  TComponent* result = Component;
  if (!result) {
    // An inherited entry reuses the root's component of that name instead of creating one. A
    // caller-supplied Component is used as it is.
    if (flags & ffInherited) {
      result = Root ? Root->FindComponent(name) : nullptr;
      if (!result) throw EReadError("Ancestor for '%s' not found", {name});
    } else {
      TClass cls = FindClass(className);
      if (!cls->InheritsFrom(TComponent::StaticClass())) throw EClassNotFound(SClassNotFound, {className});
      result = CreateComponent(cls, Owner);
      // Kept in Created_ so that a failed read can free what it created.
      Created_.push_back(result);
      result->SetState(csLoading, true);
      result->SetName(name);
      if (result->HasParent()) result->SetParentComponent(Parent);
    }
  }
  // Sets csLoading and csReading for the read; afterwards only csReading is cleared, so csLoading
  // stays set.
  result->SetState(csLoading, true);
  result->SetState(csReading, true);
  if (flags & ffInline) result->SetInline(true);
  AddLoaded(result);
  result->ReadState(*this);
  result->SetState(csReading, false);
  // The child order is applied after the child is read, and only when the prefix carried a
  // position.
  if ((flags & ffChildPos) && Parent) Parent->SetChildOrder(result, childPos);
  --Depth_;
  return result;
}

// SourceLines are (offset, line) pairs in ascending offset order. The result uses the line of the
// last pair at or before Position, or the first pair's line when Position comes earlier. For
// example, pairs (0,1), (40,3), (90,7) and position 55 give "name(3): ".
std::string TReader::Where(Int64 Position) const {
  std::string where = SourceName;
  if (!SourceLines.empty()) {
    Integer line = SourceLines.front().second;
    for (const auto& [offset, l] : SourceLines) {
      if (offset > Position) break;
      line = l;
    }
    where += "(" + IntToStr(line) + ")";
  }
  // With no source name and no lines, the prefix is empty.
  return where.empty() ? where : where + ": ";
}

// Mended: whether a component is listed already is looked up in a set; a
// search of the list for each one made reading a form of many quadratic.
void TReader::AddLoaded(TComponent* Component) {
  if (LoadedSet_.insert(Component).second) Loaded_.push_back(Component);
}

void TReader::ClearLoaded() {
  Loaded_.clear();
  LoadedSet_.clear();
}

TComponent* TReader::ReadRootComponent(TComponent* ARoot) {
  // Resets all per-read state, because one reader may read several roots.
  bool createdRoot = false;
  ClearLoaded();
  Created_.clear();
  Fixups_.clear();
  Depth_ = 0;
  ItemStart_ = Stream_.Position();
  try {
    ReadSignature();
    ItemStart_ = Stream_.Position();
    Integer flags = 0, childPos = 0;
    ReadPrefix(flags, childPos);
    std::string className = ReadStr();
    std::string name = ReadStr();
    if (!ARoot) {
      TClass cls = FindClass(className);
      if (!cls->InheritsFrom(TComponent::StaticClass())) throw EClassNotFound(SClassNotFound, {className});
      ARoot = CreateComponent(cls, nullptr);
      createdRoot = true;
    }
    Root = ARoot;
    LookupRoot = ARoot;
    Owner = ARoot;
    Parent = ARoot;
    ARoot->SetState(csLoading, true);
    ARoot->SetState(csReading, true);
    if (flags & ffInline) ARoot->SetInline(true);
    // A name is applied only when the stream has one and the entry is not inherited, and it is
    // made unique among the global components.
    if (!name.empty() && !(flags & ffInherited)) ARoot->SetName(UniqueRootName(ARoot, name));
    AddLoaded(ARoot);
    ARoot->ReadState(*this);
    ARoot->SetState(csReading, false);

    // References are set only after the whole tree is read, so they can point to components that
    // came later. ItemStart_ is moved to each reference's position so an error names the right
    // place.
    for (const TPropFixup& f : Fixups_) {
      ItemStart_ = f.Position;
      TComponent* target = FindNestedComponent(ARoot, f.Name);
      if (target)
        SetObjectProp(f.Instance, *f.Prop, target);
      else
        PendingFixups().push_back(f);
    }
    Fixups_.clear();
    // The list is taken out and the reader's copy cleared before any Loaded handler runs.
    std::vector<TComponent*> loaded = std::move(Loaded_);
    ClearLoaded();
    // When the caller supplies GlobalLoaded, components are appended there if not already listed
    // and Loaded is not called here.
    if (GlobalLoaded) {
      const std::unordered_set<TComponent*> listed(GlobalLoaded->begin(), GlobalLoaded->end());
      for (TComponent* c : loaded)
        if (!listed.contains(c)) GlobalLoaded->push_back(c);
    } else {
      for (TComponent* c : loaded) c->Loaded();
    }
    Created_.clear();
    return ARoot;
  } catch (Exception& e) {
    // Prefixes the message with the source position. A root created by this call is freed.
    // Otherwise the components this read created are freed, newest first, and the caller's root
    // loses its reading and loading flags.
    e.Message = Where(ItemStart_) + e.Message;
    Fixups_.clear();
    ClearLoaded();
    if (createdRoot) {
      ARoot->Free();
    } else {
      for (auto it = Created_.rbegin(); it != Created_.rend(); ++it) (*it)->Free();
      if (ARoot) {
        ARoot->SetState(csReading, false);
        ARoot->SetState(csLoading, false);
      }
    }
    Created_.clear();
    throw;
  } catch (...) {
    // Exceptions of other types get the same clean-up, without a message change or flag reset.
    Fixups_.clear();
    ClearLoaded();
    if (createdRoot)
      ARoot->Free();
    else
      for (auto it = Created_.rbegin(); it != Created_.rend(); ++it) (*it)->Free();
    Created_.clear();
    throw;
  }
}

// ---------------------------------------------------------------------------

std::string BinToHexText(std::string_view Bytes) {
  static const char digits[] = "0123456789ABCDEF";
  // Two uppercase hex digits per byte, with a newline after every 32 bytes and after the last
  // byte. For example, bytes 0A FF give "0AFF\n"; empty input gives empty text.
  std::string text;
  for (size_t i = 0; i < Bytes.size(); ++i) {
    auto b = static_cast<unsigned char>(Bytes[i]);
    text += digits[b >> 4];
    text += digits[b & 15];
    if (i % 32 == 31 || i + 1 == Bytes.size()) text += '\n';
  }
  return text;
}

std::string HexTextToBin(std::string_view Text) {
  std::string bytes;
  // Holds the first digit of a pair, or -1 when no digit is waiting. Digits may be in either case,
  // and any byte up to a space (newlines included) is skipped. An odd number of digits, or any
  // other character, raises EConvertError.
  int pending = -1;
  for (char c : Text) {
    int v;
    if (c >= '0' && c <= '9')
      v = c - '0';
    else if (c >= 'A' && c <= 'F')
      v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      v = c - 'a' + 10;
    else if (static_cast<unsigned char>(c) <= ' ')
      continue;
    else
      throw EConvertError("Invalid binary value");
    if (pending < 0) {
      pending = v;
    } else {
      bytes += static_cast<char>(pending * 16 + v);
      pending = -1;
    }
  }
  if (pending >= 0) throw EConvertError("Invalid binary value");
  return bytes;
}
