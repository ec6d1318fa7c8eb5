// Pictures as editor values: the optional header, values too short to hold
// a picture, values that cannot be read (corrupt, foreign, over the
// limits), saving without the header, and the graphic class list.
#include "suite/editors/cxPictureValue.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/forms/Metafile.h"
#include "platform/forms/PngImage.h"
#include "suite/editors/EditorsStartup.h"
#include "tests/support/JpegFiles.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/PngFiles.h"

namespace {

// Builds a value with the optional header: four fixed bytes, then the file's length plus
// LengthDelta as four little-endian bytes, then the file. For a 70-byte file and a LengthDelta of
// -1 the length bytes are 0x45 0 0 0, so the declared length no longer matches the bytes that
// follow.
std::string WithValueHeader(const std::string& File, int32_t LengthDelta = 0) {
  std::string v("\x01\x00\x00\x01", 4);
  const uint32_t length = static_cast<uint32_t>(File.size() + LengthDelta);
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
  return v + File;
}

// A metafile of Width x Height with one line across it.
std::string MetafileBytes(Integer Width, Integer Height) {
  TMetafile metafile;
  metafile.SetWidth(Width);
  metafile.SetHeight(Height);
  {
    // The canvas lives in its own block, so it is gone before SavedGraphicBytes reads the
    // metafile.
    TMetafileCanvas canvas(&metafile, nullptr);
    canvas.MoveTo(0, 0);
    canvas.LineTo(Width, Height);
  }
  return SavedGraphicBytes(metafile);
}

// Each case loads one value into a picture that already holds a bitmap. A value holding nothing
// (empty string, Null, a number) reads as success with a blank picture. A value that cannot be
// read (a header length off by one, cut short, the wrong class, or a declared size over the
// limits) returns false and must not raise.
TEST(PictureValue, ValuesAreReadPastAHeaderOnlyWhenItFitsAndNeverRaise) {
  InitializeEditors();
  const std::string bmp = BmpFileBytes(5, 3);
  struct Case {
    const char* name;
    Variant value;
    TGraphicClass cls;
    bool read;
    Integer width;  // 0: empty picture
  } cases[] = {
      {"a bitmap file", Variant(bmp), TBitmap::StaticClass(), true, 5},
      {"without a class: as a bitmap", Variant(bmp), nullptr, true, 5},
      {"behind the header", Variant(WithValueHeader(bmp)), TBitmap::StaticClass(), true, 5},
      {"a length one too small", Variant(WithValueHeader(bmp, -1)), TBitmap::StaticClass(), false, 0},
      {"a length one too large", Variant(WithValueHeader(bmp, 1)), TBitmap::StaticClass(), false, 0},
      {"seven bytes", Variant(bmp.substr(0, 7)), TBitmap::StaticClass(), false, 0},
      {"an empty string", Variant(std::string()), TBitmap::StaticClass(), true, 0},
      {"Null", Null(), TBitmap::StaticClass(), true, 0},
      {"a number", Variant(12), TBitmap::StaticClass(), true, 0},
      {"cut short", Variant(bmp.substr(0, bmp.size() / 2)), TBitmap::StaticClass(), false, 0},
      {"a PNG read as a bitmap", Variant(PngFileBytes(4, 4)), TBitmap::StaticClass(), false, 0},
      {"a PNG read as one", Variant(PngFileBytes(4, 4)), TPngImage::StaticClass(), true, 4},
      {"a JPEG", Variant(JpegFileBytes(6, 2)), TJPEGImage::StaticClass(), true, 6},
      {"a metafile made elsewhere", Variant(std::string(64, '\x07')), TMetafile::StaticClass(), false, 0},
      {"a metafile", Variant(MetafileBytes(300, 20)), TMetafile::StaticClass(), true, 300},
      {"a metafile 27903 wide", Variant(MetafileBytes(27903, 20)), TMetafile::StaticClass(), false, 0},
      {"a PNG declaring 20000 x 20000", Variant(PngDeclaring(PngFileBytes(2, 2), 20000, 20000)),
       TPngImage::StaticClass(), false, 0},
      {"a JPEG declaring 20000 x 20000", Variant(JpegDeclaring(JpegFileBytes(2, 2), 20000, 20000)),
       TJPEGImage::StaticClass(), false, 0},
      {"an icon of such a PNG", Variant(IconFileOfPng(PngDeclaring(PngFileBytes(2, 2), 20000, 20000))),
       TIcon::StaticClass(), false, 0},
      {"a JPEG declaring 2628 x 14854 in a few bytes", Variant(JpegDeclaring(JpegFileBytes(2, 2), 2628, 14854)),
       TJPEGImage::StaticClass(), false, 0},
      {"a large JPEG that holds its pixels", Variant(JpegFileBytes(1500, 1000, clWhite)), TJPEGImage::StaticClass(),
       true, 1500},
      {"a metafile of ten 4096 x 4096 pictures in 22 KB",
       Variant(MetafileOfPictures(std::vector<std::pair<std::string, std::string>>(10, {"TPngImage",
                                                                                          BlankPng(4096, 4096)}))),
       TMetafile::StaticClass(), false, 0},
      {"a JPEG of 1024 x 1024 in 704 scans", Variant(GreyProgressiveJpeg(1024, 1024)), TJPEGImage::StaticClass(),
       true, 1024},
      {"a JPEG of 4096 x 4096 in 883 scans", Variant(ColourProgressiveJpeg(4096, 4096, 883)),
       TJPEGImage::StaticClass(), false, 0},
      {"a bitmap of one colour, RLE8", Variant(RunLengthBmp(1000, 1000, 8, {0, 0xFF}, FlatRunLengths(1000, 1000, 1))),
       TBitmap::StaticClass(), true, 1000},
  };
  // One fresh picture per case, so no case sees what an earlier one loaded.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPicture picture;
    // The 9 x 9 blue bitmap shows that every load, even a failed or empty one, replaces what the
    // picture held before.
    FillTestBitmap(*picture.Bitmap(), 9, 9, clBlue);
    EXPECT_EQ(LoadPictureFromValue(&picture, c.cls, c.value), c.read);
    // When a case expects width 0, the 9 x 9 bitmap must be gone: a failed read leaves nothing
    // behind.
    EXPECT_EQ(picture.Width(), c.width);
    // Blank exactly when no width is expected, so a successful read of a real file is never blank.
    EXPECT_EQ(PictureIsBlank(&picture), c.width == 0);
  }
}

