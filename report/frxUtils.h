// Routines the report engine's parts share: component paths of report
// files, text splitting, hexadecimal streams, tolerant number texts, page
// ranges, error display, image strips and picture drawing, the bracket
// scanner of report expressions, temporary files and the program's folder.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/Graphics.h"
#include "platform/forms/ImgList.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Components.h"
#include "platform/rtl/Streams.h"

// How a report shows the errors it collected: in a message box, not at all,
// or by raising them.
VXN_ENUM(TfrxSilentMode, simMessageBoxes, simSilent, simReThrow)

// "Form.Component" (or "Form.Component.Sub") among the program's forms and
// data modules; a name without a dot among Owner's components and, for a
// report that has an owner, among that owner's. Nil when nothing is found; a
// path that cannot be followed raises EClassNotFound "Missing <path>".
TComponent* FindComponentByPath(TComponent* Owner, const std::string& Path);
// The path under which a report file refers to Component: its name when it
// belongs to nobody, to the report or to the report's owner; "Form.Name" for
// a component of a form or data module; "" otherwise.
std::string ComponentPath(TComponent* Report, TComponent* Component);

// The pieces between separators; a separator at the end adds no empty
// piece, two in a row add one.
void SplitText(std::string_view Text, TStrings* List, char Separator);

// Two upper-case hexadecimal digits per byte of the whole stream.
std::string StreamToHex(TCustomMemoryStream& Stream);
// Writes the bytes of Text (Length div 2 of them) at position 0 of Stream;
// EConvertError for a pair that is no hexadecimal number.
void HexToStream(std::string_view Text, TStream& Stream);

// Every ',' and '.' counts as the decimal separator and blanks are ignored,
// so "1 234,5" reads 1234.5 in every locale. EConvertError for no number.
Extended ParseReportFloat(std::string_view Text);
// Two decimals when the value has a fraction ("2.50"), else the plain
// number ("2").
std::string FormatReportFloat(Extended Value);

// Page numbers of a text like "1,3,5-7" or "9-" (up to LastPage), in the
// order given. Mended: only numbers within 1..LastPage are kept, so a range
// reaching far beyond the report yields no more than its pages. A piece
// that is no number raises EConvertError.
void ParsePageNumbers(std::string_view Text, std::vector<Integer>& List, Integer LastPage);

// Shows, drops or raises a report's error text, by the silent mode.
void ShowErrorText(TfrxSilentMode Mode, const std::string& Text);
// Runs Step, a step that runs report or host code (a script or event
// handler, a data set) and must not stop the steps after it: the message of
// an Exception it raises is added to Errors. True when it raised none.
bool RunListingError(const std::function<void()>& Step, TStrings* Errors);

// Report units to device units (pixels of a screen, printer or picture): to
// the nearest integer, an exact half to the even neighbour; beyond the
// integer range the nearest end of it, and 0 for no number.
Integer RoundToDevice(double Value);
// The application's message box with the error icon, captioned "mbError".
void ErrorBox(const std::string& Text);

// Cuts Strip into W x H tiles, left to right and rows top to bottom, each
// added to List masked by its transparent colour. With Disabled the tiles
// come in pairs: the second of each goes to Disabled, its white made light
// grey.
void SplitImageStrip(TBitmap* Strip, Integer W, Integer H, TCustomImageList* List,
                     TCustomImageList* Disabled = nullptr);
// Draws Bitmap at (X, Y) without its transparent colour.
void DrawTransparent(TCanvas* Canvas, Integer X, Integer Y, TBitmap* Bitmap);
// Draws Graphic into Rect: a metafile directly, any other picture through a
// 32-bit bitmap of its own size that is stretched onto the canvas.
void DrawGraphic(TCanvas* Canvas, const TRect& Rect, TGraphic* Graphic);
// Stretches Bitmap into Rect; ColorOnColor drops pixels instead of mixing
// them (what colour pictures need; monochrome ones keep the default mode).
void StretchDeviceBitmap(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap, bool ColorOnColor = true);

// The bracket scanner of report expressions. P is the 1-based position of
// an Open in S; the result is the text up to the matching Close, counting
// nested Opens and ignoring delimiters inside single or double quotes. End
// receives the 1-based position of the Close's last character (0 when S
// has no Open at P). Without a matching Close the expression runs to the end
// of S less its last character, and End is the end of S; Closed, when
// given, tells whether the matching Close was found. The single-byte form
// steps over multi-byte characters as a whole.
std::string ScanBrackets(std::string_view S, std::string_view Open, std::string_view Close, Integer P,
                         Integer& End, bool* Closed = nullptr);
std::u16string ScanBrackets(std::u16string_view S, std::u16string_view Open, std::u16string_view Close,
                            Integer P, Integer& End, bool* Closed = nullptr);

// Over every published string or string Variant property of Item:
// direction 0 turns each character 1 followed by c into c + 128 (the form
// stream's escape of high characters); direction 1 escapes every character
// of code 128 or more that way.
void UnescapeHighCharacters(TCollectionItem* Item, Integer Direction);

// Creates a new empty file with the prefix "fr" in Folder (the system's
// temporary folder when empty) and returns its full name.
std::string TempFileName(const std::string& Folder);
// The program file's full name and its folder (with the trailing '/').
std::string ModuleFileName();
std::string ModuleFolder();
// True when V equals the Boolean true; a value that cannot be compared is
// false.
bool EqualsTrue(const Variant& V);
