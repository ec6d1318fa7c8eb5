// Seeded random reports through the band engine, each checked against a page
// model written beside it: a report title, page and column headers and
// footers, a data header and footer, a group header and footer over a key of
// an in-memory table (groups kept together or not), a master band with a
// record code and a text that stretches and splits, a child band, a summary,
// page numbers and totals. The model follows the engine's run step by step
// (the record loop, the group changes, the fit test, page breaks with their
// reprinted headers, kept blocks moving to the next page, footers and the
// summary, splitting) and asks the text layer only how tall a text is and
// how many of its lines fit a height. After every prepare the prepared
// pages must equal the model's (page count, band order, tops, heights and
// texts), every band must lie inside the printable area, a second prepare must
// give the same pages, and so must the definition read back from its saved
// text and the prepared pages read back from theirs. Between prepares the
// report is edited at random; its script counts the master band's
// before-print calls, and now and then tries, from that handler, to free or
// replace what the run holds: the run then ends with a clear error and the
// definition stays whole. VXN_RANDOM_SEEDS=n runs n seeds (the first one
// from VXN_RANDOM_FIRST_SEED).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/rtl/Utf8.h"
#include "report/frxPreviewPages.h"
#include "report/frxReportOptions.h"
#include "report/frxUtils.h"
#include "tests/report/EngineTestReport.h"
#include "tests/support/RandomRun.h"

namespace {

constexpr double kTolerance = 1e-6;
// Where the master band stands in the definition.
constexpr double kMasterTop = 300;

// One band of a random report: whether it is there and how high it is.
struct TBandSpec {
  bool On = false;
  double Height = 20;
};

struct TReportSpec {
  TBandSpec Title, PageHeader, ColumnHeader, Header, GroupHeader, Master, Child, GroupFooter, Footer, Summary,
      ColumnFooter, PageFooter;
  bool HeaderOnFirstPage = true, FooterOnFirstPage = true, FooterOnLastPage = true;
  bool HeaderReprints = false, GroupReprints = false, GroupKept = false;
  bool AllowSplit = false, Stretched = false, StartNewPage = false, BodyStretches = true;
  double CodeTop = 0, BodyHeight = 20;
  std::string Language = "PascalScript";
  // The master band's before-print call (1 = the first) that tries Fault;
  // 0: none does.
  int FaultAt = 0;
  std::string Fault;

  std::string Describe() const {
    std::string text;
    auto band = [&text](const char* Name, const TBandSpec& B) {
      if (B.On) text += std::string(Name) + " " + std::to_string(static_cast<int>(B.Height)) + "; ";
    };
    band("title", Title);
    band("page header", PageHeader);
    band("column header", ColumnHeader);
    band("header", Header);
    band("group header", GroupHeader);
    band("master", Master);
    band("child", Child);
    band("group footer", GroupFooter);
    band("footer", Footer);
    band("summary", Summary);
    band("column footer", ColumnFooter);
    band("page footer", PageFooter);
    text += "code at " + std::to_string(static_cast<int>(CodeTop)) + ", body " +
            std::to_string(static_cast<int>(BodyHeight)) + (BodyStretches ? " stretching" : "") +
            (AllowSplit ? ", split" : "") + (Stretched ? ", stretched" : "") + (StartNewPage ? ", new page" : "") +
            (HeaderReprints ? ", header reprints" : "") + (GroupReprints ? ", group reprints" : "") +
            (GroupKept ? ", group kept together" : "") +
            (HeaderOnFirstPage ? "" : ", no page header on the first page") +
            (FooterOnFirstPage ? "" : ", no page footer on the first page") +
            (FooterOnLastPage ? "" : ", no page footer on the last page") + "; " + Language;
    if (FaultAt > 0) text += ", call " + std::to_string(FaultAt) + " tries " + Fault;
    return text;
  }
};

struct TRow {
  int N = 0;
  std::string Group;
  std::string Body;
};

// ---------------------------------------------------------------------------
// Pages as lists of bands

struct TBandOut {
  std::string Name;
  double Top = 0, Height = 0;
  // "memo=text" for each text object, its lines joined by "/".
  std::vector<std::string> Texts;
};
using TPagesOut = std::vector<std::vector<TBandOut>>;

std::string Joined(const std::vector<std::string>& Lines, const char* Between) {
  std::string text;
  for (size_t i = 0; i < Lines.size(); ++i) text += (i ? Between : "") + Lines[i];
  return text;
}

std::string MemoEntry(const std::string& Name, const std::string& Text) {
  return Name + "=" + Joined(LinesOf(Text), "/");
}

std::string Describe(const TBandOut& B) {
  char place[64];
  std::snprintf(place, sizeof place, "@%.4f+%.4f", B.Top, B.Height);
  return B.Name + place + " [" + Joined(B.Texts, "|") + "]";
}

TPagesOut ReadPages(TfrxCustomPreviewPages* Pages) {
  TPagesOut pages;
  for (Integer p = 0; p < Pages->PageCount(); ++p) {
    pages.emplace_back();
    for (TfrxComponent* c : Pages->GetPage(p)->Objects()) {
      auto* band = dynamic_cast<TfrxBand*>(c);
      if (!band) continue;
      TBandOut out{band->Name(), band->Top(), band->Height(), {}};
      for (TfrxComponent* child : band->Objects())
        if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(child))
          out.Texts.push_back(MemoEntry(memo->Name(), Utf16ToUtf8(memo->Text())));
      pages.back().push_back(out);
    }
  }
  return pages;
}

