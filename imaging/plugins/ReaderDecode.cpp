// The standard plug-in's BMP and PPM path: the reader chosen by the first byte,
// rows to the host's line callback or into the slot's buffer.
#include "imaging/plugins/InputReader.h"
#include "imaging/plugins/LoaderSlots.h"
#include "imaging/plugins/OrientedCopy.h"
#include "imaging/plugins/StdDecode.h"
#include "imaging/plugins/StdPlugin.h"

void DecodeWithReader(TStdDecode& D)
{
    std::unique_ptr<TInputReader> Reader = SelectInputReader(D.Stream);
    Reader->StartInput();
    const int32_t W = Reader->Width, H = Reader->Height;
    D.Width = W;
    D.Height = H;
    if (D.SetFullSize(W, H) || !D.Pixels)
        return;
    bool LineMode = false;
    if (Reader->Components == 3 && D.LineCallback)
        LineMode = D.LineCallback(1, AnnounceRow, W, H, D.Slot) != 0;
    uint32_t* Buffer = nullptr;
    if (!LineMode) {
        Buffer = D.AllocBuffer(static_cast<uint64_t>(W) * static_cast<uint64_t>(H) * 4);
        if (!Buffer) {
            D.Fail();
            return;
        }
    }
    // A stop request ends the rows early; the sizes stay as read.
    for (int32_t Y = 0; Y < H; ++Y) {
        if (!LineMode && Y % HeartbeatRows == 0)
            SlotPing(D.Slot);
        const uint8_t* Row = Reader->FetchRow();
        if (LineMode) {
            D.LineCallback(reinterpret_cast<uintptr_t>(Row), Y, W, H, D.Slot);
            if (D.Aborted())
                break;
        } else {
            if (D.Aborted())
                break;
            PutUprightRow(Buffer, W, H, 1, Y, Row, Reader->Components);
        }
    }
    *D.Pixels = Buffer;
}
