/*
 * Checks how a processor's name and data are worked out from cpuid results, without depending on
 * the machine that runs the tests. FakeCpu holds a table of register results and hands it to
 * ReadCpuId as a callable, which also counts the calls, so a case can check both the resulting
 * TCpuInfo and which functions were asked for. A case fills the fake with its chained setters,
 * calls Read and compares the record. The cases go from Intel signatures and cache descriptors
 * through brand strings and the AMD, Cyrix and other tables to processors that answer little or
 * nothing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "services/crash/ProcessorName.h"

namespace {

// Packs four characters with the first in the lowest byte, as cpuid returns text: "Genu" becomes
// 0x756E6547. The cast to uint8_t keeps a character above 0x7F from spreading its sign bit over
// the other bytes.
uint32_t Word(const char* Four)
{
    uint32_t W = 0;
    for (int I = 0; I < 4; ++I)
        W |= uint32_t(uint8_t(Four[I])) << (8 * I);
    return W;
}

// Puts the fields at their places in cpuid's signature: stepping from bit 0, model from 4, family
// from 8, extended model from 16 and extended family from 20. Family 6, model 14, stepping 10 and
// extended model 9 give 0x000906EA. Nothing is masked, so a value too large for its field would
// spill into the next.
uint32_t Signature(unsigned Family, unsigned Model, unsigned Stepping, unsigned ExtModel = 0, unsigned ExtFamily = 0)
{
    return (ExtFamily << 20) | (ExtModel << 16) | (Family << 8) | (Model << 4) | Stepping;
}

// A processor as its cpuid functions describe it; counts the calls.
struct FakeCpu {
    // A function that is not in this map answers with zeros in all four registers.
    std::map<uint32_t, TCpuIdRegs> Functions;
    // Successive results of function 2 (the last one repeats).
    std::vector<TCpuIdRegs> Descriptors;
    // Counts by function number. The cases look with count() for functions that must not run,
    // since operator[] would add an entry.
    std::map<uint32_t, int> Calls;

    FakeCpu(const char* Vendor, uint32_t HighestStandard)
    {
        // The vendor text is split out of register order: characters 0 to 3 go to Ebx, 4 to 7 to
        // Edx and 8 to 11 to Ecx. That is why Vendor + 8 comes before Vendor + 4 here.
        Functions[0] = {HighestStandard, Word(Vendor), Word(Vendor + 8), Word(Vendor + 4)};
    }
    FakeCpu& Standard(uint32_t Sig, uint32_t Features = 0x10, uint8_t BrandIndex = 0)
    {
        // The brand index is the low byte of Ebx and the features are Edx.
        Functions[1] = {Sig, BrandIndex, 0, Features};
        return *this;
    }
    // Descriptor bytes 1 to 15 (byte 0 is the call count 1).
    FakeCpu& Cache(std::vector<uint8_t> Bytes)
    {
        // At most 15 bytes may be passed, as the loop below does not check the length. Bytes not
        // given stay zero.
        uint8_t All[16] = {1};
        for (size_t I = 0; I < Bytes.size(); ++I)
            All[1 + I] = Bytes[I];
        TCpuIdRegs R;
        std::memcpy(&R.Eax, All, 4);
        std::memcpy(&R.Ebx, All + 4, 4);
        std::memcpy(&R.Ecx, All + 8, 4);
        std::memcpy(&R.Edx, All + 12, 4);
        Descriptors = {R};
        return *this;
    }
    // Highest is only what the processor claims. The brand functions are filled in regardless, so
    // a reader that ignores the limit gets text it should not have and the case fails.
    FakeCpu& Extended(uint32_t Highest, uint32_t Sig = 0, uint32_t Features = 0, const char* Brand = nullptr)
    {
        Functions[0x80000000u] = {Highest, 0, 0, 0};
        Functions[0x80000001u] = {Sig, 0, 0, Features};
        char Text[48] = {};
        if (Brand)
            std::memcpy(Text, Brand, strnlen(Brand, sizeof(Text)));
        // Three functions of 16 characters each make up the 48 bytes of the brand string.
        for (uint32_t F = 0; F < 3; ++F)
            Functions[0x80000002u + F] = {Word(Text + F * 16), Word(Text + F * 16 + 4), Word(Text + F * 16 + 8),
                                          Word(Text + F * 16 + 12)};
        return *this;
    }
    TCpuIdFunction Function()
    {
        // The callable keeps a pointer to this object, so it must not outlive the fake.
        return [this](uint32_t F) {
            // N is the number of earlier calls of F, and so the index of the function 2 result to
            // return.
            const int N = Calls[F]++;
            if (F == 2 && !Descriptors.empty())
                return Descriptors[std::min<size_t>(N, Descriptors.size() - 1)];
            auto It = Functions.find(F);
            return It == Functions.end() ? TCpuIdRegs{} : It->second;
        };
    }
    TCpuInfo Read()
    {
        // The record is new each time, but Calls goes on counting over several reads.
        TCpuInfo Info;
        ReadCpuId(true, Function(), Info);
        return Info;
    }
};

struct IntelCase {
    // Labels the failing row through SCOPED_TRACE.
    const char* What;
    uint32_t Sig;
    uint8_t BrandIndex;
    std::vector<uint8_t> Cache;
    const char* Name;
};

TEST(ProcessorName, IntelProcessorsAreNamedFromFamilyModelCacheAndBrandIndex)
{
    // The size bytes 0x41 to 0x45 stand for 128, 256, 512, 1024 and 2048 KB. They decide between
    // names that share a signature: family 6 model 5 is a Celeron without L2 cache, a Pentium II
    // with 512 KB and a Pentium II Xeon with 1 or 2 MB.
    const IntelCase Cases[] = {
        {"486DX", Signature(4, 1, 0), 0, {}, "Intel 486DX Processor"},
        {"486SX", Signature(4, 2, 0), 0, {}, "Intel 486SX Processor"},
        {"DX2", Signature(4, 3, 0), 0, {}, "Intel DX2 Processor"},
        {"SX2", Signature(4, 5, 0), 0, {}, "Intel SX2 Processor"},
        {"DX2 WB", Signature(4, 7, 0), 0, {}, "Write-Back Enhanced Intel DX2 Processor"},
        {"DX4", Signature(4, 8, 0), 0, {}, "Intel DX4 Processor"},
        {"other 486", Signature(4, 4, 0), 0, {}, "Intel 486 Processor"},
        {"Pentium", Signature(5, 2, 0xC), 0, {}, "Pentium"},
        {"Pentium Pro", Signature(6, 1, 9), 0, {0x41}, "Pentium Pro"},
        {"Pentium II", Signature(6, 3, 3), 0, {0x42}, "Pentium II"},
        {"6/5 no L2", Signature(6, 5, 0), 0, {}, "Celeron"},
        {"6/5 1 MiB", Signature(6, 5, 0), 0, {0x44}, "Pentium II Xeon"},
        {"6/5 2 MiB", Signature(6, 5, 0), 0, {0x45}, "Pentium II Xeon"},
        {"6/5 512 KiB", Signature(6, 5, 0), 0, {0x43}, "Pentium II"},
        {"6/6 128 KiB", Signature(6, 6, 0), 0, {0x41}, "Celeron"},
        {"6/6 256 KiB", Signature(6, 6, 0), 0, {0x42}, "Pentium II"},
        {"6/7 512 KiB", Signature(6, 7, 3), 0, {0x43}, "Pentium III"},
        {"6/7 2 MiB", Signature(6, 7, 3), 0, {0x45}, "Pentium III Xeon"},
        {"6/8 brand 1", Signature(6, 8, 6), 1, {0x41}, "Celeron"},
        {"6/8 brand 3", Signature(6, 8, 6), 3, {0x42}, "Pentium III Xeon"},
        {"6/8 brand 2", Signature(6, 8, 6), 2, {0x42}, "Pentium III"},
        {"6/10", Signature(6, 10, 0), 0, {}, "Pentium III Xeon"},
        {"6/11", Signature(6, 11, 1), 0, {}, "Pentium III"},
        {"6/15", Signature(6, 15, 6), 0, {}, "P6 (Model 15)"},
        {"P4 brand 1", Signature(15, 2, 7), 1, {}, "Celeron"},
        {"P4 brand 14", Signature(15, 2, 7), 14, {}, "Xeon"},
        {"P4", Signature(15, 4, 1), 9, {}, "Pentium 4"},
        {"Prescott with extended model", Signature(15, 4, 1, 1), 14, {}, "Xeon"},
        {"Itanium", Signature(7, 1, 2), 0, {}, "Intel(Family:7 Model:1 Stepping:2)"},
        // Current processors count their models on in the extended model bits.
        {"Core 2 (0x17) with 6 MiB", Signature(6, 7, 6, 1), 0, {0x45}, "P6 (Model 23)"},
        {"Ivy Bridge (0x3A)", Signature(6, 10, 9, 3), 0, {}, "P6 (Model 58)"},
        {"Skylake-SP (0x55)", Signature(6, 5, 4, 5), 0, {}, "P6 (Model 85)"},
        {"Coffee Lake (0x9E)", Signature(6, 14, 10, 9), 0, {}, "P6 (Model 158)"},
        {"Alder Lake (0x97)", Signature(6, 7, 2, 9), 0, {0x44}, "P6 (Model 151)"},
    };
    for (const IntelCase& C : Cases) {
        SCOPED_TRACE(C.What);
        // Highest function 2, so the descriptors are read in every row; a row without cache bytes
        // yields a size of 0.
        FakeCpu Cpu("GenuineIntel", 2);
        Cpu.Standard(C.Sig, 0x10, C.BrandIndex).Cache(C.Cache);
        const TCpuInfo Info = Cpu.Read();
        EXPECT_STREQ(Info.Name, C.Name);
        EXPECT_FALSE(Info.Extended);
        EXPECT_TRUE(Info.CacheInfo);
        EXPECT_EQ(Cpu.Calls.count(0x80000000u), 0u) << "Intel never reads the extended functions";
    }
}

TEST(ProcessorName, SignatureFieldsFoldTheExtendedModelOnlyForFamiliesSixAndFifteen)
{
    FakeCpu Modern("GenuineIntel", 1);
    Modern.Standard(Signature(6, 14, 10, 9, 0), 0x178BFBFF, 0);
    TCpuInfo Info = Modern.Read();
    EXPECT_EQ(Info.Family, 6);
    // Extended model 9 goes above model 14: 9 * 16 + 14 = 158, or 0x9E.
    EXPECT_EQ(Info.Model, 0x9E);
    EXPECT_EQ(Info.Stepping, 10);
    EXPECT_EQ(Info.Features, 0x178BFBFFu);

    FakeCpu Odd("GenuineIntel", 1);
    // Family 5 ignores the extended model 7, so the model stays 4 and does not become 0x74.
    Odd.Standard(Signature(5, 4, 3, 7));
    Info = Odd.Read();
    EXPECT_EQ(Info.Model, 4);
    EXPECT_STREQ(Info.Name, "Pentium");
}

TEST(ProcessorName, IntelCacheDescriptorsTakeTheLastCallAndTheLastSizeByte)
{
    // Bytes 1 to 15 are read; the last size byte wins, 0x40 means none.
    uint8_t D[16] = {0x41, 0x44, 0, 0x43, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Of the descriptors 0x44 in byte 1 and 0x43 in byte 3, the later one counts: 512 KB.
    EXPECT_EQ(IntelL2CacheKB(D), 512u) << "byte 0 is the call count, not a descriptor";
    // Now the last size byte says "none", which overrides the 0x43 before it.
    D[15] = 0x40;
    EXPECT_EQ(IntelL2CacheKB(D), 0u);
    D[15] = 0x45;
    EXPECT_EQ(IntelL2CacheKB(D), 2048u);

    // Function 2 runs as often as its first result's low byte says.
    FakeCpu Twice("GenuineIntel", 2);
    Twice.Standard(Signature(6, 7, 3));
    // The low byte 2 asks for two calls. The first result's 0x45 must be forgotten: its 2048 KB
    // would make this model a Pentium III Xeon, while the second result's 0x43 gives 512 KB and a
    // Pentium III.
    TCpuIdRegs First{0x2, 0, 0, 0x45};
    TCpuIdRegs Second{0x4301, 0, 0, 0};
    Twice.Descriptors = {First, Second};
    TCpuInfo Info = Twice.Read();
    EXPECT_EQ(Twice.Calls[2], 2);
    EXPECT_EQ(Info.Descriptors[0], 0x01);
    EXPECT_EQ(Info.Descriptors[1], 0x43);
    EXPECT_EQ(Info.L2CacheKB, 512u);
    EXPECT_STREQ(Info.Name, "Pentium III");

    // A count of 0 leaves the descriptors zero.
    FakeCpu Zero("GenuineIntel", 2);
    Zero.Standard(Signature(6, 5, 0));
    // The function runs once to learn the count, but with a count of 0 its bytes are not kept; the
    // 0x45 bytes would otherwise make this a Pentium II Xeon. CacheInfo is still set.
    Zero.Descriptors = {TCpuIdRegs{0x4400, 0x45454545, 0, 0}};
    Info = Zero.Read();
    EXPECT_EQ(Zero.Calls[2], 1);
    EXPECT_TRUE(Info.CacheInfo);
    EXPECT_EQ(Info.L2CacheKB, 0u);
    EXPECT_STREQ(Info.Name, "Celeron");

    // Highest standard function 1: no descriptors, no cache size.
    FakeCpu NoCache("GenuineIntel", 1);
    // The fake could answer function 2 with 1 MB, but the highest function 1 must keep the reader
    // from asking.
    NoCache.Standard(Signature(6, 5, 0)).Cache({0x44});
    Info = NoCache.Read();
    EXPECT_FALSE(Info.CacheInfo);
    EXPECT_EQ(NoCache.Calls.count(2), 0u);
    EXPECT_STREQ(Info.Name, "Celeron");
}

TEST(ProcessorName, AmdAndCyrixWithExtendedFunctionsShowTheirBrandString)
{
    FakeCpu Ryzen("AuthenticAMD", 0x10);
    // These features differ from the extended ones below, so the check on Features shows which
    // function they came from.
    Ryzen.Standard(Signature(15, 1, 0, 2, 0xA), 0x1111)
        .Extended(0x80000023u, Signature(15, 1, 0, 2, 0xA), 0x2FD3FBFF, "AMD Ryzen 7 5800X 8-Core Processor            ");
    TCpuInfo Info = Ryzen.Read();
    EXPECT_TRUE(Info.Extended);
    EXPECT_FALSE(Info.CacheInfo);
    // The padding blanks at the end are part of the name and are not trimmed.
    EXPECT_STREQ(Info.Name, "AMD Ryzen 7 5800X 8-Core Processor            ");
    EXPECT_STREQ(Info.VendorId, "AuthenticAMD");
    EXPECT_EQ(Info.Features, 0x2FD3FBFFu) << "features come from 0x80000001";
    // The extended family 0xA is not added to the family, while the extended model is folded in: 2
    // * 16 + 1 = 0x21.
    EXPECT_EQ(Info.Family, 15);
    EXPECT_EQ(Info.Model, 0x21);
    EXPECT_EQ(Ryzen.Calls.count(1), 0u) << "the standard functions are skipped";

    // The brand string as far as the processor reports it.
    FakeCpu Short("AuthenticAMD", 1);
    // With 0x80000002 as the highest function only the first 16 characters may be read, which cuts
    // the name after "AMD Athlon(tm) P".
    Short.Extended(0x80000002u, Signature(6, 4, 2), 0x10, "AMD Athlon(tm) Processor 1200");
    Info = Short.Read();
    EXPECT_STREQ(Info.Name, "AMD Athlon(tm) P");
    EXPECT_EQ(Short.Calls.count(0x80000003u), 0u);

    FakeCpu NoBrand("AuthenticAMD", 1);
    // The extended range counts as present but holds no brand functions. The name stays empty and
    // does not come from the table, which has "AMD-K6(R) -2" for this signature.
    NoBrand.Extended(0x80000001u, Signature(5, 8, 0), 0x10, "unused");
    Info = NoBrand.Read();
    EXPECT_TRUE(Info.Extended);
    EXPECT_STREQ(Info.Name, "");

    // A brand string of the full 48 characters keeps its terminating zero.
    const std::string Full(48, 'x');
    FakeCpu Long("CyrixInstead", 1);
    Long.Extended(0x80000004u, Signature(6, 2, 0), 0x10, Full.c_str());
    Info = Long.Read();
    // Reading Name as a C string only gives exactly 48 characters if a zero follows them, so the
    // field needs room for 49.
    EXPECT_EQ(std::string(Info.Name), Full);
}

struct OtherCase {
    const char* Vendor;
    uint32_t Sig;
    const char* Name;
};

TEST(ProcessorName, AmdCyrixAndOthersWithoutExtendedFunctionsUseTheTables)
{
    // GenuineIntex differs from Intel's vendor text only in its last letter, so a comparison of
    // the first letters would wrongly match it. Extended models fold in here too: model 5 with
    // extended model 2 prints as 37.
    const OtherCase Cases[] = {
        {"AuthenticAMD", Signature(4, 3, 0), "Am486(R) or Am5x86"},
        {"AuthenticAMD", Signature(5, 0, 0), "AMD-K5 (Model 0)"},
        {"AuthenticAMD", Signature(5, 1, 0), "AMD-K5 (Model 1)"},
        {"AuthenticAMD", Signature(5, 2, 0), "AMD-K5 (Model 2)"},
        {"AuthenticAMD", Signature(5, 3, 0), "AMD-K5 (Model 3)"},
        {"AuthenticAMD", Signature(5, 4, 0), "Unknown AMD Model (4)"},
        {"AuthenticAMD", Signature(5, 6, 0), "AMD-K6(R)"},
        {"AuthenticAMD", Signature(5, 7, 0), "AMD-K6"},
        {"AuthenticAMD", Signature(5, 8, 0), "AMD-K6(R) -2"},
        {"AuthenticAMD", Signature(5, 9, 0), "AMD-K6(R) -3"},
        {"AuthenticAMD", Signature(6, 2, 1), "AMD(Family:6 Model:2 Stepping:1)"},
        {"AuthenticAMD", Signature(15, 5, 8, 2), "AMD(Family:15 Model:37 Stepping:8)"},
        {"CyrixInstead", Signature(4, 4, 0), "Cyrix MediaGX"},
        {"CyrixInstead", Signature(5, 2, 0), "Cyrix 6x86"},
        {"CyrixInstead", Signature(5, 4, 0), "Cyrix GXm"},
        {"CyrixInstead", Signature(5, 3, 0), ""},
        {"CyrixInstead", Signature(6, 0, 0), "6x86MX"},
        {"CyrixInstead", Signature(7, 0, 0), "7x86"},
        {"GenuineTMx86", Signature(5, 4, 3), "Crusoe"},
        {"CentaurHauls", Signature(6, 9, 8), "Unknown"},
        {"GenuineIntex", Signature(6, 8, 6), "Unknown"},
    };
    for (const OtherCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Vendor) + " " + C.Name);
        FakeCpu Cpu(C.Vendor, 1);
        Cpu.Standard(C.Sig, 0x10, 3);
        // A highest extended function of 0 means that there is no extended range, which sends
        // these two vendors to the standard functions and the tables.
        if (std::strcmp(C.Vendor, "AuthenticAMD") == 0 || std::strcmp(C.Vendor, "CyrixInstead") == 0)
            Cpu.Extended(0);
        const TCpuInfo Info = Cpu.Read();
        EXPECT_FALSE(Info.Extended);
        EXPECT_STREQ(Info.Name, C.Name);
        // The brand index is recorded for these vendors too, though their expected names do not
        // depend on it.
        EXPECT_EQ(Info.BrandIndex, 3);
    }
}

TEST(ProcessorName, AnExtendedRangeWithoutFunction80000001FallsBackToTheStandardFunctions)
{
    FakeCpu Cpu("AuthenticAMD", 1);
    // The range is announced but ends before 0x80000001, the lowest limit that counts as extended.
    // Reading that function anyway would give a zero signature and not family 5.
    Cpu.Standard(Signature(5, 6, 1)).Extended(0x80000000u);
    const TCpuInfo Info = Cpu.Read();
    EXPECT_FALSE(Info.Extended);
    EXPECT_EQ(Info.Family, 5);
    EXPECT_STREQ(Info.Name, "AMD-K6(R)");
}

TEST(ProcessorName, WithoutCpuIdOrStandardFunctionsTheRecordStaysEmpty)
{
    FakeCpu Cpu("GenuineIntel", 0);
    TCpuInfo Info;
    // False says that the processor has no cpuid at all; the record then reads as family 4 with
    // the name "Unknown".
    ReadCpuId(false, Cpu.Function(), Info);
    EXPECT_FALSE(Info.CpuIdPresent);
    EXPECT_EQ(Info.Family, 4);
    EXPECT_STREQ(Info.Name, "Unknown");
    EXPECT_TRUE(Cpu.Calls.empty()) << "cpuid must not run without it";

    // Here cpuid exists but its highest standard function is 0. The vendor is known, function 1 is
    // not asked, and so the signature fields in the name are all 0.
    Info = Cpu.Read();
    EXPECT_TRUE(Info.CpuIdPresent);
    EXPECT_STREQ(Info.VendorId, "GenuineIntel");
    EXPECT_EQ(Cpu.Calls.count(1), 0u);
    EXPECT_STREQ(Info.Name, "Intel(Family:0 Model:0 Stepping:0)");
}

}  // namespace