// The first difference of two page lists; "" when they are equal.
std::string Difference(const TPagesOut& Expected, const TPagesOut& Actual) {
  for (size_t p = 0; p < std::max(Expected.size(), Actual.size()); ++p) {
    const std::string page = "page " + std::to_string(p + 1) + ": ";
    if (p >= Expected.size()) return page + "not expected";
    if (p >= Actual.size()) return page + "missing";
    for (size_t b = 0; b < std::max(Expected[p].size(), Actual[p].size()); ++b) {
      const std::string expected = b < Expected[p].size() ? Describe(Expected[p][b]) : "nothing";
      const std::string actual = b < Actual[p].size() ? Describe(Actual[p][b]) : "nothing";
      const bool same = b < Expected[p].size() && b < Actual[p].size() &&
                        Expected[p][b].Name == Actual[p][b].Name &&
                        std::abs(Expected[p][b].Top - Actual[p][b].Top) < kTolerance &&
                        std::abs(Expected[p][b].Height - Actual[p][b].Height) < kTolerance &&
                        Expected[p][b].Texts == Actual[p][b].Texts;
      if (!same) return page + "band " + std::to_string(b + 1) + ": expected " + expected + ", got " + actual;
    }
  }
  return "";
}

std::string Listing(const TPagesOut& Pages) {
  std::string text;
  for (size_t p = 0; p < Pages.size(); ++p) {
    text += "\n  page " + std::to_string(p + 1) + ":";
    for (const TBandOut& b : Pages[p]) text += " " + Describe(b);
  }
  return text;
}

// ---------------------------------------------------------------------------
// What the text layer says of the master band's stretching text

class TTextOracle {
 public:
  TTextOracle() {
    band_ = report_.Band<TfrxMasterData>("OracleBand", 0, 20);
    memo_ = report_.Memo(band_, "OracleBody", "", 100, 0, 300, 20);
  }
  double NeededHeight(const std::string& Text) {
    memo_->SetText(Utf8ToUtf16(Text));
    return memo_->CalcHeight();
  }
  struct TFit {
    std::string Kept, Rest;
    double Unused = 0;
  };
  // The lines of Text that a text Height high in a band at BandTop takes
  // (its lines fall on whole pixels of the page), the rest, and the height
  // its lines leave unused.
  TFit Fit(const std::string& Text, double Height, double BandTop) {
    band_->SetTop(BandTop);
    memo_->SetHeight(Height);
    memo_->SetText(Utf8ToUtf16(Text));
    memo_->BeginParts();
    TFit fit;
    fit.Unused = memo_->FitPart();
    fit.Kept = Utf16ToUtf8(memo_->Text());
    memo_->TakeWholeRest();
    fit.Rest = Utf16ToUtf8(memo_->Text());
    return fit;
  }

 private:
  TEngineTestReport report_;
  TfrxMasterData* band_ = nullptr;
  TfrxMemoView* memo_ = nullptr;
};

// ---------------------------------------------------------------------------
// The page model: the engine's run over one master band, as the report
// engine's Parts give it.

class TPageModel {
 public:
  TPageModel(const TReportSpec& Spec, const std::vector<TRow>& Rows, TTextOracle& Oracle, double PageHeight)
      : s_(Spec), rows_(Rows), oracle_(Oracle), pageHeight_(PageHeight) {}

  TPagesOut Run() {
    BeginPageRun();
    RunRecords();
    lastPage_ = true;
    EndPage();
    lastPage_ = false;
    return pages_;
  }

 private:
  const TBandSpec& SpecOf(const std::string& Name) const {
    if (Name == "RT") return s_.Title;
    if (Name == "PH") return s_.PageHeader;
    if (Name == "CH") return s_.ColumnHeader;
    if (Name == "DH") return s_.Header;
    if (Name == "GH") return s_.GroupHeader;
    if (Name == "MD") return s_.Master;
    if (Name == "CB") return s_.Child;
    if (Name == "GF") return s_.GroupFooter;
    if (Name == "DF") return s_.Footer;
    if (Name == "RS") return s_.Summary;
    if (Name == "CF") return s_.ColumnFooter;
    return s_.PageFooter;
  }

  std::string PageNo() const { return std::to_string(pages_.size()); }
  const TRow& Current() const { return rows_[current_]; }

  // The texts of a band, evaluated when it is prepared.
  std::vector<std::string> TextsOf(const std::string& Name) const {
    std::string text;
    if (Name == "RT") text = "title";
    if (Name == "PH") text = "p" + PageNo();
    if (Name == "CH") text = "ch";
    if (Name == "DH") text = "dh";
    if (Name == "GH") text = Current().Group;
    if (Name == "CB") text = "c" + std::to_string(Current().N);
    if (Name == "GF") text = std::to_string(groupSum_);
    if (Name == "DF") text = std::to_string(count_);
    if (Name == "RS") text = std::to_string(total_);
    if (Name == "CF") text = "cf" + PageNo();
    if (Name == "PF") text = "pf" + PageNo();
    return {MemoEntry(Name + "Text", text)};
  }

