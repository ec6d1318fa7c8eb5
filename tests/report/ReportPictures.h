// Report definitions and prepared reports holding picture files as they
// stand, written as text: a report that saved them would write each picture
// again as its class saves it, and could not hold one it refuses to read.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using TPictureFiles = std::vector<std::pair<std::string, std::string>>;  // class name, file

// A picture view's Picture.PropData: the binary property "Data" holding the
// class name and the file with its length, in hexadecimal digits.
inline std::string PicturePropData(const std::string& Class, const std::string& File) {
  auto put = [](std::string& Out, uint32_t Value) {
    for (int i = 0; i < 4; ++i) Out.push_back(static_cast<char>((Value >> (8 * i)) & 0xFF));
  };
  std::string data = std::string("\4Data") + '\x0A';  // the name, then a binary value
  put(data, static_cast<uint32_t>(1 + Class.size() + 4 + File.size()));
  data += static_cast<char>(Class.size()) + Class;
  put(data, static_cast<uint32_t>(File.size()));
  data += File;
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(data.size() * 2);
  for (unsigned char c : data) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

// A report definition whose one data band holds a picture view for each
// picture.
inline std::string ReportDefinitionOfPictures(const TPictureFiles& Pictures) {
  std::string views;
  for (size_t i = 0; i < Pictures.size(); ++i)
    views += "<TfrxPictureView Name=\"Picture" + std::to_string(i + 1) + "\" Left=\"" + std::to_string(110 * i) +
             "\" Top=\"0\" Width=\"100\" Height=\"100\" Picture.PropData=\"" +
             PicturePropData(Pictures[i].first, Pictures[i].second) + "\"/>";
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport><TfrxReportPage Name=\"Page1\">"
         "<TfrxMasterData Name=\"MasterData1\" Top=\"0\" Width=\"700\" Height=\"100\" RowCount=\"1\">" +
         views + "</TfrxMasterData></TfrxReportPage></TfrxReport>";
}

// A prepared report of one page a picture: each page's picture view (a copy
// of the source page's Picture1) holds a picture.
inline std::string PreparedReportOfPictures(const TPictureFiles& Pictures) {
  std::string pages;
  for (const auto& [name, file] : Pictures)
    pages += "<page0><p1 Picture.PropData=\"" + PicturePropData(name, file) + "\"/></page0>";
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><preparedreport><previewpages>" + pages +
         "</previewpages><outline/><report><TfrxReport DotMatrixReport=\"0\"/></report><sourcepages>"
         "<TfrxReportPage Name=\"Page1\"><TfrxPictureView Name=\"Picture1\" Left=\"0\" Top=\"0\" Width=\"100\" "
         "Height=\"100\"/></TfrxReportPage></sourcepages><dictionary><p1 name=\"Page0.Picture1\"/></dictionary>"
         "</preparedreport>";
}
