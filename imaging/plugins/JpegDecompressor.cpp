/*
 * Ties the JPEG library's C callbacks to a plug-in stream and to C++ exceptions. The constructor
 * installs the error handlers, creates the decompressor and then attaches the source, whose
 * callbacks refill one block on demand. Info points into Errors and Source of the same object, so
 * the object must stay where it was built.
 */
#include "imaging/plugins/JpegDecompressor.h"

#include <jerror.h>

#include "imaging/plugins/DecodeError.h"
#include "imaging/plugins/PluginStream.h"

namespace {
// The library requires that error_exit does not return; throwing meets that and carries the
// formatted text to the caller.
[[noreturn]] void RaiseError(j_common_ptr Info)
{
    char Text[JMSG_LENGTH_MAX];
    (*Info->err->format_message)(Info, Text);
    throw TDecodeError(Text);
}

void OnMessage(j_common_ptr Info, int Level)
{
    // Level -1 is a warning: the first one ends the decode; trace messages pass.
    if (Level < 0)
        RaiseError(Info);
}

void NoOutput(j_common_ptr) {}
}  // namespace

void UseThrowingErrors(jpeg_error_mgr& Errors)
{
    // Fills in every handler, so the replacements have to follow it.
    jpeg_std_error(&Errors);
    Errors.error_exit = RaiseError;
    Errors.emit_message = OnMessage;
    Errors.output_message = NoOutput;
}

TJpegDecompressor::TJpegDecompressor(TPluginStream& Stream)
{
    UseThrowingErrors(Errors);
    // Must be set before creation, which can already report errors through it.
    Info.err = &Errors;
    try {
        jpeg_create_decompress(&Info);
        Source.Block = static_cast<JOCTET*>((*Info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&Info),
                                                                      JPOOL_PERMANENT, JpegSourceBlock));
    } catch (...) {
        // A constructor that throws gets no destructor call, so the library's memory is released
        // here.
        jpeg_destroy_decompress(&Info);
        throw;
    }
    Source.Pub.init_source = NoOp;
    Source.Pub.fill_input_buffer = FillInputBuffer;
    Source.Pub.skip_input_data = SkipInputData;
    Source.Pub.resync_to_restart = jpeg_resync_to_restart;
    Source.Pub.term_source = NoOp;
    // An empty buffer makes the library call FillInputBuffer on its first read.
    Source.Pub.bytes_in_buffer = 0;
    Source.Pub.next_input_byte = nullptr;
    Source.Stream = &Stream;
    Source.StartOfFile = true;
    Info.src = &Source.Pub;
}

TJpegDecompressor::~TJpegDecompressor() { jpeg_destroy_decompress(&Info); }

boolean TJpegDecompressor::FillInputBuffer(j_decompress_ptr Info)
{
    // The cast holds only while Pub is the first member of TSource.
    TSource* S = reinterpret_cast<TSource*>(Info->src);
    int32_t Got = StreamRead(*S->Stream, S->Block, JpegSourceBlock);
    if (Got <= 0) {
        // No data at the very start is an empty input; later it is a truncated picture.
        if (S->StartOfFile)
            ERREXIT(Info, JERR_INPUT_EMPTY);
        WARNMS(Info, JWRN_JPEG_EOF);
        // A fake end marker, should the warning ever pass.
        S->Block[0] = 0xFF;
        S->Block[1] = JPEG_EOI;
        Got = 2;
    }
    S->Pub.next_input_byte = S->Block;
    S->Pub.bytes_in_buffer = static_cast<size_t>(Got);
    S->StartOfFile = false;
    return TRUE;
}

void TJpegDecompressor::SkipInputData(j_decompress_ptr Info, long Count)
{
    jpeg_source_mgr* Src = Info->src;
    if (Count <= 0)
        return;
    // With 100 bytes buffered and full refills, skipping 70000 leaves 69900, then 4364 after one
    // whole block, and the pointer moves 4364 into the next.
    while (Count > static_cast<long>(Src->bytes_in_buffer)) {
        Count -= static_cast<long>(Src->bytes_in_buffer);
        FillInputBuffer(Info);
    }
    Src->next_input_byte += Count;
    Src->bytes_in_buffer -= static_cast<size_t>(Count);
}