  double FooterHeight() const {
    double height = 0;
    if (s_.ColumnFooter.On) height += s_.ColumnFooter.Height;
    if (s_.PageFooter.On) height += s_.PageFooter.Height;
    return height;
  }
  double FreeSpace() const { return pageHeight_ - FooterHeight() - curY_; }

  // A band printed again at the top of every new page, and whether it was
  // registered while a block was kept together.
  struct THeader {
    std::string Band;
    bool InKeep = false;
  };

  bool OnPage(const std::string& Name) const {
    return std::any_of(pages_.back().begin(), pages_.back().end(), [&](const TBandOut& B) { return B.Name == Name; });
  }
  void Add(const std::string& Name, double Height, std::vector<std::string> Texts) {
    pages_.back().push_back(TBandOut{Name, curY_, Height, std::move(Texts)});
  }
  void RemoveHeader(const std::string& Name) {
    auto at = std::find_if(headerList_.begin(), headerList_.end(), [&](const THeader& H) { return H.Band == Name; });
    if (at != headerList_.end()) headerList_.erase(at);
  }
  void AddHeader(const std::string& Name) { headerList_.push_back({Name, keeping_}); }

  // Keeping together: the first record of a page run keeps nothing.
  void StartKeep(const std::string& Band) {
    if (keeping_ || dontKeep_) return;
    keeping_ = true;
    keepBand_ = Band;
    keepPosition_ = pages_.back().size();
  }
  void EndKeep(const std::string& Band) {
    if (Band != keepBand_) return;
    keeping_ = false;
    keepBand_.clear();
  }
  double BottomOfBands() const {
    double bottom = 0;
    for (const TBandOut& b : pages_.back())
      if (b.Name != "PF") bottom = std::max(bottom, b.Top + b.Height);
    return bottom;
  }

  void BeginPageRun() {
    headerList_ = {{s_.Title.On ? "RT" : ""}, {s_.PageHeader.On ? "PH" : ""}};
    dontKeep_ = true;
    curY_ = 0;
    firstPage_ = true;
    lastPage_ = false;
    StartNewPage();
    headerHeight_ = curY_;
    if (s_.ColumnHeader.On) {
      ShowBand("CH");
      AddHeader("CH");
    }
    RemoveHeader(s_.Title.On ? "RT" : "");
  }

  void StartNewPage() {
    pages_.emplace_back();
    curY_ = 0;
    headerHeight_ = 0;
    for (size_t i = 0; i < headerList_.size(); ++i) {
      const std::string band = headerList_[i].Band;
      if (band.empty() || band == pageBreakBand_) continue;
      if (band == "PH" && firstPage_ && !s_.HeaderOnFirstPage) continue;
      if (keeping_ && headerList_[i].InKeep) continue;
      printingHeaders_ = true;
      ShowBand(band);
      printingHeaders_ = false;
      if (band == "RT") headerList_[i].Band.clear();
      if (band == "PH") headerHeight_ = curY_;
    }
  }

  void EndPage() {
    if (s_.ColumnFooter.On) ShowFooterBand("CF");
    if (lastPage_ && !inSummary_) {
      inSummary_ = true;
      if (s_.Summary.On) ShowBand("RS");
      inSummary_ = false;
    }
    if (s_.PageFooter.On) {
      curY_ = pageHeight_ - s_.PageFooter.Height;
      const bool suppressed = (firstPage_ && !s_.FooterOnFirstPage) || (lastPage_ && !s_.FooterOnLastPage);
      if (!suppressed) ShowFooterBand("PF");
    }
    firstPage_ = false;
  }

  void ShowFooterBand(const std::string& Name) {
    const std::vector<std::string> texts = TextsOf(Name);
    if (!OnPage(Name)) Add(Name, SpecOf(Name).Height, texts);
    curY_ += SpecOf(Name).Height;
  }

  // A single column: a new column is a new page. The page it ends is never
  // the last one. A block kept together moves to the new page, once.
  void NewPage() {
    std::vector<TBandOut> kept;
    if (keeping_) {
      std::vector<TBandOut>& page = pages_.back();
      kept.assign(page.begin() + static_cast<std::ptrdiff_t>(keepPosition_), page.end());
      page.resize(keepPosition_);
    }
    const bool last = lastPage_;
    lastPage_ = false;
    EndPage();
    StartNewPage();
    lastPage_ = last;
    if (keeping_) {
      const double shift = kept.empty() ? 0 : curY_ - kept.front().Top;
      for (TBandOut& band : kept) {
        band.Top += shift;
        pages_.back().push_back(band);
      }
      curY_ = BottomOfBands();
    }
    keeping_ = false;
  }

  // A page break that a band makes for itself: the band is shown by its
  // own caller, not printed again as a header of the new page.
  void BreakFor(const std::string& Band) {
    const std::string outer = pageBreakBand_;
    pageBreakBand_ = Band;
    NewPage();
    pageBreakBand_ = outer;
  }