// Saving gives the bare graphics file. A header read on load is dropped, and an empty or null
// picture saves as an empty string.
TEST(PictureValue, SavingGivesTheGraphicsFileWithoutTheHeader) {
  InitializeEditors();
  const std::string bmp = BmpFileBytes(5, 3);
  TPicture picture;
  EXPECT_EQ(SavePictureToValue(&picture), "");
  EXPECT_EQ(SavePictureToValue(nullptr), "");
  // ASSERT rather than EXPECT, because the save below compares against what this load put in the
  // picture.
  ASSERT_TRUE(LoadPictureFromValue(&picture, TBitmap::StaticClass(), Variant(WithValueHeader(bmp))));
  EXPECT_EQ(SavePictureToValue(&picture), bmp);
  // An empty graphic is blank too.
  TBitmap empty;
  // A graphic that is present but has no pixels still counts as blank and saves as nothing.
  picture.SetGraphic(&empty);
  EXPECT_TRUE(PictureIsBlank(&picture));
  EXPECT_EQ(SavePictureToValue(&picture), "");
}

// The first four entries come in a fixed order, with the bitmap class as the default. Names are
// matched without regard to case. A class that is not in the list, such as the PNG class here, is
// not found by name.
TEST(PictureValue, TheGraphicClassListAndNames) {
  InitializeEditors();
  const std::vector<TGraphicClass>& list = GraphicClassList();
  ASSERT_GE(list.size(), 4u);
  EXPECT_EQ(list[0], TBitmap::StaticClass());
  EXPECT_EQ(list[1], TIcon::StaticClass());
  EXPECT_EQ(list[2], TMetafile::StaticClass());
  EXPECT_EQ(list[3], TJPEGImage::StaticClass());
  EXPECT_EQ(DefaultGraphicClassOfList(), TBitmap::StaticClass());
  EXPECT_EQ(FindGraphicClass("tjpegimage"), TJPEGImage::StaticClass());
  EXPECT_EQ(FindGraphicClass("TICON"), TIcon::StaticClass());
  EXPECT_EQ(FindGraphicClass("TPngImage"), nullptr);
  EXPECT_EQ(FindGraphicClass("TNoSuchGraphic"), nullptr);
  // A class already listed is not listed twice.
  const size_t before = list.size();
  // Registering a class that is already listed, or nullptr, leaves the list's size unchanged.
  RegisterGraphicClass(TBitmap::StaticClass());
  RegisterGraphicClass(nullptr);
  EXPECT_EQ(GraphicClassList().size(), before);
}

}  // namespace
