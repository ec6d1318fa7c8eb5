/*
 * Gathers helpers shared by the report engine: finding a component by a dotted path and building
 * that path back, splitting and converting texts, hex dumps, numbers and page lists, and showing
 * or collecting errors. It also rounds to device units, cuts and draws images, scans bracketed
 * text while skipping quoted parts, escapes high characters of form-stream strings, and names
 * temporary and program files. The functions keep no state of their own; those that reach windows
 * use the global Screen and Application objects.
 */
#include "report/frxUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Metafile.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiBlit.h"
#include "report/frxRes.h"

// ---------------------------------------------------------------------------
// Component paths.

namespace {

// Forms are searched before data modules, with names compared regardless of letter case. The first
// match wins, and without a Screen there is none.
TComponent* FindRoot(std::string_view Name) {
  if (!Screen) return nullptr;
  for (Integer i = 0; i < Screen->FormCount(); ++i)
    if (SameText(Screen->Forms(i)->Name(), Name)) return Screen->Forms(i);
  for (Integer i = 0; i < Screen->DataModuleCount(); ++i)
    if (SameText(Screen->DataModules(i)->Name(), Name)) return Screen->DataModules(i);
  return nullptr;
}

// The report class is known here by name only: it stands above this module.
bool IsReport(TComponent* Component) {
  for (TClass c = Component->ClassType(); c; c = c->Parent)
    if (SameText(c->Name, "TfrxReport")) return true;
  return false;
}

TComponent* Require(TComponent* Component) {
  if (!Component) throw EComponentError("Component not found");
  return Component;
}

// A path without a dot is searched in Owner, and, when Owner is a report, also in the report's
// owner. "Root.Name" searches the form or data module named Root. "Root.Middle.Name" goes through
// one more component, and any further dots stay part of the last name. An unknown root gives null,
// while a null Owner or an unknown Middle raises.
TComponent* LookUp(TComponent* Owner, const std::string& Path) {
  size_t dot = Path.find('.');
  if (dot == std::string::npos) {
    TComponent* found = Require(Owner)->FindComponent(Path);
    if (!found && IsReport(Owner) && Owner->Owner()) found = Owner->Owner()->FindComponent(Path);
    return found;
  }
  TComponent* root = FindRoot(std::string_view(Path).substr(0, dot));
  if (!root) return nullptr;
  std::string rest = Path.substr(dot + 1);
  size_t second = rest.find('.');
  if (second == std::string::npos) return root->FindComponent(rest);
  TComponent* middle = Require(root->FindComponent(std::string_view(rest).substr(0, second)));
  return middle->FindComponent(std::string_view(rest).substr(second + 1));
}

}  // namespace

// Every Exception raised during the lookup, including Require's, becomes EClassNotFound "Missing "
// plus the path. A lookup that simply finds nothing returns null.
TComponent* FindComponentByPath(TComponent* Owner, const std::string& Path) {
  try {
    return LookUp(Owner, Path);
  } catch (const Exception&) {
    throw EClassNotFound("Missing " + Path);
  }
}

std::string ComponentPath(TComponent* Report, TComponent* Component) {
  // The reverse of the lookup for its first two shapes. It gives the bare name for an unowned
  // component or one owned by Report or by Report's owner, "Owner.Name" for one owned by a form or
  // data module, and "" in every other case.
  if (!Component) return "";
  TComponent* owner = Component->Owner();
  if (!owner || owner == Report || (Report && owner == Report->Owner())) return Component->Name();
  if (owner->InheritsFrom(TCustomForm::StaticClass()) || owner->InheritsFrom(TDataModule::StaticClass()))
    return owner->Name() + "." + Component->Name();
  return "";
}

// ---------------------------------------------------------------------------
// Texts and numbers.

void SplitText(std::string_view Text, TStrings* List, char Separator) {
  // "a,,b" gives "a", "" and "b". A trailing separator adds no empty item ("a," gives one item),
  // and an empty text gives an empty list.
  List->Clear();
  size_t start = 0;
  while (start < Text.size()) {
    size_t at = Text.find(Separator, start);
    if (at == std::string_view::npos) at = Text.size();
    List->Add(std::string(Text.substr(start, at - start)));
    start = at + 1;
  }
}

std::string StreamToHex(TCustomMemoryStream& Stream) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Reads the whole memory block from its start, whatever the stream's position: bytes 0A FF give
  // "0AFF".
  const auto* bytes = static_cast<const unsigned char*>(Stream.Memory());
  std::string result;
  result.reserve(static_cast<size_t>(Stream.Size()) * 2);
  for (Int64 i = 0; i < Stream.Size(); ++i) {
    result += kDigits[bytes[i] >> 4];
    result += kDigits[bytes[i] & 15];
  }
  return result;
}