  void ShowBand(const std::string& Name) {
    OutputBand(Name);
    if (Name == "MD" && s_.Child.On) ShowBand("CB");
  }

  void OutputBand(const std::string& Name) {
    if (Name == "MD" && !printingHeaders_ && s_.StartNewPage && lineThrough_ != 1) BreakFor(Name);
    double height = SpecOf(Name).Height;
    std::vector<std::string> texts;
    double bodyHeight = s_.BodyHeight;
    if (Name == "MD") {
      if (s_.BodyStretches) bodyHeight = std::max(bodyHeight, oracle_.NeededHeight(Current().Body));
      if (s_.Stretched) height = std::max(s_.CodeTop + 12, bodyHeight);
      texts = {MemoEntry("Code", std::to_string(Current().N)), MemoEntry("Body", Current().Body)};
    } else {
      texts = TextsOf(Name);
    }
    if (!printingHeaders_ && FreeSpace() < height) {
      if (Name == "MD" && s_.AllowSplit) {
        SplitMaster(bodyHeight);
        return;
      }
      BreakFor(Name);
    }
    if (!printingHeaders_ || !OnPage(Name)) Add(Name, height, texts);
    curY_ += height;
  }

  void SplitMaster(double BodyHeight) {
    struct TPending {
      std::string Name;
      double Top, Height, Saved;
      bool Stretches;
      std::string Rest;
    };
    std::vector<TPending> pending = {
        {"Code", s_.CodeTop, 12, 12, false, std::to_string(Current().N)},
        {"Body", 0, BodyHeight, BodyHeight, s_.BodyStretches, Current().Body}};
    bool afterBreak = false;
    // The band stands at its place in the definition while its first piece
    // is fitted, and where the last piece went for each further one.
    double bandTop = kMasterTop;
    while (!pending.empty()) {
      const double limit = std::max(FreeSpace(), 0.0);
      const bool fresh = afterBreak || curY_ <= headerHeight_ + 0.0001;
      const std::vector<TPending> standing = pending;
      struct TPiece {
        std::string Name, Text;
        double Bottom;
      };
      std::vector<TPiece> output;
      for (size_t i = 0; i < pending.size();) {
        TPending& p = pending[i];
        const double top = p.Top, bottom = p.Top + p.Height;
        if (bottom <= limit) {
          output.push_back({p.Name, p.Rest, bottom});
          pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
          continue;
        }
        if (top < limit) {
          if (p.Stretches) {
            p.Height = limit - top;
            const TTextOracle::TFit fit = oracle_.Fit(p.Rest, p.Height, bandTop);
            if (std::abs(fit.Unused - p.Height) < 0.0001) {
              p.Top = limit;
              p.Height = p.Saved;
            } else {
              output.push_back({p.Name, fit.Kept, top + p.Height});
              p.Saved = p.Saved - p.Height + fit.Unused;
              p.Rest = fit.Rest;
            }
          } else {
            p.Top = limit;
          }
        }
        ++i;
      }
      if (fresh && output.empty()) {
        for (size_t i = 0; i < pending.size(); ++i)
          output.push_back({pending[i].Name, pending[i].Rest, standing[i].Top + standing[i].Height});
        pending.clear();
      }
      double height = 0;
      for (const TPiece& piece : output) height = std::max(height, piece.Bottom);
      if (!output.empty()) {
        // The prepared band keeps its objects in their order: the code first.
        std::stable_sort(output.begin(), output.end(),
                         [](const TPiece& A, const TPiece& B) { return A.Name == "Code" && B.Name != "Code"; });
        std::vector<std::string> texts;
        for (const TPiece& piece : output) texts.push_back(MemoEntry(piece.Name, piece.Text));
        Add("MD", height, texts);
      }
      bandTop = curY_;
      curY_ += height;
      if (!pending.empty()) {
        BreakFor("MD");
        afterBreak = true;
      }
      for (TPending& p : pending) {
        const double moved = p.Top - limit;
        p.Top = p.Stretches ? std::max(moved, 0.0) : moved;
        if (p.Stretches) p.Height = p.Saved;
      }
    }
  }

  void RunRecords() {
    bool printed = false;
    std::string lastKey;
    for (size_t i = 0; i < rows_.size(); ++i) {
      current_ = i;
      if (!printed) {
        if (s_.Header.On) {
          if (s_.HeaderReprints) AddHeader("DH");
          ShowBand("DH");
        }
        if (s_.GroupHeader.On) ShowGroupHeader();
      } else if (s_.GroupHeader.On && rows_[i].Group != lastKey) {
        current_ = i - 1;
        ShowGroupFooter();
        current_ = i;
        ShowGroupHeader();
      }
      if (s_.GroupHeader.On) lastKey = rows_[i].Group;
      lineThrough_ = static_cast<int>(i) + 1;
      ShowBand("MD");
      printed = true;
      dontKeep_ = false;
      groupSum_ += rows_[i].N;
      total_ += rows_[i].N;
      ++count_;
    }
    if (!printed) return;
    if (s_.GroupHeader.On) ShowGroupFooter();
    if (s_.Footer.On) ShowBand("DF");
    count_ = 0;
    RemoveHeader("DH");
  }

