/*
 * Provides three list classes. TList holds raw pointers and reports additions and removals of
 * non-null items through Notify. TStrings builds its search, name=value, text, delimited-text and
 * stream operations on a few overridable primitives: Get, Put, Insert, Delete, GetCount and the
 * object accessors. TStringList stores string and object pairs, with optional sorted order,
 * duplicate rules, case sensitivity and OnChanging/OnChange handlers that stay silent while an
 * update bracket is open. Both concrete lists keep a capacity_ figure beside their vector, grown
 * through GrownCapacity, and sort through SortIndexes.
 */
#include "platform/rtl/Classes.h"

#include <algorithm>
#include <memory>

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/UpdateBracket.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TList, TObject)
VXN_IMPLEMENT_CLASS(TStrings, TPersistent)
VXN_IMPLEMENT_CREATABLE_CLASS(TStringList, TStrings)

namespace {

// The capacity a full list grows to: by a quarter past 64 entries, by 16
// past 8, else by 4; at least the count it must hold.
Integer GrownCapacity(Integer Capacity, Integer Needed) {
  // For example, capacity 100 grows to 125, 20 to 36, 4 to 8, and 0 with one needed to 4.
  const Integer delta = Capacity > 64 ? Capacity / 4 : Capacity > 8 ? 16 : 4;
  return std::max(Capacity + delta, Needed);
}

}  // namespace

// Sorts a vector of item indexes stably; compare receives the stored index values, not their
// current positions, so callers can look items up in an unmoved copy.
void SortIndexes(std::vector<Integer>& order, const std::function<Integer(Integer, Integer)>& compare) {
  // Bottom-up merge sort: every step advances one of two bounded cursors, so
  // the number of comparisons is fixed by the size alone.
  const size_t n = order.size();
  if (n < 2) return;
  // Each pass writes every slot of buffer, because the runs together cover 0 to n.
  std::vector<Integer> buffer(n);
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      // The last run may be short or empty: with n=5, width 2 and lo=4, mid and hi are both 5, so
      // the single element is just copied across.
      const size_t mid = std::min(lo + width, n);
      const size_t hi = std::min(lo + 2 * width, n);
      size_t a = lo, b = mid, out = lo;
      while (a < mid && b < hi) {
        // Take the right element only when it is strictly smaller: stable.
        if (compare(order[b], order[a]) < 0)
          buffer[out++] = order[b++];
        else
          buffer[out++] = order[a++];
      }
      while (a < mid) buffer[out++] = order[a++];
      while (b < hi) buffer[out++] = order[b++];
    }
    // The merged pass becomes the source of the next pass; after the last swap, order holds the
    // result.
    order.swap(buffer);
  }
}

// ---------------------------------------------------------------------------
// TList

TList::~TList() { TList::Clear(); }

// Always throws, so callers can treat a failed check as the end of the method.
void TList::Error(const char* Msg, Integer Data) { throw EListError(Format(Msg, {Data})); }

// Only the capacity figure changes here, and the vector grows on its own. For example, capacity 8
// and NewCount 9 gives GrownCapacity(8, 9) = 12.
void TList::growFor(Integer NewCount) {
  // Mended: the capacity grows with the list, so it is never below Count.
  if (NewCount > capacity_) capacity_ = GrownCapacity(capacity_, NewCount);
}

// The index is taken before the push, so it is the new item's position. Null items are stored but
// never notified.
Integer TList::Add(Pointer Item) {
  const Integer index = Count();
  growFor(index + 1);
  items_.push_back(Item);
  if (Item) Notify(Item, lnAdded);
  return index;
}

void TList::Clear() {
  // Notify may look at the list, so the items leave one by one.
  while (!items_.empty()) {
    Pointer item = items_.back();
    items_.pop_back();
    if (item) Notify(item, lnDeleted);
  }
  // The capacity figure drops back to zero, so the next Add starts growing from 4.
  capacity_ = 0;
}

// The item leaves before Notify runs, so the handler sees the list without it.
void TList::Delete(Integer Index) {
  if (Index < 0 || Index >= Count()) Error(SListIndexError, Index);
  Pointer item = items_[Index];
  items_.erase(items_.begin() + Index);
  if (item) Notify(item, lnDeleted);
}