void HexToStream(std::string_view Text, TStream& Stream) {
  auto digit = [&](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw EConvertError("'%s' is not a valid hexadecimal text", {std::string(Text.substr(0, 64))});
  };
  // An odd length ignores the last digit. A character that is not a hex digit raises, with a
  // message quoting at most 64 characters of the text.
  std::string bytes(Text.size() / 2, '\0');
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(digit(Text[2 * i]) * 16 + digit(Text[2 * i + 1]));
  // The bytes are written from position 0, over whatever the stream held there.
  Stream.SetPosition(0);
  Stream.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
}

Extended ParseReportFloat(std::string_view Text) {
  // Spaces are dropped and both ',' and '.' become the current decimal separator, so "1 234,5" and
  // "1234.5" read alike.
  char separator = DefaultFormatSettings().DecimalSeparator;
  std::string s;
  for (char c : Text) {
    if (c == ' ') continue;
    s += (c == ',' || c == '.') ? separator : c;
  }
  return StrToFloat(s);
}

std::string FormatReportFloat(Extended Value) {
  // 2.5 gives "2.50", while 3.0 takes FloatToStr's form, "3".
  if (Frac(Value) != 0) return Format("%2.2f", {Value});
  return FloatToStr(Value);
}

void ParsePageNumbers(std::string_view Text, std::vector<Integer>& List, Integer LastPage) {
  List.clear();
  std::string s;
  for (char c : Text)
    if (c != ' ') s += c;
  if (s.empty()) return;
  // A trailing '-' runs to LastPage, and the appended ',' closes the last piece so the loop treats
  // it like the others. With LastPage 10, "1,3-5,8-" becomes "1,3-5,8-10," and gives 1, 3, 4, 5,
  // 8, 9, 10.
  if (s.back() == '-') s += IntToStr(LastPage);
  s += ',';
  auto add = [&](Int64 from, Int64 to) {
    // Each range is clamped to 1..LastPage: "0-2" gives 1 and 2, and "12" gives nothing when
    // LastPage is 10. A reversed range such as "5-3" gives nothing, and repeats such as "2,2" are
    // kept.
    for (Int64 n = std::max<Int64>(from, 1); n <= std::min<Int64>(to, LastPage); ++n)
      List.push_back(static_cast<Integer>(n));
  };
  std::string piece;
  Int64 first = 0;
  bool range = false;
  for (char c : s) {
    if (c == '-') {
      first = StrToInt(piece);
      range = true;
      piece.clear();
    } else if (c == ',') {
      Int64 number = StrToInt(piece);
      add(range ? first : number, number);
      range = false;
      piece.clear();
    } else {
      piece += c;
    }
  }
}

// ---------------------------------------------------------------------------
// Errors.

void ErrorBox(const std::string& Text) {
  Application->MessageBox(Text, frxResources()->Lookup("mbError"), win::MB_ICONERROR);
}

void ShowErrorText(TfrxSilentMode Mode, const std::string& Text) {
  // Only simReThrow leaves by an exception; simSilent drops the text.
  switch (Mode) {
    case simMessageBoxes:
      ErrorBox(Text);
      break;
    case simSilent:
      break;
    case simReThrow:
      throw Exception(Text);
  }
}

bool RunListingError(const std::function<void()>& Step, TStrings* Errors) {
  // Turns an Exception of Step into one line of Errors, so a caller can run many steps and list
  // every failure. Exceptions of other types still propagate.
  try {
    Step();
    return true;
  } catch (const Exception& e) {
    Errors->Add(e.Message);
    return false;
  }
}

Integer RoundToDevice(double Value) {
  // Mended: a result beyond the 32-bit range (a huge zoom of a long report)
  // stops at its end instead of wrapping.
  if (std::isnan(Value)) return 0;
  // nearbyint in the default rounding mode takes halves to the even neighbour.
  const double rounded = std::nearbyint(Value);
  // Results at or past Integer's limits take the limit itself. With the rounding above, 2.5 gives
  // 2, 3.5 gives 4 and NaN gives 0.
  if (rounded <= static_cast<double>(std::numeric_limits<Integer>::min())) return std::numeric_limits<Integer>::min();
  if (rounded >= static_cast<double>(std::numeric_limits<Integer>::max())) return std::numeric_limits<Integer>::max();
  return static_cast<Integer>(rounded);
}

// ---------------------------------------------------------------------------
// Images.