  void ShowGroupHeader() {
    if (s_.GroupKept) StartKeep("GH");
    ShowBand("GH");
    if (s_.GroupReprints) AddHeader("GH");
  }
  void ShowGroupFooter() {
    if (s_.GroupFooter.On) ShowBand("GF");
    groupSum_ = 0;
    RemoveHeader("GH");
    if (s_.GroupKept) EndKeep("GH");
  }

  const TReportSpec& s_;
  const std::vector<TRow>& rows_;
  TTextOracle& oracle_;
  const double pageHeight_;
  TPagesOut pages_;
  std::vector<THeader> headerList_;
  std::string pageBreakBand_, keepBand_;
  bool keeping_ = false, dontKeep_ = false;
  size_t keepPosition_ = 0;
  double curY_ = 0, headerHeight_ = 0;
  bool firstPage_ = false, lastPage_ = false, printingHeaders_ = false, inSummary_ = false;
  size_t current_ = 0;
  int lineThrough_ = 0;
  long groupSum_ = 0, total_ = 0, count_ = 0;
};

// ---------------------------------------------------------------------------
// The report under test, made to match a spec

class TRandomReport {
 public:
  TRandomReport() {
    table_ = r.Table("T", {{"N", ftInteger}, {"G", ftString}, {"Body", ftString}}, {}, 8000);
  }

  void Apply(const TReportSpec& S, const std::vector<TRow>& Rows) {
    Sync<TfrxReportTitle>("RT", S.Title, 0, "title");
    auto* pageHeader = Sync<TfrxPageHeader>("PH", S.PageHeader, 30, "p[Page#]");
    if (pageHeader) pageHeader->PrintOnFirstPage = S.HeaderOnFirstPage;
    Sync<TfrxColumnHeader>("CH", S.ColumnHeader, 60, "ch");
    auto* header = Sync<TfrxHeader>("DH", S.Header, 100, "dh");
    if (header) header->ReprintOnNewPage = S.HeaderReprints;
    auto* group = Sync<TfrxGroupHeader>("GH", S.GroupHeader, 200, "[T.\"G\"]");
    if (group) {
      group->Condition = "T.\"G\"";
      group->ReprintOnNewPage = S.GroupReprints;
      group->KeepTogether = S.GroupKept;
    }
    auto* master = Sync<TfrxMasterData>("MD", S.Master, kMasterTop, "");
    master->SetDataSet(table_);
    master->AllowSplit = S.AllowSplit;
    master->Stretched = S.Stretched;
    master->StartNewPage = S.StartNewPage;
    master->OnBeforePrint = "MDBefore";
    auto* code = static_cast<TfrxMemoView*>(r.Report().FindObject("Code"));
    if (!code) code = r.Memo(master, "Code", "[T.\"N\"]", 0, 0, 90, 12);
    code->SetTop(S.CodeTop);
    auto* body = static_cast<TfrxMemoView*>(r.Report().FindObject("Body"));
    if (!body) body = r.Memo(master, "Body", "[T.\"Body\"]", 100, 0, 300, 20);
    body->SetHeight(S.BodyHeight);
    body->StretchMode = S.BodyStretches ? smActualHeight : smDontStretch;
    master->SetChild(Sync<TfrxChild>("CB", S.Child, 400, "c[T.\"N\"]"));
    Sync<TfrxGroupFooter>("GF", S.GroupFooter, 500, "[SUM(<T.\"N\">,MD)]");
    Sync<TfrxFooter>("DF", S.Footer, 600, "[COUNT(MD)]");
    Sync<TfrxReportSummary>("RS", S.Summary, 700, "[SUM(<T.\"N\">,MD)]");
    Sync<TfrxColumnFooter>("CF", S.ColumnFooter, 800, "cf[Page#]");
    auto* pageFooter = Sync<TfrxPageFooter>("PF", S.PageFooter, 900, "pf[Page#]");
    if (pageFooter) {
      pageFooter->PrintOnFirstPage = S.FooterOnFirstPage;
      pageFooter->PrintOnLastPage = S.FooterOnLastPage;
    }

    auto* data = static_cast<TADODataSet*>(table_->DataSet());
    while (!data->IsEmpty()) {
      data->First();
      data->Delete();
    }
    for (const TRow& row : Rows) data->AppendRecord({Variant(row.N), Variant(row.Group), Variant(row.Body)});
    data->First();

    r.Report().ScriptLanguage = S.Language;
    r.Report().ScriptText()->SetText(Script(S));
  }

  // The report's pages, bands and text objects by name, as the definition
  // holds them.
  std::string Outline() {
    std::string text;
    for (TfrxComponent* c : r.Report().AllObjects()) text += c->Name() + " ";
    return text;
  }

