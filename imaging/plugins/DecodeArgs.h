// The arguments of one decoder call, as every plug-in of the program reads and
// answers them.
#pragma once

#include <cstdint>

struct TDecodeArgs {
    int32_t& Width;
    int32_t& Height;
    int32_t& MinWidth;
    int32_t& MinHeight;
    void** Pixels;
    int32_t Slot;
    // The minimum-size box as it came in.
    int32_t BoxWidth;
    int32_t BoxHeight;

    // The decode's failure report: every size 0, no buffer.
    void Fail() const
    {
        Width = Height = MinWidth = MinHeight = 0;
        if (Pixels)
            *Pixels = nullptr;
    }
    // The picture's full size as stored, negated when the minimum box rejects
    // it; true when it is rejected.
    bool SetFullSize(int32_t W, int32_t H);
};

// False (with the failure reported where the sizes can take it) when the
// decoder's arguments are unusable; otherwise no buffer is delivered yet.
bool StartDecode(const void* Source, int32_t* Width, int32_t* Height, int32_t* MinWidth, int32_t* MinHeight,
                 void** Pixels, int32_t Slot);