// Only the order changes, so no notification is sent.
void TList::Exchange(Integer Index1, Integer Index2) {
  if (Index1 < 0 || Index1 >= Count()) Error(SListIndexError, Index1);
  if (Index2 < 0 || Index2 >= Count()) Error(SListIndexError, Index2);
  std::swap(items_[Index1], items_[Index2]);
}

// Removes the first match and reports lnExtracted rather than lnDeleted. A stored null, once
// found, also returns nullptr, just like a miss.
Pointer TList::Extract(Pointer Item) {
  const Integer index = IndexOf(Item);
  if (index < 0) return nullptr;
  items_.erase(items_.begin() + index);
  if (Item) Notify(Item, lnExtracted);
  return Item;
}

// Goes through Items, so an empty list raises SListIndexError for index 0.
Pointer TList::First() const { return Items(0); }
// On an empty list this asks for index -1 and raises.
Pointer TList::Last() const { return Items(Count() - 1); }

// Linear search for the first equal pointer; -1 when absent.
Integer TList::IndexOf(Pointer Item) const {
  auto it = std::find(items_.begin(), items_.end(), Item);
  return it == items_.end() ? -1 : static_cast<Integer>(it - items_.begin());
}

// Index may equal Count, which appends.
void TList::Insert(Integer Index, Pointer Item) {
  if (Index < 0 || Index > Count()) Error(SListIndexError, Index);
  growFor(Count() + 1);
  items_.insert(items_.begin() + Index, Item);
  if (Item) Notify(Item, lnAdded);
}

// Equal indexes return before any range check. The item is erased, then inserted into the
// shortened list, so it ends at NewIndex: [A,B,C] with Move(0,2) gives [B,C,A]. No notification is
// sent.
void TList::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  if (CurIndex < 0 || CurIndex >= Count()) Error(SListIndexError, CurIndex);
  if (NewIndex < 0 || NewIndex >= Count()) Error(SListIndexError, NewIndex);
  Pointer item = items_[CurIndex];
  items_.erase(items_.begin() + CurIndex);
  items_.insert(items_.begin() + NewIndex, item);
}

// Returns the position the item had, or -1 if it was absent.
Integer TList::Remove(Pointer Item) {
  const Integer index = IndexOf(Item);
  if (index >= 0) Delete(index);
  return index;
}

// Nulls were never notified on entry, so dropping them sends nothing. capacity_ is kept as it is.
void TList::Pack() { std::erase(items_, nullptr); }

// Stable sort: items that compare equal keep their relative order.
void TList::Sort(const std::function<Integer(Pointer, Pointer)>& Compare) {
  if (items_.size() < 2) return;
  std::vector<Integer> order(items_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<Integer>(i);
  // The comparison reads this copy, so the writes below cannot disturb it.
  const std::vector<Pointer> items = items_;
  SortIndexes(order, [&](Integer a, Integer b) { return Compare(items[a], items[b]); });
  for (size_t i = 0; i < order.size(); ++i) items_[i] = items[order[i]];
}

// Without the self-check, Clear would empty the source before copying. Each copied item is
// notified again through Add.
void TList::Assign(const TList& Source) {
  if (&Source == this) return;
  Clear();
  for (Pointer p : Source.items_) Add(p);
}

// Shrinking deletes from the end with notifications; growing pads with nulls, which send nothing.
void TList::SetCount(Integer NewCount) {
  if (NewCount < 0) Error(SListCountError, NewCount);
  while (Count() > NewCount) Delete(Count() - 1);
  // Keeps the capacity figure at least as large as the new count.
  capacity_ = std::max(capacity_, NewCount);
  items_.resize(NewCount, nullptr);
}

// std::vector::reserve never shrinks storage, so only capacity_ follows a lower value.
void TList::SetCapacity(Integer NewCapacity) {
  if (NewCapacity < Count()) Error(SListCapacityError, NewCapacity);
  items_.reserve(NewCapacity);
  capacity_ = NewCapacity;
}

Pointer TList::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) Error(SListIndexError, Index);
  return items_[Index];
}

// Storing the same pointer returns early, so no delete and add pair is reported. The old item is
// reported before the new one.
void TList::SetItems(Integer Index, Pointer Item) {
  if (Index < 0 || Index >= Count()) Error(SListIndexError, Index);
  Pointer old = items_[Index];
  if (old == Item) return;
  items_[Index] = Item;
  if (old) Notify(old, lnDeleted);
  if (Item) Notify(Item, lnAdded);
}

