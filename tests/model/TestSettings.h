// A small settings class of the tests' own: integer and boolean items, and a
// text, a byte string, a binary block and a float handled by hand.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "model/AbstractSettingsList.h"

class TTestSettings : public TAbstractSettingsList {
public:
    static constexpr int32_t ColorSize = 4;

    int32_t Delay = 0;
    bool Flag = false;
    int32_t Offset = 0;
    bool Other = false;
    bool Odd = false;
    std::string Caption;
    std::string Bytes;
    uint8_t Color[ColorSize] = {};
    double Ratio = 0;

    // An item of any kind after construction.
    void AddRawItem(int32_t Kind, const std::string& Name, void* Field, int32_t Default)
    {
        AddItem(Kind, Name, Field, Default);
    }

    void SetDefaults() override
    {
        TAbstractSettingsList::SetDefaults();
        Caption = "none";
        Bytes.clear();
        const uint8_t Green[ColorSize] = {0, 255, 0, 0};
        std::memcpy(Color, Green, ColorSize);
        Ratio = 1.5;
    }

    void Load() override
    {
        TAbstractSettingsList::Load();
        TheSaver().ReadString(Caption, "Caption");
        ReadBinString(Bytes, "Bytes");
        uint8_t Buf[ColorSize];
        if (ReadBinary("Color", Buf, ColorSize) > 0)
            std::memcpy(Color, Buf, ColorSize);
        ReadDouble(Ratio, "Ratio");
    }

    void Save() override
    {
        TAbstractSettingsList::Save();
        TheSaver().WriteString("Caption", Caption);
        WriteBinString("Bytes", Bytes);
        WriteBinary("Color", Color, ColorSize);
        WriteDouble("Ratio", Ratio);
    }

protected:
    void RegisterItems() override
    {
        AddInteger("Delay", &Delay, 5000);
        AddBool("Flag", &Flag, 1);
        AddInteger("Offset", &Offset, -3);
        AddBool("Other", &Other, 0);
        AddBool("Odd", &Odd, 7);
    }
};

// The settings as a fresh object holds them.
inline void ExpectDefaults(const TTestSettings& S)
{
    EXPECT_EQ(S.Delay, 5000);
    EXPECT_TRUE(S.Flag);
    EXPECT_EQ(S.Offset, -3);
    EXPECT_FALSE(S.Other);
    EXPECT_TRUE(S.Odd);
    EXPECT_EQ(S.Caption, "none");
    EXPECT_EQ(S.Bytes, "");
    EXPECT_EQ(S.Color[0], 0);
    EXPECT_EQ(S.Color[1], 255);
    EXPECT_EQ(S.Color[2], 0);
    EXPECT_EQ(S.Color[3], 0);
    EXPECT_EQ(S.Ratio, 1.5);
}

// Every field away from its default.
inline void ChangeEverything(TTestSettings& S)
{
    S.Delay = -7;
    S.Flag = false;
    S.Offset = 2147483647;
    S.Other = true;
    S.Odd = false;
    S.Caption = "Hello";
    S.Bytes = std::string("\x00\x01\xff", 3);
    const uint8_t Red[TTestSettings::ColorSize] = {255, 0, 0, 0};
    std::memcpy(S.Color, Red, TTestSettings::ColorSize);
    S.Ratio = -2.25;
}

// The items and the text as ChangeEverything leaves them.
inline void ExpectChangedItemsAndCaption(const TTestSettings& S)
{
    EXPECT_EQ(S.Delay, -7);
    EXPECT_FALSE(S.Flag);
    EXPECT_EQ(S.Offset, 2147483647);
    EXPECT_TRUE(S.Other);
    EXPECT_FALSE(S.Odd);
    EXPECT_EQ(S.Caption, "Hello");
}