void SplitImageStrip(TBitmap* Strip, Integer W, Integer H, TCustomImageList* List, TCustomImageList* Disabled) {
  // Tiles of W x H are cut left to right, row by row, and edge tiles are copied at full size. With
  // Disabled, the tiles alternate between the lists, carrying on across rows: for one 64-pixel row
  // of 16-pixel tiles, tiles 0 and 2 go to List and tiles 1 and 3 go to Disabled.
  if (W <= 0 || H <= 0) return;
  bool second = false;
  for (Integer y = 0; y < Strip->Height(); y += H) {
    for (Integer x = 0; x < Strip->Width(); x += W) {
      TBitmap tile;
      tile.SetPixelFormat(pf32bit);
      tile.SetSize(W, H);
      tile.Canvas()->CopyRect(Rect(0, 0, W, H), Strip->Canvas(), Bounds(x, y, W, H));
      if (Disabled && second) {
        for (Integer row = 0; row < H; ++row) {
          uint32_t* pixels = tile.ScanLine(row);
          for (Integer col = 0; col < W; ++col)
            if ((pixels[col] & 0xFFFFFF) == 0xFFFFFF) pixels[col] = 0xE0E0E0;
        }
        Disabled->AddMasked(&tile, tile.TransparentColor());
      } else {
        List->AddMasked(&tile, tile.TransparentColor());
      }
      if (Disabled) second = !second;
    }
  }
}

void DrawTransparent(TCanvas* Canvas, Integer X, Integer Y, TBitmap* Bitmap) {
  if (Bitmap->Empty()) return;
  TImageList list(Bitmap->Width(), Bitmap->Height());
  list.AddMasked(Bitmap, Bitmap->TransparentColor());
  list.Draw(Canvas, X, Y, 0);
}

void StretchDeviceBitmap(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap, bool ColorOnColor) {
  if (Bitmap->Empty()) return;
  Canvas->RequiredState();
  win::HDC dc = Canvas->Handle();
  // COLORONCOLOR drops the pixels a shrink removes instead of blending them. The canvas's previous
  // mode is restored when the function returns.
  int oldMode = ColorOnColor ? win::SetStretchBltMode(dc, win::COLORONCOLOR) : 0;
  ScopeExit restore([&] {
    if (ColorOnColor) win::SetStretchBltMode(dc, oldMode);
  });
  win::StretchBlt(dc, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), Bitmap->DC(), 0, 0, Bitmap->Width(),
                  Bitmap->Height(), win::SRCCOPY);
}

void DrawGraphic(TCanvas* Canvas, const TRect& Rect, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  // The canvas stretches metafiles itself. Any other graphic is first drawn into a 32-bit copy,
  // and a monochrome bitmap is stretched without COLORONCOLOR.
  if (Graphic->InheritsFrom(TMetafile::StaticClass())) {
    Canvas->StretchDraw(Rect, Graphic);
    return;
  }
  auto* bitmap = dynamic_cast<TBitmap*>(Graphic);
  bool monochrome = bitmap && bitmap->Monochrome();
  TBitmap copy;
  copy.SetPixelFormat(pf32bit);
  copy.SetSize(Graphic->Width(), Graphic->Height());
  copy.Canvas()->Draw(0, 0, Graphic);
  StretchDeviceBitmap(Canvas, Rect, &copy, !monochrome);
}

// ---------------------------------------------------------------------------
// The bracket scanner.

namespace {

template <typename View>
size_t NextPosition(View S, size_t I) {
  if constexpr (std::is_same_v<View, std::string_view>)
    return Utf8NextCharPos(S, I);
  else
    return I + 1;
}

// 0-based work on 1-based positions: I is P - 1.
template <typename View>
std::basic_string<typename View::value_type> Scan(View S, View Open, View Close, Integer P, Integer& End,
                                                  bool* Closed) {
  using Char = typename View::value_type;
  // Example: with S "[a[b]c] x", Open "[", Close "]" and P 1, the depth rises at positions 1 and 3
  // and falls at 5 and 7. The result is "a[b]c", with End 7 (the 1-based position of the closing
  // text's last character) and Closed true.
  End = 0;
  if (Closed) *Closed = false;
  if (P < 1 || static_cast<size_t>(P) > S.size() || Open.empty()) return {};
  size_t start = static_cast<size_t>(P - 1);
  size_t i = start;
  Integer depth = 0;
  bool outsideDouble = true;
  bool outsideSingle = true;
  for (;;) {
    View rest = S.substr(i);
    // Open and Close count only outside quotes. A quote of one kind inside the other kind's quotes
    // toggles nothing.
    if (outsideDouble && outsideSingle) {
      if (rest.substr(0, Open.size()) == Open)
        ++depth;
      else if (!Close.empty() && rest.substr(0, Close.size()) == Close)
        --depth;
    }
    if (S[i] == Char('"') && outsideSingle) outsideDouble = !outsideDouble;
    if (S[i] == Char('\'') && outsideDouble) outsideSingle = !outsideSingle;
    if (depth == 0) break;
    size_t next = NextPosition(S, i);
    if (next >= S.size()) {
      // No matching Close: everything up to the last character.
      size_t from = std::min(start + Open.size(), i);
      End = static_cast<Integer>(S.size());
      return std::basic_string<Char>(S.substr(from, i - from));
    }
    i = next;
  }
  // When Open is not at P, the result is empty and End stays 0.
  if (i == start) return {};
  if (Closed) *Closed = true;
  End = static_cast<Integer>(i + Close.size());
  size_t from = start + Open.size();
  // "[]" gives an empty text with End 2 and Closed true.
  if (i <= from) return {};
  return std::basic_string<Char>(S.substr(from, i - from));
}

}  // namespace

