/*
 * Builds small in-memory BMP, PPM and JPEG files by filling layouts and handing them to the Make
 * functions, one list per format. The BMP list crosses two header sizes with six depths, while the
 * other two are hand-picked variants. The JPEG seeds share one layout, so each inherits whatever
 * the steps before it set.
 */
#include "tests/imaging/plugins/FuzzSeeds.h"

std::vector<TBytes> BmpSeeds()
{
    std::vector<TBytes> Seeds;
    for (int32_t Header : {12, 40})
        for (int32_t Bits : {1, 4, 8, 16, 24, 32}) {
            TBmpLayout S;
            S.HeaderSize = Header;
            S.BitCount = Bits;
            S.Width = 5;
            S.Height = 3;
            // Depths up to 8 use a palette: 4 bits give 1 << 4 = 16 entries, 24 bits give none and
            // the pixels hold colours instead.
            const int32_t Entries = Bits <= 8 ? 1 << Bits : 0;
            for (int32_t I = 0; I < Entries; ++I)
                S.Map.push_back({{uint8_t(I * 17), uint8_t(255 - I), uint8_t(I * 5)}});
            for (int32_t P = 0; P < 15; ++P)
                S.Pixels.push_back(Entries ? static_cast<uint32_t>(P % Entries) : 0x102030u * static_cast<uint32_t>(P));
            Seeds.push_back(MakeBmp(S));
        }
    return Seeds;
}

std::vector<TBytes> PpmSeeds()
{
    std::vector<TBytes> Seeds;
    const std::vector<uint32_t> Colour = {0, 1, 2, 3, 4, 5, 250, 251, 252, 9, 10, 11};
    const std::vector<uint32_t> Gray = {0, 100, 200, 255};
    Seeds.push_back(MakePpm('3', 2, 2, 255, Colour));
    Seeds.push_back(MakePpm('6', 2, 2, 255, Colour));
    // A maximum above 255 makes each binary sample two bytes wide.
    Seeds.push_back(MakePpm('6', 2, 2, 1023, Colour));
    Seeds.push_back(MakePpm('2', 2, 2, 255, Gray));
    Seeds.push_back(MakePpm('5', 4, 1, 255, Gray));
    return Seeds;
}

std::vector<TBytes> JpegSeeds()
{
    std::vector<TBytes> Seeds;
    TJpegLayout S;
    S.Width = 24;
    S.Height = 16;
    S.Quality = 75;
    S.Pixel = [](int32_t X, int32_t Y, uint8_t* P) { QuadrantPixel(24, 16, X, Y, P); };
    Seeds.push_back(MakeJpeg(S));
    S.Progressive = true;
    S.WithExif = true;
    S.Exif = {true, 6, 2};
    Seeds.push_back(MakeJpeg(S));
    // WithExif stays true from the seed before, so this file has Exif but no JFIF header.
    S.Progressive = false;
    S.Exif = {false, 3, 0};
    S.Jfif = false;
    Seeds.push_back(MakeJpeg(S));
    S.WithExif = false;
    S.Components = 4;
    S.Pixel = [](int32_t X, int32_t Y, uint8_t* P) { P[0] = uint8_t(X * 9), P[1] = uint8_t(Y * 9), P[2] = 99, P[3] = 200; };
    Seeds.push_back(MakeJpeg(S));
    S.Components = 1;
    S.Pixel = [](int32_t X, int32_t, uint8_t* P) { P[0] = uint8_t(X * 10); };
    Seeds.push_back(MakeJpeg(S));
    return Seeds;
}