  // The objects of the script's own that the main block makes when a
  // handler tries a fault, for the fault to free: a view in the master band,
  // a data band and a page, all without a name. Frees those left.
  int FreeScriptObjects() {
    std::vector<TfrxComponent*> made;
    for (TfrxComponent* c : r.Report().AllObjects())
      if (c->Name().empty()) made.push_back(c);
    for (TfrxComponent* c : made) c->Free();
    return static_cast<int>(made.size());
  }

  TEngineTestReport r;

 private:
  template <typename T>
  T* Sync(const std::string& Name, const TBandSpec& Spec, double Top, const std::string& Text) {
    auto* band = dynamic_cast<T*>(r.Report().FindObject(Name));
    if (!Spec.On) {
      if (band) band->Free();
      return nullptr;
    }
    if (!band) {
      band = r.Band<T>(Name, Top, Spec.Height);
      if (!Text.empty()) r.Memo(band, Name + "Text", Text, 0, 0, 200, Spec.Height);
    }
    band->SetHeight(Spec.Height);
    if (auto* memo = dynamic_cast<TfrxMemoView*>(r.Report().FindObject(Name + "Text"))) memo->SetHeight(Spec.Height);
    return band;
  }

  // The handler counts its calls; at call FaultAt it makes a stream S and
  // tries the fault, freeing S afterwards. The main block then makes the
  // objects M, B and P (see FreeScriptObjects).
  static std::string Script(const TReportSpec& S) {
    const std::string at = std::to_string(S.FaultAt);
    const std::string fault = S.FaultAt > 0 ? StatementIn(S.Language, S.Fault) : "";
    const bool faults = S.FaultAt > 0;
    if (S.Language == "PascalScript")
      return "var Calls: Integer; S: TMemoryStream; M: TfrxMemoView; B: TfrxMasterData; P: TfrxReportPage;\r\n"
             "procedure MDBefore(Sender: TfrxComponent);\r\nbegin\r\n"
             "  Calls := Calls + 1;\r\n  Report.Variables['Calls'] := Calls;\r\n" +
             (faults ? "  if Calls = " + at + " then begin\r\n    S := TMemoryStream.Create;\r\n    try\r\n      " +
                           fault + ";\r\n    finally\r\n      S.Free;\r\n    end;\r\n  end;\r\n"
                     : "") +
             "end;\r\nbegin\r\n  Calls := 0;\r\n  Report.Variables['Calls'] := 0;\r\n" +
             (faults ? "  M := TfrxMemoView.Create(MD);\r\n  B := TfrxMasterData.Create(Page1);\r\n"
                       "  P := TfrxReportPage.Create(Report);\r\n"
                     : "") +
             "end.";
    if (S.Language == "C++Script")
      return "int Calls; TMemoryStream S; TfrxMemoView M; TfrxMasterData B; TfrxReportPage P;\r\n"
             "void MDBefore(TfrxComponent Sender) {\r\n  Calls = Calls + 1;\r\n"
             "  Report.Variables[\"Calls\"] = Calls;\r\n" +
             (faults ? "  if (Calls == " + at + ") {\r\n    S = new TMemoryStream;\r\n    try {\r\n      " + fault +
                           ";\r\n    } finally {\r\n      delete S;\r\n    }\r\n  }\r\n"
                     : "") +
             "}\r\n{\r\n  Calls = 0;\r\n  Report.Variables[\"Calls\"] = 0;\r\n" +
             (faults ? "  M = new TfrxMemoView(MD);\r\n  B = new TfrxMasterData(Page1);\r\n"
                       "  P = new TfrxReportPage(Report);\r\n"
                     : "") +
             "}";
    if (S.Language == "JScript")
      return "var Calls = 0, S, M, B, P;\r\nfunction MDBefore(Sender) {\r\n  Calls = Calls + 1;\r\n"
             "  Report.Variables[\"Calls\"] = Calls;\r\n" +
             (faults ? "  if (Calls == " + at + ") {\r\n    S = new TMemoryStream;\r\n    try {\r\n      " + fault +
                           ";\r\n    } finally {\r\n      S.Free();\r\n    }\r\n  }\r\n"
                     : "") +
             "}\r\nReport.Variables[\"Calls\"] = 0;\r\n" +
             (faults ? "M = new TfrxMemoView(MD);\r\nB = new TfrxMasterData(Page1);\r\nP = new TfrxReportPage(Report);\r\n"
                     : "");
    return "dim Calls, S, M, B, P\r\nsub MDBefore(Sender)\r\n  Calls = Calls + 1\r\n"
           "  Report.Variables[\"Calls\"] = Calls\r\n" +
           (faults ? "  if Calls = " + at + " then\r\n    S = new TMemoryStream\r\n    try\r\n      " + fault +
                         "\r\n    finally\r\n      S.Free\r\n    end try\r\n  end if\r\n"
                   : "") +
           "end sub\r\nCalls = 0\r\nReport.Variables[\"Calls\"] = 0\r\n" +
           (faults ? "M = new TfrxMemoView(MD)\r\nB = new TfrxMasterData(Page1)\r\nP = new TfrxReportPage(Report)\r\n"
                   : "");
  }

  TfrxDBDataset* table_ = nullptr;
};

// ---------------------------------------------------------------------------
// Random reports and edits

