/*
 * Finds facts about a PDF for tests. Page sizes come from searching the file's raw bytes for the
 * page tree's Kids and each page's MediaBox. Text, fonts and grey renderings come from the
 * pdfinfo, pdftotext, pdffonts and pdftoppm tools, run through the shell. Since the page-size
 * reader only does string searches, it sees only objects whose text stands plainly in the file.
 * Every tool-based reader gets empty output when its command fails, because a non-zero exit status
 * discards what was written.
 */
#include "tests/support/PdfPages.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The dictionary text of object number n ("n 0 obj" up to "endobj").
std::string ObjectText(const std::string& data, long n) {
  // The head starts with a line break so that object 2 does not match inside "12 0 obj"; with no
  // such head the result is "".
  std::string head = "\n" + std::to_string(n) + " 0 obj";
  size_t at = data.find(head);
  if (at == std::string::npos) return "";
  // Without a closing endobj the text runs to the end of the file.
  size_t end = data.find("endobj", at);
  return data.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Reads numbers from "from" up to ']' or the end, skipping any character where strtod cannot start
// one, so "0 0 595 842]" gives four values.
std::vector<double> Numbers(const std::string& text, size_t from) {
  std::vector<double> values;
  const char* p = text.c_str() + from;
  while (*p && *p != ']') {
    char* next = nullptr;
    double v = std::strtod(p, &next);
    if (next == p) {
      ++p;
      continue;
    }
    values.push_back(v);
    p = next;
  }
  return values;
}

}  // namespace

std::vector<PdfPage> ReadPdfPages(const std::string& data) {
  std::vector<PdfPage> pages;
  // Anything that does not begin with the PDF header gives no pages.
  if (data.rfind("%PDF-", 0) != 0) return pages;
  // Only the first page tree in the file is read, and each of its Kids is taken as a page.
  size_t tree = data.find("/Type /Pages");
  if (tree == std::string::npos) return pages;
  size_t kids = data.find("/Kids [", tree);
  size_t close = data.find(']', kids);
  if (kids == std::string::npos || close == std::string::npos) return pages;
  // 7 is the length of "/Kids [", so the list holds only the references.
  std::istringstream list(data.substr(kids + 7, close - kids - 7));
  long number = 0, generation = 0;
  std::string r;
  // Each reference is "number generation R"; r takes the R.
  while (list >> number >> generation >> r) {
    std::string page = ObjectText(data, number);
    size_t box = page.find("/MediaBox [");
    // One page without a MediaBox, or one whose box is not four numbers, empties the whole answer;
    // 11 is the length of "/MediaBox [".
    if (box == std::string::npos) return {};
    std::vector<double> v = Numbers(page, box + 11);
    if (v.size() != 4) return {};
    // The size is the box's corners subtracted, so [0 0 595 842] gives 595 by 842.
    pages.push_back({v[2] - v[0], v[3] - v[1]});
  }
  return pages;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {

// What a shell command writes; empty when it fails.
std::string CommandOutput(const std::string& Command) {
  std::string out;
  FILE* pipe = popen(Command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  // A non-zero exit status throws away even the output already read.
  return pclose(pipe) == 0 ? out : std::string();
}

// Without the blanks and control characters at both ends.
std::string Trimmed(const std::string& Text) {
  size_t first = 0, last = Text.size();
  while (first < last && static_cast<unsigned char>(Text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(Text[last - 1]) <= ' ') --last;
  return Text.substr(first, last - first);
}

}  // namespace

std::vector<std::string> PdfPageTexts(const std::string& Path, bool Layout) {
  const std::string info = CommandOutput("pdfinfo '" + Path + "'");
  const size_t at = info.find("Pages:");
  // One "<no PDF>" entry stands for pdfinfo failing or printing no page count.
  if (at == std::string::npos) return {"<no PDF>"};
  const int pages = std::atoi(info.c_str() + at + 6);
  std::vector<std::string> texts;
  for (int i = 1; i <= pages; ++i)
    texts.push_back(Trimmed(CommandOutput("pdftotext " + std::string(Layout ? "-layout " : "") + "-f " +
                                          std::to_string(i) + " -l " + std::to_string(i) + " '" + Path + "' -")));
  return texts;
}

std::vector<PdfFont> PdfFonts(const std::string& Path) {
  std::vector<PdfFont> fonts;
  std::istringstream lines(CommandOutput("pdffonts '" + Path + "'"));
  std::string line;
  // Two heading lines, then one line a font: name, type (one or two words),
  // encoding, then emb, sub and uni as yes or no, and the object number.
  for (int i = 0; std::getline(lines, line); ++i) {
    if (i < 2) continue;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.size() < 6) continue;
    PdfFont font;
    // A tag of six characters and '+' before the name is dropped, so "ABCDEF+Serif" becomes
    // "Serif".
    const size_t tag = w[0].find('+');
    font.name = tag == 6 ? w[0].substr(7) : w[0];
    // Counted from the end, because the type may be one word or two: emb, sub, uni and the two
    // words of the object number are the last five.
    font.embedded = w[w.size() - 5] == "yes";
    fonts.push_back(font);
  }
  return fonts;
}

PdfGrayPicture RenderPdfPageGray(const std::string& Path, int Page, int Dpi, int X, int Y, int Width, int Height) {
  const std::string page = std::to_string(Page);
  const std::string pgm =
      CommandOutput("pdftoppm -gray -singlefile -r " + std::to_string(Dpi) + " -f " + page + " -l " + page + " -x " +
                    std::to_string(X) + " -y " + std::to_string(Y) + " -W " + std::to_string(Width) + " -H " +
                    std::to_string(Height) + " '" + Path + "'");
  // A binary grey map: "P5", width, height, the largest value (255), one
  // white-space byte, then the pixels.
  std::istringstream in(pgm);
  std::string magic;
  int w = 0, h = 0, max = 0;
  in >> magic >> w >> h >> max;
  // Skips the one white-space byte between the header and the pixels.
  in.get();
  PdfGrayPicture picture;
  const std::streamoff at = in.tellg();
  const auto size = static_cast<size_t>(w) * static_cast<size_t>(h);
  // A wrong header or too few bytes after it gives an empty picture.
  if (magic != "P5" || max != 255 || w <= 0 || h <= 0 || at < 0 || pgm.size() - static_cast<size_t>(at) < size)
    return picture;
  picture.width = w;
  picture.height = h;
  // One byte for each pixel, row after row.
  picture.pixels.assign(pgm.begin() + at, pgm.begin() + at + static_cast<std::streamoff>(size));
  return picture;
}
