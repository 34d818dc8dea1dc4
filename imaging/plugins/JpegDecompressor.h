// A JPEG decompression object over a plug-in stream: its source reads the
// stream in 64 KiB blocks, and every library error and its first warning
// raise TDecodeError.
#pragma once

#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

#include "imaging/plugins/PluginInterface.h"

constexpr int32_t JpegSourceBlock = 65536;

class TJpegDecompressor {
public:
    explicit TJpegDecompressor(TPluginStream& Stream);
    ~TJpegDecompressor();
    TJpegDecompressor(const TJpegDecompressor&) = delete;
    TJpegDecompressor& operator=(const TJpegDecompressor&) = delete;

    jpeg_decompress_struct Info{};

private:
    struct TSource {
        jpeg_source_mgr Pub;
        TPluginStream* Stream;
        bool StartOfFile;
        JOCTET* Block;  // JpegSourceBlock bytes from the library's own pool
    };

    static boolean FillInputBuffer(j_decompress_ptr Info);
    static void SkipInputData(j_decompress_ptr Info, long Count);
    static void NoOp(j_decompress_ptr) {}

    jpeg_error_mgr Errors{};
    TSource Source{};
};

// Sets up the library's standard error handler with its exits raising TDecodeError.
void UseThrowingErrors(jpeg_error_mgr& Errors);