// The bands a random report may leave out: how often each is there and the
// heights it takes (none so tall that a page holding its repeated headers
// and footers has no room for a record).
struct TOptionalBand {
  TBandSpec TReportSpec::*Band;
  int Percent, Low, High;
};
constexpr TOptionalBand kOptionalBands[] = {
    {&TReportSpec::Title, 50, 10, 250},       {&TReportSpec::PageHeader, 60, 10, 80},
    {&TReportSpec::ColumnHeader, 30, 10, 40}, {&TReportSpec::Header, 50, 10, 40},
    {&TReportSpec::GroupHeader, 50, 10, 40},  {&TReportSpec::Child, 30, 10, 30},
    {&TReportSpec::GroupFooter, 70, 10, 30},  {&TReportSpec::Footer, 50, 10, 30},
    {&TReportSpec::Summary, 50, 10, 60},      {&TReportSpec::ColumnFooter, 40, 10, 45},
    {&TReportSpec::PageFooter, 60, 10, 60},
};

class TGenerator {
 public:
  explicit TGenerator(unsigned Seed) : rng_(Seed) {}

  int Between(int Low, int High) { return Low + static_cast<int>(rng_() % static_cast<unsigned>(High - Low + 1)); }
  bool Chance(int Percent) { return Between(1, 100) <= Percent; }

  TReportSpec Report() {
    TReportSpec s;
    for (const TOptionalBand& band : kOptionalBands)
      s.*band.Band = TBandSpec{Chance(band.Percent), double(Between(band.Low, band.High))};
    // A group footer belongs to a group header.
    s.GroupFooter.On = s.GroupFooter.On && s.GroupHeader.On;
    s.Master = TBandSpec{true, double(Between(14, 60))};
    Flags(s);
    return s;
  }

  void Flags(TReportSpec& S) {
    S.HeaderOnFirstPage = !Chance(25);
    S.FooterOnFirstPage = !Chance(25);
    S.FooterOnLastPage = !Chance(25);
    S.HeaderReprints = Chance(50);
    S.GroupReprints = Chance(50);
    S.GroupKept = Chance(40);
    S.AllowSplit = Chance(50);
    S.Stretched = Chance(60);
    S.StartNewPage = Chance(8);
    S.BodyStretches = !Chance(20);
    S.CodeTop = Chance(60) ? 0 : Between(0, static_cast<int>(S.Master.Height) - 12);
    S.BodyHeight = Between(12, static_cast<int>(S.Master.Height));
    const char* const languages[] = {"PascalScript", "C++Script", "BasicScript", "JScript"};
    S.Language = languages[Between(0, 3)];
  }

  std::vector<TRow> Rows(const TReportSpec& S) {
    std::vector<TRow> rows;
    const int count = Chance(10) ? 0 : Between(1, 30);
    int group = 0, left = 0;
    for (int n = 1; n <= count; ++n) {
      if (left == 0) {
        ++group;
        left = Between(1, 8);
      }
      --left;
      // A band that may not split keeps to texts that fit a page.
      const int lines = S.AllowSplit && Chance(15) ? Between(15, 90) : Between(0, Chance(70) ? 2 : 12);
      std::string body;
      for (int l = 1; l <= lines; ++l) body += (l > 1 ? "\r\n" : "") + ("r" + std::to_string(n) + " line " + std::to_string(l));
      rows.push_back({n * 3 + Between(0, 2), "g" + std::to_string(group), body});
    }
    return rows;
  }

  // An edit between prepares: one thing of the report changes.
  std::string Edit(TReportSpec& S, std::vector<TRow>& Rows) {
    S.FaultAt = 0;
    switch (Between(0, 6)) {
      case 0: {
        TBandSpec& band = S.*kOptionalBands[Between(0, static_cast<int>(std::size(kOptionalBands)) - 1)].Band;
        band.On = !band.On;
        S.GroupFooter.On = S.GroupFooter.On && S.GroupHeader.On;
        return "a band on or off";
      }
      case 1: {
        const TOptionalBand& band = kOptionalBands[Between(0, static_cast<int>(std::size(kOptionalBands)) - 1)];
        (S.*band.Band).Height = Between(band.Low, band.High);
        return "a band's height";
      }
      case 2:
        S.Master.Height = Between(14, 60);
        S.CodeTop = std::min(S.CodeTop, S.Master.Height - 12);
        S.BodyHeight = std::min(S.BodyHeight, S.Master.Height);
        return "the master band's height";
      case 3: {
        const bool split = S.AllowSplit;
        Flags(S);
        if (split && !S.AllowSplit) Rows = this->Rows(S);
        return "the flags";
      }
      case 4:
        Rows = this->Rows(S);
        return "the records";
      default: {
        if (Rows.empty()) return "nothing";
        const char* const faults[] = {"MD.Clear()",
                                      "Page1.Clear()",
                                      "Report.Clear()",
                                      "Report.LoadFromFile(\"/no such folder/none.fr3\")",
                                      "MD.LoadFromStream(S)",
                                      "Report.LoadFromStream(S)",
                                      "M.Free()",
                                      "B.Free()",
                                      "P.Free()",
                                      "Code.Parent = Page1",
                                      "MD.Assign(Page1)",
                                      "Report.ShowReport()"};
        S.FaultAt = Between(1, static_cast<int>(Rows.size()));
        S.Fault = faults[Between(0, static_cast<int>(std::size(faults)) - 1)];
        return "a handler that tries " + S.Fault;
      }
    }
  }

