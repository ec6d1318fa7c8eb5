// The pages of a PDF as the printing code writes it (uncompressed object
// dictionaries, one page tree): their number and media boxes, in points.
#pragma once

#include <string>
#include <vector>

struct PdfPage {
  double width = 0;
  double height = 0;
};

// The pages in the page tree's order; empty when data is no such PDF.
std::vector<PdfPage> ReadPdfPages(const std::string& data);
std::string ReadWholeFile(const std::string& path);
// The page count pdfinfo gives for the PDF file at Path, and each page's
// text as pdftotext gives it, trimmed ("" for a blank sheet); {"<no PDF>"}
// when it is no PDF. Layout keeps the text's rows as lines (pdftotext
// -layout).
std::vector<std::string> PdfPageTexts(const std::string& Path, bool Layout = false);

// A font pdffonts lists: its name without the subset tag ("ABCDEF+"), and
// whether the file embeds it.
struct PdfFont {
  std::string name;
  bool embedded = false;
};
// The fonts of the PDF file at Path; empty when it is no PDF.
std::vector<PdfFont> PdfFonts(const std::string& Path);

// A part of one page of the PDF file at Path as pdftoppm draws it in grey at
// Dpi dots per inch: Width x Height pixels from (X, Y) of the page, 0 black
// to 255 white. Empty (no pixels) when it cannot be drawn.
struct PdfGrayPicture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;  // row by row
  unsigned char At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
PdfGrayPicture RenderPdfPageGray(const std::string& Path, int Page, int Dpi, int X, int Y, int Width, int Height);
