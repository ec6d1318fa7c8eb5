// Progressive JPEG files written here with libjpeg under a scan script of
// our own, so that a test can make the valid files the program never
// writes: one of the most scans the format allows, each of which walks
// every block of its component again.
#pragma once

#include <jpeglib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace jpeg_files {

struct TWriteError {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
};

inline void JumpOut(j_common_ptr Info) { std::longjmp(reinterpret_cast<TWriteError*>(Info->err)->Jump, 1); }

// One scan of a single component: coefficients Ss..Se, successive
// approximation bits Ah (0 on the first scan) and Al.
inline jpeg_scan_info Scan(int Ss, int Se, int Ah, int Al) {
  jpeg_scan_info s{};
  s.comps_in_scan = 1;
  s.component_index[0] = 0;
  s.Ss = Ss;
  s.Se = Se;
  s.Ah = Ah;
  s.Al = Al;
  return s;
}

// The script of the most scans a grey picture may have: the DC value and
// then every AC coefficient on its own, each sent a bit at a time from bit
// 10 down (11 scans each): 704 scans.
inline std::vector<jpeg_scan_info> MostScans() {
  constexpr int kTopBit = 10;  // the highest the encoder allows
  std::vector<jpeg_scan_info> scans;
  scans.push_back(Scan(0, 0, 0, kTopBit));
  for (int al = kTopBit - 1; al >= 0; --al) scans.push_back(Scan(0, 0, al + 1, al));
  for (int k = 1; k < 64; ++k) {
    scans.push_back(Scan(k, k, 0, kTopBit));
    for (int al = kTopBit - 1; al >= 0; --al) scans.push_back(Scan(k, k, al + 1, al));
  }
  return scans;
}

}  // namespace jpeg_files

// A grey progressive JPEG of Width x Height, a left-to-right ramp, in the
// scans of MostScans(), or in its first Count scans when Count is given
// (a start of the script is a valid progression too).
inline std::string GreyProgressiveJpeg(int Width, int Height, size_t Count = 0) {
  std::vector<jpeg_scan_info> scans = jpeg_files::MostScans();
  if (Count > 0 && Count < scans.size()) scans.resize(Count);
  jpeg_compress_struct info{};
  jpeg_files::TWriteError error{};
  info.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = jpeg_files::JumpOut;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<unsigned char> row(static_cast<size_t>(Width));
  for (int x = 0; x < Width; ++x) row[x] = static_cast<unsigned char>(x * 255 / (Width > 1 ? Width - 1 : 1));
  if (setjmp(error.Jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    throw std::runtime_error("libjpeg could not write the test picture");
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(Width);
  info.image_height = static_cast<JDIMENSION>(Height);
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  info.scan_info = scans.data();
  info.num_scans = static_cast<int>(scans.size());
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string out(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return out;
}