 private:
  std::mt19937 rng_;
};

TEST(frxEngineModelTest, RandomReportsPrintAsThePageModelSays) {
  TTextOracle oracle;
  random_run::ForEachSeed(3, [&](unsigned Seed) {
    random_run::TStepLog log{Seed, {}};
    TGenerator random(Seed);
    TReportSpec spec = random.Report();
    std::vector<TRow> rows = random.Rows(spec);
    TRandomReport report;
    TEngineTestReport& r = report.r;
    const double pageHeight =
        (r.Page()->PaperHeight() - r.Page()->TopMargin - r.Page()->BottomMargin) * frxMmToUnits;

    for (int step = 0; step < 4; ++step) {
      if (step > 0) log.Steps.push_back(random.Edit(spec, rows));
      log.Steps.push_back("prepare " + spec.Describe() + "; " + std::to_string(rows.size()) + " records");
      report.Apply(spec, rows);
      const std::string definition = report.Outline();

      if (spec.FaultAt > 0) {
        ASSERT_FALSE(r.Prepare()) << log.Text();
        const std::string errors = r.Report().Errors()->Text();
        ASSERT_NE(errors.find("while the report is being prepared"), std::string::npos) << errors << log.Text();
        ASSERT_EQ(report.FreeScriptObjects(), 3) << "the script's M, B and P stay" << log.Text();
        ASSERT_EQ(report.Outline(), definition) << log.Text();
        ASSERT_FALSE(r.Engine()->Running) << log.Text();
        continue;
      }

      ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text() << log.Text();
      const TPagesOut pages = ReadPages(r.Pages());
      const TPagesOut expected = TPageModel(spec, rows, oracle, pageHeight).Run();
      const std::string difference = Difference(expected, pages);
      ASSERT_EQ(difference, "") << log.Text() << "\nexpected:" << Listing(expected) << "\ngot:" << Listing(pages);
      EXPECT_EQ(r.Report().Variables()->Variables("Calls").AsInteger(), static_cast<Integer>(rows.size()))
          << log.Text();

      for (size_t p = 0; p < pages.size(); ++p)
        for (const TBandOut& band : pages[p]) {
          ASSERT_GE(band.Top, -kTolerance) << "page " << p + 1 << " " << Describe(band) << log.Text();
          ASSERT_LE(band.Top + band.Height, pageHeight + kTolerance)
              << "page " << p + 1 << " " << Describe(band) << log.Text();
        }

      // Every page has its page header and footer, but where they are not
      // printed on the first or the last page.
      for (size_t p = 0; p < pages.size(); ++p) {
        auto has = [&](const char* Name) {
          return std::any_of(pages[p].begin(), pages[p].end(), [&](const TBandOut& B) { return B.Name == Name; });
        };
        const bool headed = spec.PageHeader.On && (p > 0 || spec.HeaderOnFirstPage);
        const bool footed = spec.PageFooter.On && (p > 0 || spec.FooterOnFirstPage) &&
                            (p + 1 < pages.size() || spec.FooterOnLastPage);
        ASSERT_EQ(has("PH"), headed) << "page " << p + 1 << log.Text() << Listing(pages);
        ASSERT_EQ(has("PF"), footed) << "page " << p + 1 << log.Text() << Listing(pages);
      }

      // Prepared again, the pages are the same.
      ASSERT_TRUE(r.Prepare()) << r.Report().Errors()->Text() << log.Text();
      ASSERT_EQ(Difference(pages, ReadPages(r.Pages())), "") << "a second prepare" << log.Text();

      // The prepared pages read back from their saved text.
      {
        TMemoryStream saved;
        r.Pages()->SaveToStream(saved);
        saved.SetPosition(0);
        TfrxReport reader(nullptr);
        reader.PreviewPages()->LoadFromStream(saved);
        ASSERT_EQ(Difference(pages, ReadPages(reader.PreviewPages())), "")
            << "the prepared pages read back" << log.Text();
      }
      // The definition read back from its saved text prepares the same pages.
      if (step == 3) {
        TMemoryStream saved;
        r.Report().SaveToStream(saved);
        saved.SetPosition(0);
        TEngineTestReport copy;
        copy.Report().LoadFromStream(saved);
        ASSERT_EQ(copy.Report().Errors()->Count(), 0) << copy.Report().Errors()->Text() << log.Text();
        // The table belongs to the test's module, which the saved text does
        // not name: the copy is bound to it by its name, as a host binds its
        // tables.
        static_cast<TfrxDataBand*>(copy.Report().FindObject("MD"))->SetDataSetName("T");
        ASSERT_TRUE(copy.Prepare()) << copy.Report().Errors()->Text() << log.Text();
        ASSERT_EQ(Difference(pages, ReadPages(copy.Pages())), "") << "the definition read back" << log.Text();
      }
    }
  });
}

}  // namespace