// ---------------------------------------------------------------------------
// TStrings

void TStrings::Error(const char* Msg, Integer Data) { throw EStringListError(Format(Msg, {Data})); }

// Works on a copy from Get. An out-of-range Pos reports the line index, not the position.
char TStrings::GetChar(Integer Index, size_t Pos) const {
  const std::string s = Get(Index);
  if (Pos >= s.size()) Error(SListIndexError, Index);
  return s[Pos];
}

void TStrings::PutChar(Integer Index, size_t Pos, char C) {
  std::string s = Get(Index);
  if (Pos >= s.size()) Error(SListIndexError, Index);
  s[Pos] = C;
  Put(Index, s);
}

// The default replacement is a Delete followed by InsertObject at the same place, run as one
// update.
void TStrings::Put(Integer Index, const std::string& S) {
  // Keeps the object beside the replaced string.
  TObject* object = GetObject(Index);
  // Mended: the update ends after the change, not in a clean-up step, so a
  // change handler that raises reaches the caller.
  InUpdate(*this, [&] {
    Delete(Index);
    InsertObject(Index, S, object);
  });
}

// A list without object storage reports null and ignores stores, so the object variants act like
// the plain ones.
TObject* TStrings::GetObject(Integer) const { return nullptr; }
void TStrings::PutObject(Integer, TObject*) {}

// Appends by inserting at the current count.
Integer TStrings::Add(const std::string& S) {
  const Integer index = GetCount();
  Insert(index, S);
  return index;
}

// Stores the object at whatever index Add reports.
Integer TStrings::AddObject(const std::string& S, TObject* AObject) {
  const Integer index = Add(S);
  PutObject(index, AObject);
  return index;
}

