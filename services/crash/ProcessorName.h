// Identification of the processor from the values the cpuid instruction
// returns: the vendor, family, model and stepping, the Intel cache
// descriptors, and the processor's name from built-in tables. Pure logic: the
// instruction itself is run by the caller (services/crash/SystemInfo.cpp).
#pragma once

#include <cstdint>
#include <functional>

// The four registers one cpuid function returns.
struct TCpuIdRegs {
    uint32_t Eax = 0;
    uint32_t Ebx = 0;
    uint32_t Ecx = 0;
    uint32_t Edx = 0;
};

// Runs cpuid for one function (the value in EAX) and returns its registers.
using TCpuIdFunction = std::function<TCpuIdRegs(uint32_t Function)>;

// The result of one identification; all zero and the name empty before it.
struct TCpuInfo {
    bool CpuIdPresent = false;
    bool Extended = false;    // functions 0x80000001 and up were read (AMD, Cyrix)
    bool CacheInfo = false;   // the Intel cache descriptors were read
    uint8_t Family = 0;       // 4 without cpuid
    uint8_t Model = 0;        // with the extended model folded in for families 6 and 15
    uint8_t Stepping = 0;
    uint8_t BrandIndex = 0;
    uint32_t Features = 0;    // EDX of function 1, or of 0x80000001 on the extended path
    uint32_t L2CacheKB = 0;
    uint8_t Descriptors[16] = {};  // EAX, EBX, ECX, EDX of the last call of function 2
    char VendorId[13] = {};   // 12 characters and a terminating zero
    char Name[49] = {};       // 48 characters and a terminating zero
    uint32_t Clock = 0;       // MHz
};

// Time-stamp counter bit of the feature flags.
constexpr uint32_t FeatureTimeStampCounter = 1u << 4;

// Fills Info from the cpuid functions and names the processor. Without cpuid
// (CpuIdPresent false) the record keeps Family 4 and the name "Unknown".
void ReadCpuId(bool CpuIdPresent, const TCpuIdFunction& CpuId, TCpuInfo& Info);

// The level-2 cache size in KiB that the Intel cache descriptors give.
uint32_t IntelL2CacheKB(const uint8_t (&Descriptors)[16]);

// Sets Info.Name from the vendor, family, model, stepping, brand index and
// cache size (the brand string already in Name stays on the extended path).
void NameProcessor(TCpuInfo& Info);
