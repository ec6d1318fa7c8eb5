// Progressive JPEG files written here with libjpeg under a scan script of
// our own, so that a test can make the valid files the program never
// writes: one of the most scans the format allows, each of which walks
// every block of its component again (704 scans for a grey picture, 2,090
// for a colour one).
#pragma once

#include <jpeglib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace jpeg_files {

struct TWriteError {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
};

inline void JumpOut(j_common_ptr Info) { std::longjmp(reinterpret_cast<TWriteError*>(Info->err)->Jump, 1); }

// One scan of a single component: coefficients Ss..Se, successive
// approximation bits Ah (0 on the first scan) and Al.
inline jpeg_scan_info Scan(int Ss, int Se, int Ah, int Al, int Component = 0) {
  jpeg_scan_info s{};
  s.comps_in_scan = 1;
  s.component_index[0] = Component;
  s.Ss = Ss;
  s.Se = Se;
  s.Ah = Ah;
  s.Al = Al;
  return s;
}

// The script of the most scans a picture of Components components (1 or 3)
// may have: the DC values of all components together, and then every AC
// coefficient of each component on its own, component by component; each
// sent a bit at a time from bit 10 down (11 scans each).
inline std::vector<jpeg_scan_info> MostScans(int Components = 1) {
  constexpr int kTopBit = 10;  // the highest the encoder allows
  std::vector<jpeg_scan_info> scans;
  auto dc = [&scans, Components](int Ah, int Al) {
    jpeg_scan_info s = Scan(0, 0, Ah, Al);
    s.comps_in_scan = Components;
    for (int c = 0; c < Components; ++c) s.component_index[c] = c;
    scans.push_back(s);
  };
  dc(0, kTopBit);
  for (int al = kTopBit - 1; al >= 0; --al) dc(al + 1, al);
  for (int c = 0; c < Components; ++c)
    for (int k = 1; k < 64; ++k) {
      scans.push_back(Scan(k, k, 0, kTopBit, c));
      for (int al = kTopBit - 1; al >= 0; --al) scans.push_back(Scan(k, k, al + 1, al, c));
    }
  return scans;
}

// A progressive JPEG of Width x Height of Components components (1: grey,
// a left-to-right ramp; 3: colour, of one colour, stored as luminance and
// colour halved both ways) in the scans given (set apart from the setjmp
// below, which no local of the caller's may cross).
inline std::string WriteJpeg(int Width, int Height, int Components, std::vector<jpeg_scan_info>& scans) {
  jpeg_compress_struct info{};
  TWriteError error{};
  info.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = JumpOut;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<unsigned char> row(static_cast<size_t>(Width) * Components);
  if (setjmp(error.Jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    throw std::runtime_error("libjpeg could not write the test picture");
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(Width);
  info.image_height = static_cast<JDIMENSION>(Height);
  info.input_components = Components;
  info.in_color_space = Components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  info.scan_info = scans.data();
  info.num_scans = static_cast<int>(scans.size());
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < Width; ++x) {
      unsigned char* px = &row[static_cast<size_t>(x) * Components];
      if (Components == 3) {
        px[0] = 0x20;
        px[1] = 0x80;
        px[2] = 0xE0;
      } else {
        px[0] = static_cast<unsigned char>(x * 255 / (Width > 1 ? Width - 1 : 1));
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string out(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return out;
}

// Such a JPEG in the scans of MostScans(), or in its first Count scans when
// Count is given (a start of the script is a valid progression too).
inline std::string ProgressiveJpeg(int Width, int Height, size_t Count, int Components) {
  std::vector<jpeg_scan_info> scans = MostScans(Components);
  if (Count > 0 && Count < scans.size()) scans.resize(Count);
  return WriteJpeg(Width, Height, Components, scans);
}

// ProgressiveJpeg's file, written once a process: large ones take seconds.
inline const std::string& Written(int Width, int Height, size_t Count, int Components) {
  static std::map<std::tuple<int, int, size_t, int>, std::string> written;
  auto [at, added] = written.try_emplace({Width, Height, Count, Components});
  if (added) at->second = ProgressiveJpeg(Width, Height, Count, Components);
  return at->second;
}

}  // namespace jpeg_files

// A grey progressive JPEG of Width x Height, a left-to-right ramp, in the
// 704 scans of the most a grey picture may have, or in the first Count.
inline const std::string& GreyProgressiveJpeg(int Width, int Height, size_t Count = 0) {
  return jpeg_files::Written(Width, Height, Count, 1);
}

// A colour progressive JPEG of Width x Height in the 2,090 scans of the
// most a colour picture may have, or in the first Count.
inline const std::string& ColourProgressiveJpeg(int Width, int Height, size_t Count) {
  return jpeg_files::Written(Width, Height, Count, 3);
}