void TStrings::InsertObject(Integer Index, const std::string& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TStrings::ChangeAll(const std::function<void()>& Change) { InUpdate(*this, Change); }

void TStrings::AddStrings(const TStrings& Strings) {
  ChangeAll([&] {
    // A list may add itself: take the count first.
    const Integer n = Strings.GetCount();
    for (Integer i = 0; i < n; ++i) AddObject(Strings.Get(i), Strings.GetObject(i));
  });
}

void TStrings::AddStrings(const std::vector<std::string>& Strings) {
  ChangeAll([&] {
    for (const std::string& s : Strings) Add(s);
  });
}

// A source that is not a TStrings goes to the base class.
void TStrings::Assign(TPersistent* Source) {
  if (auto* strings = dynamic_cast<TStrings*>(Source)) {
    Assign(*strings);
    return;
  }
  TPersistent::Assign(Source);
}

// The self-check stops Clear from emptying the source before it is copied.
void TStrings::Assign(const TStrings& Source) {
  if (&Source == this) return;
  ChangeAll([&] {
    Clear();
    AddStrings(Source);
    // Taken last, so an Assign that raises leaves them as they were.
    nameValueSeparator_ = Source.nameValueSeparator_;
    delimiter_ = Source.delimiter_;
    quoteChar_ = Source.quoteChar_;
  });
}

// Only the outermost level calls SetUpdateState. Begin, Begin, End, End calls it with true once
// and with false once.
void TStrings::BeginUpdate() {
  if (updateCount_ == 0) SetUpdateState(true);
  ++updateCount_;
}

// An EndUpdate with no open update is ignored.
void TStrings::EndUpdate() {
  if (updateCount_ <= 0) return;
  if (--updateCount_ == 0) SetUpdateState(false);
}

// Lowers the count without SetUpdateState(false), so closing the last level this way sends no
// end-of-update call.
void TStrings::CancelUpdate() {
  if (updateCount_ > 0) --updateCount_;
}

// Compares with operator!=, so case always counts here and objects are ignored, unlike IndexOf.
bool TStrings::Equals(const TStrings& Other) const {
  const Integer n = GetCount();
  if (n != Other.GetCount()) return false;
  for (Integer i = 0; i < n; ++i)
    if (Get(i) != Other.Get(i)) return false;
  return true;
}

// Built from Put and PutObject; each step goes through the overridable primitives.
void TStrings::Exchange(Integer Index1, Integer Index2) {
  InUpdate(*this, [&] {
    std::string s1 = Get(Index1);
    TObject* o1 = GetObject(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, s1);
    PutObject(Index2, o1);
  });
}

// Uses CompareStrings, which ignores case by default.
Integer TStrings::IndexOf(const std::string& S) const {
  const Integer n = GetCount();
  for (Integer i = 0; i < n; ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

// Only lines containing the separator can match, and only the text before its first occurrence
// counts: with '=', "Key=1" matches "key", while a bare "Key" never does.
Integer TStrings::IndexOfName(const std::string& Name) const {
  const Integer n = GetCount();
  for (Integer i = 0; i < n; ++i) {
    const std::string s = Get(i);
    const size_t p = s.find(nameValueSeparator_);
    if (p != std::string::npos && CompareStrings(std::string_view(s).substr(0, p), Name) == 0) return i;
  }
  return -1;
}

Integer TStrings::IndexOfObject(TObject* AObject) const {
  const Integer n = GetCount();
  for (Integer i = 0; i < n; ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

// The string and object are read before the Delete, and NewIndex is checked first, so a refused
// move loses nothing. Get checks CurIndex.
void TStrings::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  InUpdate(*this, [&] {
    std::string s = Get(CurIndex);
    TObject* object = GetObject(CurIndex);
    if (NewIndex < 0 || NewIndex >= GetCount()) Error(SListIndexError, NewIndex);
    Delete(CurIndex);
    InsertObject(NewIndex, s, object);
  });
}

// Reads from the current position to the end; a negative remainder counts as zero, and the buffer
// is cut to the bytes actually read.
void TStrings::LoadFromStream(TStream& Stream) {
  const Int64 size = Stream.Size() - Stream.Position();
  std::string data(static_cast<size_t>(std::max<Int64>(size, 0)), '\0');
  const Int64 got = data.empty() ? 0 : Stream.Read(data.data(), static_cast<Int64>(data.size()));
  data.resize(static_cast<size_t>(std::max<Int64>(got, 0)));
  std::string_view text(data);
  // Skips a UTF-8 byte order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  SetText(text);
}

// Writes Text(), so every line, the last one too, ends in CR LF.
void TStrings::SaveToStream(TStream& Stream) const {
  const std::string text = Text();
  Stream.WriteBuffer(text.data(), static_cast<Int64>(text.size()));
}

void TStrings::LoadFromFile(const std::string& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TStrings::SaveToFile(const std::string& FileName) const {
  TFileStream stream(FileName, fmCreate);
  SaveToStream(stream);
}

// Returns an empty name when the line has no separator.
std::string TStrings::Names(Integer Index) const {
  const std::string s = Get(Index);
  const size_t p = s.find(nameValueSeparator_);
  return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStrings::Values(const std::string& Name) const {
  const Integer index = IndexOfName(Name);
  return index < 0 ? std::string() : ValueFromIndex(index);
}

// A non-empty value replaces the line or appends "Name=Value"; an empty value deletes the line if
// it exists. With '=', SetValues("a","1") adds "a=1", and SetValues("a","") then removes it.
void TStrings::SetValues(const std::string& Name, const std::string& Value) {
  const Integer index = IndexOfName(Name);
  if (!Value.empty()) {
    std::string line = Name + nameValueSeparator_ + Value;
    if (index < 0)
      Add(line);
    else
      Put(index, line);
  } else if (index >= 0) {
    Delete(index);
  }
}

// Everything after the first separator: "a=b=c" gives "b=c".
std::string TStrings::ValueFromIndex(Integer Index) const {
  const std::string s = Get(Index);
  const size_t p = s.find(nameValueSeparator_);
  return p == std::string::npos ? std::string() : s.substr(p + 1);
}

// An empty value deletes the line. A negative index appends a line with an empty name such as
// "=v". A line without a separator has an empty name, so "abc" becomes "=v".
void TStrings::SetValueFromIndex(Integer Index, const std::string& Value) {
  if (Value.empty()) {
    if (Index >= 0) Delete(Index);
    return;
  }
  if (Index < 0) {
    Add(std::string(1, nameValueSeparator_) + Value);
    return;
  }
  Put(Index, Names(Index) + nameValueSeparator_ + Value);
}

// An empty list gives an empty string.
std::string TStrings::Text() const {
  std::string result;
  const Integer n = GetCount();
  for (Integer i = 0; i < n; ++i) {
    result += Get(i);
    result += "\r\n";
  }
  return result;
}

// Splits at CR, LF or CR LF. "a\r\n\r\nb" gives "a", "" and "b"; a final line break adds no empty
// line, and LF followed by CR counts as two breaks.
void TStrings::SetText(std::string_view Value) {
  ChangeAll([&] {
    Clear();
    size_t pos = 0;
    while (pos < Value.size()) {
      size_t end = Value.find_first_of("\r\n", pos);
      if (end == std::string_view::npos) {
        Add(std::string(Value.substr(pos)));
        break;
      }
      Add(std::string(Value.substr(pos, end - pos)));
      pos = end + 1;
      if (Value[end] == '\r' && pos < Value.size() && Value[pos] == '\n') ++pos;
    }
  });
}

// A single empty string becomes two quote characters, so reading it back yields one empty item
// rather than an empty list. A string is quoted when it holds a blank, control, quote or delimiter
// character.
std::string TStrings::delimitedText(char delimiter, char quote) const {
  const Integer n = GetCount();
  if (n == 1 && Get(0).empty()) return std::string(2, quote);
  const bool blankDelimiter = static_cast<unsigned char>(delimiter) <= ' ';
  std::string result;
  for (Integer i = 0; i < n; ++i) {
    const std::string s = Get(i);
    // Mended: with a blank or control character as delimiter an empty
    // string is quoted too, because reading skips blanks between items.
    const bool needsQuotes = (s.empty() && blankDelimiter) || std::any_of(s.begin(), s.end(), [&](char c) {
      return static_cast<unsigned char>(c) <= ' ' || c == quote || c == delimiter;
    });
    if (i > 0) result += delimiter;
    result += needsQuotes ? AnsiQuotedStr(s, quote) : s;
  }
  return result;
}

// Text after a NUL is ignored. Unquoted items end at any blank as well as at the delimiter, so
// with ',' the text "a b" gives two items, "a" and "b". Blanks around a delimiter are skipped.
void TStrings::setDelimitedText(std::string_view value, char delimiter, char quote) {
  const size_t nul = value.find('\0');
  if (nul != std::string_view::npos) value = value.substr(0, nul);
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  ChangeAll([&] {
    Clear();
    size_t p = 0;
    const size_t n = value.size();
    while (p < n && blank(value[p])) ++p;
    while (p < n) {
      std::string item;
      if (value[p] == quote) {
        // Quoted: a doubled quote is one quote; a missing end takes the rest.
        ++p;
        while (p < n) {
          if (value[p] == quote) {
            if (p + 1 < n && value[p + 1] == quote) {
              item += quote;
              p += 2;
              continue;
            }
            ++p;
            break;
          }
          item += value[p++];
        }
      } else {
        const size_t start = p;
        while (p < n && !blank(value[p]) && value[p] != delimiter) ++p;
        item.assign(value.substr(start, p - start));
      }
      Add(item);
      while (p < n && blank(value[p])) ++p;
      if (p < n && value[p] == delimiter) {
        // A delimiter at the very end adds an empty last item: "a, b," gives "a", "b" and "".
        if (p + 1 == n) Add(std::string());
        do ++p;
        while (p < n && blank(value[p]));
      }
    }
  });
}

// Always uses comma and double quote, whatever delimiter_ and quoteChar_ hold.
std::string TStrings::CommaText() const { return delimitedText(',', '"'); }
void TStrings::SetCommaText(std::string_view Value) { setDelimitedText(Value, ',', '"'); }
std::string TStrings::DelimitedText() const { return delimitedText(delimiter_, quoteChar_); }
void TStrings::SetDelimitedText(std::string_view Value) { setDelimitedText(Value, delimiter_, quoteChar_); }

std::vector<std::string> TStrings::ToVector() const {
  std::vector<std::string> result;
  const Integer n = GetCount();
  result.reserve(n);
  for (Integer i = 0; i < n; ++i) result.push_back(Get(i));
  return result;
}

// The base comparison ignores case.
Integer TStrings::CompareStrings(std::string_view S1, std::string_view S2) const {
  return AnsiCompareText(S1, S2);
}

// ---------------------------------------------------------------------------
// TStringList

TStringList::~TStringList() {
  OnChange = nullptr;
  OnChanging = nullptr;
}

// Raises through Error for an index outside 0 to Count-1.
void TStringList::checkIndex(Integer Index) const {
  if (Index < 0 || Index >= GetCount()) Error(SListIndexError, Index);
}

std::string TStringList::Get(Integer Index) const {
  checkIndex(Index);
  return items_[Index].String;
}

// Refused on a sorted list, because a new string could break the order that Find relies on.
void TStringList::Put(Integer Index, const std::string& S) {
  if (sorted_) throw EStringListError(SSortedListError);
  checkIndex(Index);
  Changing();
  items_[Index].String = S;
  Changed();
}

size_t TStringList::StringLength(Integer Index) const {
  checkIndex(Index);
  return items_[Index].String.size();
}

char TStringList::GetChar(Integer Index, size_t Pos) const {
  checkIndex(Index);
  if (Pos >= items_[Index].String.size()) Error(SListIndexError, Index);
  return items_[Index].String[Pos];
}

void TStringList::PutChar(Integer Index, size_t Pos, char C) {
  if (sorted_) throw EStringListError(SSortedListError);
  checkIndex(Index);
  if (Pos >= items_[Index].String.size()) Error(SListIndexError, Index);
  Changing();
  // A change handler may have changed the list: the place is looked up again.
  checkIndex(Index);
  std::string& s = items_[Index].String;
  // The handler may also have shortened the string, so the position is checked again.
  if (Pos < s.size()) s[Pos] = C;
  Changed();
}

TObject* TStringList::GetObject(Integer Index) const {
  checkIndex(Index);
  return items_[Index].Object;
}

// Allowed on a sorted list, because objects play no part in the order.
void TStringList::PutObject(Integer Index, TObject* AObject) {
  checkIndex(Index);
  Changing();
  items_[Index].Object = AObject;
  Changed();
}

void TStringList::Insert(Integer Index, const std::string& S) { InsertObject(Index, S, nullptr); }

// Placing at a chosen index is refused when sorted; Index may equal the count.
void TStringList::InsertObject(Integer Index, const std::string& S, TObject* AObject) {
  if (sorted_) throw EStringListError(SSortedListError);
  if (Index < 0 || Index > GetCount()) Error(SListIndexError, Index);
  insertItem(Index, S, AObject);
}

// Performs no range check: callers have already validated Index. An empty list with capacity 0
// grows it to 4.
void TStringList::insertItem(Integer Index, const std::string& S, TObject* AObject) {
  Changing();
  // Mended: the capacity grows with the list, so it is never below Count.
  if (GetCount() >= capacity_) capacity_ = GrownCapacity(capacity_, GetCount() + 1);
  items_.insert(items_.begin() + Index, Item{S, AObject});
  Changed();
}

// Deleting is allowed on a sorted list, because removing an item keeps the rest in order.
void TStringList::Delete(Integer Index) {
  checkIndex(Index);
  Changing();
  items_.erase(items_.begin() + Index);
  Changed();
}

// An empty list returns without firing Changing or Changed.
void TStringList::Clear() {
  if (items_.empty()) return;
  Changing();
  items_.clear();
  capacity_ = 0;
  Changed();
}

void TStringList::SetCapacity(Integer NewCapacity) {
  if (NewCapacity < GetCount()) Error(SListCapacityError, NewCapacity);
  items_.reserve(NewCapacity);
  capacity_ = NewCapacity;
}

Integer TStringList::Add(const std::string& S) { return AddObject(S, nullptr); }

// A sorted list inserts at the place Find reports. For ["a","c"], adding "b" goes to index 1. On a
// duplicate, dupIgnore returns the existing index without adding and dupError raises.
Integer TStringList::AddObject(const std::string& S, TObject* AObject) {
  Integer index;
  if (!sorted_) {
    index = GetCount();
  } else if (Find(S, index)) {
    switch (duplicates_) {
      case dupIgnore:
        return index;
      case dupError:
        throw EStringListError(SDuplicateString);
      case dupAccept:
        break;
    }
  }
  insertItem(index, S, AObject);
  return index;
}

void TStringList::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  // Mended: a sorted list refuses before anything moves, so a refused Move
  // loses no string.
  if (sorted_) throw EStringListError(SSortedListError);
  checkIndex(CurIndex);
  checkIndex(NewIndex);
  Changing();
  // The item is moved out before the erase and moved back in at NewIndex of the shortened list.
  Item item = std::move(items_[CurIndex]);
  items_.erase(items_.begin() + CurIndex);
  items_.insert(items_.begin() + NewIndex, std::move(item));
  Changed();
}

void TStringList::ChangeAll(const std::function<void()>& Change) {
  // A change that raises (a duplicate in a list that refuses them) puts
  // every string back: such a change is all or nothing.
  std::vector<Item> saved = items_;
  const Integer savedCapacity = capacity_;
  // Unless Dismiss is reached, the saved items and capacity are swapped back as the function
  // exits, which covers an exception from Change.
  ScopeExit restore([&] {
    items_.swap(saved);
    capacity_ = savedCapacity;
  });
  TStrings::ChangeAll([&] {
    Change();
    restore.Dismiss();
  });
}

void TStringList::Exchange(Integer Index1, Integer Index2) {
  // Mended: an exchange would break the order of a sorted list, on which
  // Find and Add rely; it is refused as Insert and Put are.
  if (sorted_) throw EStringListError(SSortedListError);
  checkIndex(Index1);
  checkIndex(Index2);
  Changing();
  std::swap(items_[Index1], items_[Index2]);
  Changed();
}

// A sorted list uses the binary search; otherwise the search is linear.
Integer TStringList::IndexOf(const std::string& S) const {
  if (!sorted_) return TStrings::IndexOf(S);
  Integer index;
  return Find(S, index) ? index : -1;
}

// Binary search that needs the list to be in CompareStrings order. Index ends at the match or at
// the insertion point: for ["a","c"] and "b" it returns false with Index 1. With dupAccept the
// search keeps going left, so for ["a","b","b","c"] it finds the first "b", at 1.
bool TStringList::Find(const std::string& S, Integer& Index) const {
  bool found = false;
  Integer lo = 0, hi = GetCount() - 1;
  while (lo <= hi) {
    const Integer mid = lo + (hi - lo) / 2;
    const Integer c = CompareStrings(items_[mid].String, S);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        // Setting lo to mid makes lo exceed hi, which ends the loop at this match.
        if (duplicates_ != dupAccept) lo = mid;
      }
    }
  }
  Index = lo;
  return found;
}

void TStringList::Sort() {
  CustomSort([](TStringList& list, Integer a, Integer b) {
    return list.CompareStrings(list.items_[a].String, list.items_[b].String);
  });
}

// Does nothing on a list already marked sorted or with fewer than two items. Changing and Changed
// bracket the reordering.
void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  if (sorted_ || items_.size() < 2) return;
  Changing();
  // The items stay in place while the comparison runs, because it reads the
  // list by index; the order is applied afterwards.
  std::vector<Integer> order(items_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<Integer>(i);
  const size_t n = items_.size();
  SortIndexes(order, [&](Integer a, Integer b) {
    // A comparison that changed the list must not make us read past its end.
    if (items_.size() != n) return 0;
    return Compare(*this, a, b);
  });
  // If the comparison changed the length, the computed order is dropped and the list stays as the
  // comparison left it.
  if (items_.size() == n) {
    std::vector<Item> sorted;
    sorted.reserve(n);
    for (Integer i : order) sorted.push_back(std::move(items_[i]));
    items_.swap(sorted);
  }
  Changed();
}

// Sort runs while sorted_ is still false, because CustomSort skips lists marked sorted. Turning
// sorting off keeps the current order.
void TStringList::SetSorted(bool Value) {
  if (sorted_ == Value) return;
  if (Value) Sort();
  sorted_ = Value;
}

// The flag is cleared for the moment so that Sort will reorder under the new comparison.
void TStringList::SetCaseSensitive(bool Value) {
  if (caseSensitive_ == Value) return;
  caseSensitive_ = Value;
  if (sorted_) {
    sorted_ = false;
    Sort();
    sorted_ = true;
  }
}

Integer TStringList::CompareStrings(std::string_view S1, std::string_view S2) const {
  return caseSensitive_ ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

// BeginUpdate calls this before raising its count and EndUpdate after lowering it to zero, so each
// outermost bracket fires one OnChanging and one OnChange.
void TStringList::SetUpdateState(bool Updating) {
  if (Updating)
    Changing();
  else
    Changed();
}

// Handlers fire only when no update is open.
void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}
