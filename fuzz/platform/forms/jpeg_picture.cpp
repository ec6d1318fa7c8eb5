// Reads the input as a TJPEGImage straight through LoadFromStream
// (fuzz/platform/forms/PictureFuzz.h). Seeds: small files of the kinds the
// class reads, and files that cost far more than their size to decode.
#include <cstddef>
#include <cstdint>

#include "fuzz/platform/forms/PictureFuzz.h"
#include "platform/forms/Jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzOnePicture<TJPEGImage>(data, size); }
