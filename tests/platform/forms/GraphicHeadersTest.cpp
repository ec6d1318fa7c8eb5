// Picture sizes read from file headers without decoding, and the limits a
// picture from outside is read within: real small files of each kind, the
// same files declaring other sizes, and files cut short.
#include "platform/forms/GraphicHeaders.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/forms/FormsFixture.h"
#include "tests/support/PictureFiles.h"

namespace {

using formstest::FormsTest;

// Empty on purpose: it exists only so these cases run with what FormsTest sets up.
class GraphicHeaders : public FormsTest {};

TEST_F(GraphicHeaders, SizesOfEachKindAndTheLimits) {
  // The real small files are built once, so each case that declares another size alters the header
  // of these same bytes and only the declared size differs.
  const std::string png = PngFileBytes(3, 2);
  const std::string jpeg = JpegFileBytes(5, 4);
  // One file and what each of the three reading functions is expected to give for it.
  struct Case {
    const char* name;
    std::string bytes;
    TGraphicHeaderKind kind;
    // Expected 0 x 0 whenever the kind is Truncated or Unknown; a declared width of 0xFFFFFFFF is
    // expected back as 0x7FFFFFFF.
    Integer width, height;
    // Expected from both limit checks. Text and empty input count as within, since they declare no
    // size. The pixel limit is 16777216, which is 4096 x 4096 exactly, so a row more (4096 x 4097
    // = 16781312) is refused even with the same padding.
    bool within;
  } cases[] = {
      {"bmp", BmpFileBytes(7, 3), TGraphicHeaderKind::Sized, 7, 3, true},
      {"png", png, TGraphicHeaderKind::Sized, 3, 2, true},
      {"jpeg", jpeg, TGraphicHeaderKind::Sized, 5, 4, true},
      {"icon", IconFileOfPng(png), TGraphicHeaderKind::Sized, 3, 2, true},
      {"png 20000 x 20000", PngDeclaring(png, 20000, 20000), TGraphicHeaderKind::Sized, 20000, 20000, false},
      {"jpeg 20000 x 20000", JpegDeclaring(jpeg, 20000, 20000), TGraphicHeaderKind::Sized, 20000, 20000, false},
      {"icon of a 20000 x 20000 png", IconFileOfPng(PngDeclaring(png, 20000, 20000)), TGraphicHeaderKind::Sized,
       20000, 20000, false},
      {"png at the side limit", PngDeclaring(png, 16384, 2), TGraphicHeaderKind::Sized, 16384, 2, true},
      {"png a pixel past it", PngDeclaring(png, 16385, 2), TGraphicHeaderKind::Sized, 16385, 2, false},
      {"png of 4096 x 4096 pixels", PngDeclaring(png, 4096, 4096) + std::string(2100, '\0'), TGraphicHeaderKind::Sized,
       4096, 4096, true},
      {"png of as many in a few bytes", PngDeclaring(png, 4096, 4096), TGraphicHeaderKind::Sized, 4096, 4096, false},
      {"png of a row more", PngDeclaring(png, 4096, 4097) + std::string(2100, '\0'), TGraphicHeaderKind::Sized, 4096,
       4097, false},
      {"png of 64 million pixels", PngDeclaring(png, 8000, 8000) + std::string(8000, '\0'), TGraphicHeaderKind::Sized,
       8000, 8000, false},
      {"jpeg of 2628 x 6384 in a few bytes", JpegDeclaring(jpeg, 2628, 6384), TGraphicHeaderKind::Sized, 2628, 6384,
       false},
      {"jpeg of 2628 x 6384 in enough", JpegDeclaring(jpeg, 2628, 6384) + std::string(16400, '\0'),
       TGraphicHeaderKind::Sized, 2628, 6384, true},
      {"bmp declaring more rows than it has", BmpDeclaring(BmpFileBytes(7, 3), 7, 3000), TGraphicHeaderKind::Sized, 7,
       3000, false},
      {"run-length bmp of 1000 x 1000 in 10 KB", RunLengthBmp(1000, 1000, 8, {0, 0xFF}, FlatRunLengths(1000, 1000, 1)),
       TGraphicHeaderKind::Sized, 1000, 1000, true},
      {"run-length bmp ended at once", RunLengthBmp(4096, 4096, 4, {0}, std::string("\0\1", 2)),
       TGraphicHeaderKind::Sized, 4096, 4096, true},
      {"run-length bmp past the limits", RunLengthBmp(4097, 4096, 4, {0}, std::string("\0\1", 2)),
       TGraphicHeaderKind::Sized, 4097, 4096, false},
      {"icon of a png declaring more than it holds", IconFileOfPng(PngDeclaring(png, 3000, 3000)),
       TGraphicHeaderKind::Sized, 3000, 3000, false},
      {"png of more", PngDeclaring(png, 8000, 8001), TGraphicHeaderKind::Sized, 8000, 8001, false},
      {"png beyond 32 bits", PngDeclaring(png, 0xFFFFFFFF, 1), TGraphicHeaderKind::Sized, 0x7FFFFFFF, 1, false},
      {"png of no width", PngDeclaring(png, 0, 5), TGraphicHeaderKind::Truncated, 0, 0, false},
      {"png cut in its header", png.substr(0, 20), TGraphicHeaderKind::Truncated, 0, 0, false},
      {"jpeg cut before its frame", jpeg.substr(0, 20), TGraphicHeaderKind::Truncated, 0, 0, false},
      {"bmp cut in its header", BmpFileBytes(7, 3).substr(0, 20), TGraphicHeaderKind::Truncated, 0, 0, false},
      {"icon pointing past its end", IconFileOfPng(png).substr(0, 30), TGraphicHeaderKind::Truncated, 0, 0, false},
      {"text", "just some text", TGraphicHeaderKind::Unknown, 0, 0, true},
      {"nothing", "", TGraphicHeaderKind::Unknown, 0, 0, true},
  };
  // SCOPED_TRACE puts the case's name on any failure inside the loop, since every case runs the
  // same checks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the header is read, so a declared size is reported even when the bytes could never hold
    // it.
    const TGraphicHeaderSize size = ReadGraphicHeaderSize(c.bytes);
    EXPECT_EQ(size.Kind, c.kind);
    EXPECT_EQ(size.Width, c.width);
    EXPECT_EQ(size.Height, c.height);
    // The boolean check and the refusal text must agree: a file is within its limits exactly when
    // its refusal is empty.
    EXPECT_EQ(GraphicHeaderWithinLimits(c.bytes), c.within);
    EXPECT_EQ(GraphicHeaderRefusal(c.bytes).empty(), c.within);
  }
  // The file is refused for declaring more pixels than its few bytes can hold, though its size is
  // under both limits.
  EXPECT_EQ(GraphicHeaderRefusal(JpegDeclaring(jpeg, 2628, 6384)),
            "Picture of 2628 x 6384 pixels cannot be held in the bytes of its file");
  // 16385 is one past the side limit of 16384, while 16385 x 2 is far below 16777216 in all, so
  // the side alone refuses it; the text names both limits either way.
  EXPECT_EQ(GraphicHeaderRefusal(PngDeclaring(png, 16385, 2)),
            "Picture of 16385 x 2 pixels is larger than 16384 pixels a side or 16777216 in all");
}

}  // namespace
