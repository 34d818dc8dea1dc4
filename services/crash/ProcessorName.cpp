/*
 * Turns raw cpuid register values into a filled TCpuInfo with a readable processor name. ReadCpuId
 * drives it: it resets the record, reads the vendor id, collects signature, features and name or
 * cache data by the extended or the standard functions, and finishes with NameProcessor. The order
 * matters, since the naming tables depend on the family, model, brand index and descriptors stored
 * before them. The cpuid instruction is reached only through the function passed in, so any
 * register values can be fed to this code.
 */
#include "services/crash/ProcessorName.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

const uint32_t FunctionVendor = 0;
const uint32_t FunctionSignature = 1;
const uint32_t FunctionCacheDescriptors = 2;
const uint32_t FunctionHighestExtended = 0x80000000u;
const uint32_t FunctionExtendedSignature = 0x80000001u;
const uint32_t FunctionBrandFirst = 0x80000002u;
const uint32_t FunctionBrandLast = 0x80000004u;

const uint8_t FamilyWithoutCpuId = 4;
// Families whose model number continues in the extended model bits.
const uint8_t FamilyP6 = 6;
const uint8_t FamilyNetBurst = 15;
// One character less than the 48 a brand string may take, so a built name always leaves zeros at
// the end of Name.
const size_t BuiltNameLength = 47;

const char* const VendorIntel = "GenuineIntel";
const char* const VendorAmd = "AuthenticAMD";
const char* const VendorCyrix = "CyrixInstead";
const char* const VendorTransmeta = "GenuineTMx86";
const char* const NameUnknown = "Unknown";
const char* const NameTransmeta = "Crusoe";

// Clears the whole array first, so that nothing of a longer earlier name remains and the text is
// always terminated. Names longer than 47 characters are cut.
void SetName(TCpuInfo& Info, const std::string& Name)
{
    std::memset(Info.Name, 0, sizeof(Info.Name));
    std::memcpy(Info.Name, Name.data(), std::min(Name.size(), BuiltNameLength));
}

std::string Num(unsigned Value) { return std::to_string(Value); }

// One register as its 4 bytes in memory order.
template <typename Byte>
void StoreWord(uint32_t Word, Byte* Out)
{
    // The lowest byte goes first, as x86 keeps a word in memory. 0x756E6547 becomes 47 65 6E 75,
    // which reads "Genu". The template lets the same code fill char and uint8_t arrays.
    for (int B = 0; B < 4; ++B)
        Out[B] = static_cast<Byte>(Word >> (8 * B));
}

// EAX, EBX, ECX, EDX as 16 bytes.
template <typename Byte>
void StoreRegs(const TCpuIdRegs& R, Byte* Out)
{
    StoreWord(R.Eax, Out);
    StoreWord(R.Ebx, Out + 4);
    StoreWord(R.Ecx, Out + 8);
    StoreWord(R.Edx, Out + 12);
}

// "Vendor(Family:F Model:M Stepping:S)" for a family without a name of its own.
std::string SignatureName(const char* Vendor, const TCpuInfo& Info)
{
    return std::string(Vendor) + "(Family:" + Num(Info.Family) + " Model:" + Num(Info.Model) + " Stepping:" +
        Num(Info.Stepping) + ")";
}

// Family, model and stepping from the signature in EAX of function 1 (or
// 0x80000001). Families 6 and 15 count their models past 15 in the extended
// model bits 16 to 19; without them every current processor would be taken
// for one of the first models of its family.
void DecodeSignature(uint32_t Eax, TCpuInfo& Info)
{
    // Example: 0x000106A5 gives family 6, model 10 and stepping 5. Because the family is 6, the
    // extended bits (value 1) are then added as 16, which makes model 26. The extended family bits
    // are not read, so Family never exceeds 15.
    Info.Family = static_cast<uint8_t>((Eax >> 8) & 0xF);
    Info.Model = static_cast<uint8_t>((Eax >> 4) & 0xF);
    Info.Stepping = static_cast<uint8_t>(Eax & 0xF);
    if (Info.Family == FamilyP6 || Info.Family == FamilyNetBurst)
        Info.Model = static_cast<uint8_t>(Info.Model | (((Eax >> 16) & 0xF) << 4));
}

// The 12 characters of the vendor id, compared exactly.
bool VendorIs(const TCpuInfo& Info, const char* Vendor) { return std::memcmp(Info.VendorId, Vendor, 12) == 0; }