std::string ScanBrackets(std::string_view S, std::string_view Open, std::string_view Close, Integer P,
                         Integer& End, bool* Closed) {
  return Scan<std::string_view>(S, Open, Close, P, End, Closed);
}

std::u16string ScanBrackets(std::u16string_view S, std::u16string_view Open, std::u16string_view Close,
                            Integer P, Integer& End, bool* Closed) {
  return Scan<std::u16string_view>(S, Open, Close, P, End, Closed);
}

// ---------------------------------------------------------------------------
// High characters of form streams.

namespace {

template <typename String>
String Unescape(const String& S) {
  using Char = typename String::value_type;
  String result;
  for (size_t i = 0; i < S.size(); ++i) {
    // Character 1 followed by c becomes c + 128. A character 1 at the very end is kept as it is.
    if (S[i] == Char(1) && i + 1 < S.size()) {
      result += static_cast<Char>(static_cast<std::make_unsigned_t<Char>>(S[++i]) + 128);
    } else {
      result += S[i];
    }
  }
  return result;
}

template <typename String>
String Escape(const String& S) {
  using Char = typename String::value_type;
  String result;
  for (Char c : S) {
    auto code = static_cast<std::make_unsigned_t<Char>>(c);
    // Any code of 128 or more becomes character 1 followed by code - 128: the byte E9 becomes 01
    // 69. In UTF-16, every unit above 127 is escaped the same way.
    if (code >= 128) {
      result += Char(1);
      result += static_cast<Char>(code - 128);
    } else {
      result += c;
    }
  }
  return result;
}

template <typename String>
String Convert(const String& S, Integer Direction) {
  return Direction == 0 ? Unescape(S) : Escape(S);
}

}  // namespace

void UnescapeHighCharacters(TCollectionItem* Item, Integer Direction) {
  // Only properties with both a getter and a setter are rewritten, and variants only when they
  // hold a narrow or wide string. Every other property is left unchanged.
  for (const TPropInfo* prop : GetPropList(Item->ClassType())) {
    switch (prop->Kind()) {
      case TTypeKind::tkString:
      case TTypeKind::tkLString:
        if (prop->GetStr && prop->SetStr) prop->SetStr(Item, Convert(prop->GetStr(Item), Direction));
        break;
      case TTypeKind::tkWString:
        if (prop->GetWStr && prop->SetWStr) prop->SetWStr(Item, Convert(prop->GetWStr(Item), Direction));
        break;
      case TTypeKind::tkVariant:
        if (prop->GetVar && prop->SetVar) {
          Variant value = prop->GetVar(Item);
          if (VarType(value) == varString)
            prop->SetVar(Item, Variant(Convert(value.AsString(), Direction)));
          else if (VarType(value) == varOleStr)
            prop->SetVar(Item, Variant(Convert(value.AsWideString(), Direction)));
        }
        break;
      default:
        break;
    }
  }
}

// ---------------------------------------------------------------------------
// Files.

std::string TempFileName(const std::string& Folder) {
  return CreateUniqueTempFile("fr", Folder);
}

std::string ModuleFileName() {
  return Application->ExeName();
}

std::string ModuleFolder() {
  return ExtractFilePath(ModuleFileName());
}

bool EqualsTrue(const Variant& V) {
  try {
    // Any Exception raised by the comparison, such as for a value that cannot be compared with
    // true, gives false.
    return VarCmpEq(V, Variant(true));
  } catch (const Exception&) {
    return false;
  }
}
