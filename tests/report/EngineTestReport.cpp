/*
 * Builds the report that the band engine tests assemble in code, and reads its prepared pages
 * back. The constructor gives a fresh report a real engine and prepared pages, and creates one
 * page with 10 mm margins. Band, Memo and Table then add to that page and to the report's data
 * sets, and Prepare runs the engine. Bands, Names and Texts walk the prepared pages afterwards.
 * The data sets are created on the module component, which the destructor frees after the report.
 */
#include "tests/report/EngineTestReport.h"

#include <cstdio>

#include "platform/db/FieldDefs.h"
#include "platform/rtl/Utf8.h"
#include "report/frxReportOptions.h"


std::string NumberedLines(int Count) {
  std::string text;
  for (int i = 1; i <= Count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

std::vector<std::string> LinesOf(const std::string& Text) {
  std::vector<std::string> lines;
  std::string rest = Text;
  // Each pass cuts one CR LF-terminated line off the front of rest. Empty lines (at == 0) are
  // dropped, so "a\r\n\r\nb" gives {"a", "b"}.
  for (size_t at; (at = rest.find("\r\n")) != std::string::npos; rest.erase(0, at + 2))
    if (at > 0) lines.push_back(rest.substr(0, at));
  // A last line without a CR LF is still kept.
  if (!rest.empty()) lines.push_back(rest);
  return lines;
}

std::string StatementIn(const std::string& Language, std::string Statement) {
  auto replaceAll = [](std::string Text, const std::string& From, const std::string& To) {
    // The search resumes after the inserted text, so a To that contains From is not replaced
    // again.
    for (size_t at = Text.find(From); at != std::string::npos; at = Text.find(From, at + To.size()))
      Text.replace(at, From.size(), To);
    return Text;
  };
  if (Language == "PascalScript" || Language == "BasicScript") {
    // Both forms drop the "()" of a call without arguments, so "Stop()" becomes "Stop". A
    // statement that is only "()" is left as it is.
    if (Statement.size() > 2 && Statement.compare(Statement.size() - 2, 2, "()") == 0)
      Statement.resize(Statement.size() - 2);
  }
  // In the PascalScript form, A = "x" becomes A := 'x'. Languages other than PascalScript and
  // BasicScript get the statement unchanged.
  if (Language == "PascalScript") Statement = replaceAll(replaceAll(Statement, "\"", "'"), " = ", " := ");
  return Statement;
}

TEngineTestReport::TEngineTestReport() : module_(new TComponent(nullptr)), report_(new TfrxReport(nullptr)) {
  module_->SetName("EngineModule");
  report_->SetName("Report1");
  report_->SetEngine(std::make_unique<TfrxEngine>(report_.get()));
  report_->SetPreviewPages(std::make_unique<TfrxPreviewPages>(report_.get()));
  // The tests keep pointers to the report's objects across a run.
  report_->EngineOptions()->ReloadAfterPreparing = false;
  report_->EngineOptions()->NewSilentMode = simSilent;
  page_ = new TfrxReportPage(report_.get());
  page_->SetName("Page1");
  page_->LeftMargin = page_->RightMargin = page_->TopMargin = page_->BottomMargin = 10;
}

TEngineTestReport::~TEngineTestReport() {
  // The report is released before the module, which owns the data sets the report refers to.
  report_.reset();
  module_.reset();
}

TfrxMemoView* TEngineTestReport::Memo(TfrxComponent* Parent, const std::string& Name, const std::string& Text,
                                      double Left, double Top, double Width, double Height) {
  auto* memo = new TfrxMemoView(Parent);
  memo->SetName(Name);
  memo->SetBounds(Left, Top, Width, Height);
  // The memo holds UTF-16 text, so the UTF-8 argument is converted first.
  memo->SetText(Utf8ToUtf16(Text));
  return memo;
}

TfrxDBDataset* TEngineTestReport::Table(const std::string& Name,
                                        const std::vector<std::pair<std::string, TFieldType>>& Fields,
                                        const std::vector<std::vector<Variant>>& Rows, Integer StringSize) {
  auto* table = new TADODataSet(module_.get());
  table->SetName(Name + "Table");
  for (const auto& [field, type] : Fields) {
    // Only string fields take a width, which is StringSize (40 by default).
    if (type == ftString || type == ftWideString)
      table->FieldDefs().Add(field, type, StringSize);
    else
      table->FieldDefs().Add(field, type);
  }
  // The set must be open before rows can be appended. First then moves back to row one, so the
  // report reads from the top.
  table->Open();
  for (const auto& row : Rows) table->AppendRecord(row);
  table->First();
  auto* set = new TfrxDBDataset(module_.get());
  set->SetName(Name);
  set->SetUserName(Name);
  set->SetDataSet(table);
  // Registering the set with the report lets expressions name it, as in [Name."Field"].
  report_->DataSets()->Add()->SetDataSet(set);
  return set;
}

bool TEngineTestReport::Prepare() { return report_->PrepareReportPages(true); }

std::vector<TPreparedBand> TEngineTestReport::Bands(Integer PageIndex) {
  std::vector<TPreparedBand> result;
  TfrxReportPage* page = Pages()->GetPage(PageIndex);
  for (TfrxComponent* c : page->Objects()) {
    auto* band = dynamic_cast<TfrxBand*>(c);
    if (!band) continue;
    // Only direct children of the page that are bands are read. Text joins the band's memo texts
    // in child order with "|", for example "a|b". A band without memos gets an empty Text.
    TPreparedBand out{band->Name(), band->Left(), band->Top(), band->Height(), std::string()};
    bool first = true;
    for (TfrxComponent* child : band->Objects())
      if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(child)) {
        if (!first) out.Text += "|";
        first = false;
        out.Text += Utf16ToUtf8(memo->Text());
      }
    result.push_back(out);
  }
  return result;
}

std::vector<std::string> TEngineTestReport::Names(Integer PageIndex, bool Tops) {
  std::vector<std::string> names;
  for (const TPreparedBand& band : Bands(PageIndex)) {
    std::string name = band.Name;
    if (Tops) {
      char top[32];
      std::snprintf(top, sizeof top, "@%g", band.Top);
      name += top;
    }
    names.push_back(name);
  }
  return names;
}

std::vector<std::string> TEngineTestReport::Texts(const std::string& Name) {
  std::vector<std::string> texts;
  // Pages are visited in order, so texts from page 0 come before those from page 1.
  for (Integer i = 0; i < PageCount(); ++i)
    for (const TPreparedBand& band : Bands(i))
      if (band.Name == Name) texts.push_back(band.Text);
  return texts;
}