// The AMD and Cyrix extended functions: signature, features and brand string.
// False when the processor has none, so that the standard functions are used.
bool ReadExtended(const TCpuIdFunction& CpuId, TCpuInfo& Info)
{
    const uint32_t Highest = CpuId(FunctionHighestExtended).Eax;
    // The highest extended function must reach at least the signature function. Nothing in Info
    // has been changed yet at this point, so the caller can go on with the standard path.
    if (Highest < FunctionExtendedSignature)
        return false;
    Info.Extended = true;
    const TCpuIdRegs Sig = CpuId(FunctionExtendedSignature);
    DecodeSignature(Sig.Eax, Info);
    Info.Features = Sig.Edx;
    char* Out = Info.Name;
    // Three calls of 16 bytes fill 48 characters and leave the 49th byte of Name as the zero set
    // by the reset. The check against Highest stops before functions the processor does not offer;
    // with none of them Name stays empty.
    for (uint32_t F = FunctionBrandFirst; F <= FunctionBrandLast && F <= Highest; ++F, Out += 16)
        StoreRegs(CpuId(F), Out);
    return true;
}

void ReadStandard(const TCpuIdFunction& CpuId, uint32_t HighestStandard, TCpuInfo& Info)
{
    // HighestStandard is EAX of function 0. When it is 0 there is no signature to read, and
    // family, model and stepping stay 0.
    if (HighestStandard < FunctionSignature)
        return;
    const TCpuIdRegs Sig = CpuId(FunctionSignature);
    Info.Features = Sig.Edx;
    Info.BrandIndex = static_cast<uint8_t>(Sig.Ebx & 0xFF);
    DecodeSignature(Sig.Eax, Info);
    // The cache descriptors are used only for Intel names, and function 2 may be called only when
    // the processor reports it.
    if (!VendorIs(Info, VendorIntel) || HighestStandard < FunctionCacheDescriptors)
        return;
    Info.CacheInfo = true;
    // The low byte of the first result says how often the function must run.
    TCpuIdRegs R = CpuId(FunctionCacheDescriptors);
    const unsigned Calls = R.Eax & 0xFF;
    // A count of 0 leaves Descriptors all zero while CacheInfo is already true, so the cache size
    // is later worked out as 0.
    if (Calls == 0)
        return;
    // The first call is already done, so a count of 1 skips this loop. Each further result
    // replaces the one before, and only the last is stored.
    for (unsigned I = 1; I < Calls; ++I)
        R = CpuId(FunctionCacheDescriptors);
    StoreRegs(R, Info.Descriptors);
}

bool L2Is(const TCpuInfo& Info, uint32_t A, uint32_t B) { return Info.L2CacheKB == A || Info.L2CacheKB == B; }

// Several models share one number across product lines, so the cache size or the brand index
// decides between them. L2CacheKB must be set before this runs; it is also 0 when no descriptors
// were read, which selects "Celeron" for models 5 and 6.
std::string IntelP6Name(const TCpuInfo& Info)
{
    switch (Info.Model) {
    case 1:
        return "Pentium Pro";
    case 3:
        return "Pentium II";
    case 5:
        if (Info.L2CacheKB == 0)
            return "Celeron";
        return L2Is(Info, 1024, 2048) ? "Pentium II Xeon" : "Pentium II";
    case 6:
        return L2Is(Info, 0, 128) ? "Celeron" : "Pentium II";
    case 7:
        return L2Is(Info, 1024, 2048) ? "Pentium III Xeon" : "Pentium III";
    case 8:
        if (Info.BrandIndex == 1)
            return "Celeron";
        return Info.BrandIndex == 3 ? "Pentium III Xeon" : "Pentium III";
    case 10:
        return "Pentium III Xeon";
    case 11:
        return "Pentium III";
    default:
        return "P6 (Model " + Num(Info.Model) + ")";
    }
}

// Info is not const because the cache size is stored here, ahead of the family 6 table that reads
// it.
std::string IntelName(TCpuInfo& Info)
{
    if (Info.CacheInfo)
        Info.L2CacheKB = IntelL2CacheKB(Info.Descriptors);
    switch (Info.Family) {
    case 4:
        switch (Info.Model) {
        case 1:
            return "Intel 486DX Processor";
        case 2:
            return "Intel 486SX Processor";
        case 3:
            return "Intel DX2 Processor";
        case 5:
            return "Intel SX2 Processor";
        case 7:
            return "Write-Back Enhanced Intel DX2 Processor";
        case 8:
            return "Intel DX4 Processor";
        default:
            return "Intel 486 Processor";
        }
    case 5:
        return "Pentium";
    case FamilyP6:
        return IntelP6Name(Info);
    case FamilyNetBurst:
        if (Info.BrandIndex == 1)
            return "Celeron";
        return Info.BrandIndex == 14 ? "Xeon" : "Pentium 4";
    default:
        return SignatureName("Intel", Info);
    }
}

