// Pictures kept as editor values: the value is a string holding the bytes
// of the graphic's file as its class saves it. A value may start with an
// 8-byte header, which is skipped when read and never written:
//
//   offset 0  mark     2 bytes LE  = 1
//          2  version  2 bytes LE  = 0x0100
//          4  length   4 bytes LE  = number of bytes after the header
//          8  the graphic's file
//
// The graphic classes the editors read values with are kept in one list.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/Graphics.h"
#include "platform/rtl/Delegates.h"
#include "platform/rtl/Variants.h"

class TFiler;

// Picks the class a value is read with: AItem and ARecordIndex name the
// edited cell (nil and -1 outside a grid).
using TcxImageGraphicClassEvent = TDelegate<void(TObject* AItem, Integer ARecordIndex, bool APastingFromClipboard,
                                                 TGraphicClass& AGraphicClass)>;
// The same choice for an editor used outside a grid.
using TcxImageEditGraphicClassEvent =
    TDelegate<void(TObject* Sender, bool APastingFromClipboard, TGraphicClass& AGraphicClass)>;

// TBitmap, TIcon, TMetafile and TJPEGImage, then the registered classes.
const std::vector<TGraphicClass>& GraphicClassList();
// Appends a class not yet in the list.
void RegisterGraphicClass(TGraphicClass AGraphicClass);
// The first class of the list whose name equals Name ignoring case; nil.
TGraphicClass FindGraphicClass(const std::string& Name);
// The first class of the list (nil when empty).
TGraphicClass DefaultGraphicClassOfList();

// The class's name; empty for none.
std::string GraphicClassNameOf(TGraphicClass AGraphicClass);
// AGraphicClass, else a bitmap when the value comes from the clipboard.
TGraphicClass GraphicClassOrPastedBitmap(TGraphicClass AGraphicClass, bool APastingFromClipboard);
// An empty class name is not written to a form file, so "no class" goes as
// a value of its own, Name = True, written exactly when Empty; reading it
// runs ClearClass.
void DefineEmptyGraphicClassName(TFiler* Filer, const std::string& Name, bool Empty,
                                 const std::function<void()>& ClearClass);

// No graphic, or one that reports itself empty.
bool PictureIsBlank(TPicture* Picture);
// The graphic's file as a string; empty for a missing or blank picture.
std::string SavePictureToValue(TPicture* Picture);
// Fills Picture from a value: a non-string or a string of fewer than 8
// bytes clears it; a string is read with AGraphicClass, or as a bitmap
// without one. Never raises: an unreadable value clears the picture. Bytes
// whose header declares more than 16384 pixels a side or 4096 x 4096 in all,
// or more pixels than the bytes can describe, are not decoded; a picture
// read that is larger (a metafile, whose header is not read) is refused too.
// Answers false when the value held bytes that could not be read (the
// picture is then empty), true otherwise.
bool LoadPictureFromValue(TPicture* Picture, TGraphicClass AGraphicClass, const Variant& Value);