// Cyrix without extended functions; an empty result leaves the name empty.
std::string CyrixName(const TCpuInfo& Info)
{
    switch (Info.Family) {
    case 4:
        return "Cyrix MediaGX";
    case 5:
        if (Info.Model == 2)
            return "Cyrix 6x86";
        return Info.Model == 4 ? "Cyrix GXm" : "";
    case 6:
        return "6x86MX";
    default:
        // Builds the name from the number alone: family 3 gives "3x86".
        return Num(Info.Family) + "x86";
    }
}

// AMD without extended functions.
std::string AmdName(const TCpuInfo& Info)
{
    switch (Info.Family) {
    case 4:
        return "Am486(R) or Am5x86";
    case 5:
        switch (Info.Model) {
        case 0:
        case 1:
        case 2:
        case 3:
            return "AMD-K5 (Model " + Num(Info.Model) + ")";
        case 6:
            return "AMD-K6(R)";
        case 7:
            return "AMD-K6";
        case 8:
            return "AMD-K6(R) -2";
        case 9:
            return "AMD-K6(R) -3";
        default:
            return "Unknown AMD Model (" + Num(Info.Model) + ")";
        }
    default:
        // Family 6, model 4, stepping 2 gives "AMD(Family:6 Model:4 Stepping:2)".
        return SignatureName("AMD", Info);
    }
}

}  // namespace

// Starts at byte 1 because byte 0, the low byte of EAX, is the call count and not a descriptor. If
// EDX is 0x0C040843, byte 12 is 0x43 and the result is 512. Other values are passed over, the last
// size descriptor found wins, and without one the result is 0.
uint32_t IntelL2CacheKB(const uint8_t (&Descriptors)[16])
{
    uint32_t Size = 0;
    for (int I = 1; I < 16; ++I) {
        switch (Descriptors[I]) {
        case 0x40: Size = 0; break;
        case 0x41: Size = 128; break;
        case 0x42: Size = 256; break;
        case 0x43: Size = 512; break;
        case 0x44: Size = 1024; break;
        case 0x45: Size = 2048; break;
        default: break;
        }
    }
    return Size;
}

// For Cyrix and AMD the built-in tables apply only when Extended is false; otherwise the brand
// string already in Name would be overwritten.
void NameProcessor(TCpuInfo& Info)
{
    if (VendorIs(Info, VendorIntel))
        SetName(Info, IntelName(Info));
    else if (VendorIs(Info, VendorCyrix)) {
        if (!Info.Extended)
            SetName(Info, CyrixName(Info));
    } else if (VendorIs(Info, VendorAmd)) {
        if (!Info.Extended)
            SetName(Info, AmdName(Info));
    } else if (VendorIs(Info, VendorTransmeta))
        SetName(Info, NameTransmeta);
    else
        SetName(Info, NameUnknown);
}

void ReadCpuId(bool CpuIdPresent, const TCpuIdFunction& CpuId, TCpuInfo& Info)
{
    // Starting from an empty record matters when Info is reused: old flags such as Extended or
    // CacheInfo would change how the name is chosen.
    Info = TCpuInfo();
    Info.CpuIdPresent = CpuIdPresent;
    if (!CpuIdPresent) {
        Info.Family = FamilyWithoutCpuId;
        SetName(Info, NameUnknown);
        return;
    }
    const TCpuIdRegs Vendor = CpuId(FunctionVendor);
    // The vendor text is spread over EBX, EDX, ECX in that order, not in register order. The 13th
    // byte stays zero from the reset.
    StoreWord(Vendor.Ebx, Info.VendorId);
    StoreWord(Vendor.Edx, Info.VendorId + 4);
    StoreWord(Vendor.Ecx, Info.VendorId + 8);
    const bool ExtendedVendor = VendorIs(Info, VendorAmd) || VendorIs(Info, VendorCyrix);
    // ReadStandard runs for other vendors, and also for AMD and Cyrix when ReadExtended finds no
    // extended functions.
    if (!ExtendedVendor || !ReadExtended(CpuId, Info))
        ReadStandard(CpuId, Vendor.Eax, Info);
    NameProcessor(Info);
}
