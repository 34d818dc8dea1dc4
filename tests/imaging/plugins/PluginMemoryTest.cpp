#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "imaging/plugins/LoaderSlots.h"
#include "imaging/plugins/PluginMemory.h"

namespace {

// Hooks that hand out addresses without memory behind them, so that the
// ceilings can be tried at their full sizes.
struct FakeHeap {
    static inline int Allocations = 0;
    static inline int Resizes = 0;
    static inline int Releases = 0;
    static inline uintptr_t Next = 0x10000;
    // Each call moves on by 0x10000, so no two results are equal and none is null. Resize does the
    // same, which lets a test see that a pointer was replaced.
    static void* Allocate(size_t) { ++Allocations; return reinterpret_cast<void*>(Next += 0x10000); }
    static int32_t Release(void*) { ++Releases; return 0; }
    static void* Resize(void*, size_t) { ++Resizes; return reinterpret_cast<void*>(Next += 0x10000); }
};

double AvailMB = 0;
double FakeAvail() { return AvailMB; }

class PluginMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLoaderSlots();
        FakeHeap::Allocations = FakeHeap::Resizes = FakeHeap::Releases = 0;
    }
    void TearDown() override
    {
        // Buffers are freed while the test's hooks are still in place; after PluginMemInit a
        // made-up address would reach the real heap.
        for (int32_t S = 0; S < LoaderSlotCount; ++S)
            FreeSlotBuffer(S);
        PluginMemInit();
        AvailPhysMBSource = SystemAvailPhysMB;
    }
    // Call this before the first allocation of a test, or a real block would later be released
    // through the fake hook.
    static void UseFakeHeap()
    {
        AllocateHook = FakeHeap::Allocate;
        ReleaseHook = FakeHeap::Release;
        ResizeHook = FakeHeap::Resize;
        AvailPhysMBSource = FakeAvail;
    }
};

TEST_F(PluginMemory, CeilingsDecideEveryRequest)
{
    struct Case {
        int32_t Size;
        double AvailMB;
        bool Granted;
    };
    // Nothing above 100,000,000 bytes is granted. Above 50,000,000 a request must also fit into
    // 0.3 of the available memory: with 150 MB that is 45 MB, too little for 57.2. Smaller
    // requests ignore the available memory, even when it is 0.
    const Case Cases[] = {
        {100000000, 1e6, true}, {100000001, 1e6, false},
        {60000000, 150, false},  // 57.2 MB > 0.3 x 150
        {60000000, 200, true},   // 57.2 MB <= 60
        {50000000, 1, true},     // not above the large-request threshold
        {50000001, 1, false},
        {1, 0, true},
    };
    UseFakeHeap();
    for (const Case& C : Cases) {
        AvailMB = C.AvailMB;
        EXPECT_EQ(AllocSlotBuffer(C.Size, 2) != nullptr, C.Granted) << C.Size << " with " << C.AvailMB << " MB";
        EXPECT_EQ(SlotBufferSize(2), C.Granted ? C.Size : 0);
        // The same ceilings hold without a slot. These blocks are not released, as there is no
        // memory behind them.
        EXPECT_EQ(ServiceAlloc(C.Size) != nullptr, C.Granted) << C.Size << " with " << C.AvailMB << " MB";
        FreeSlotBuffer(2);
    }
}

TEST_F(PluginMemory, RefusedRequestReleasesTheSlotBuffer)
{
    UseFakeHeap();
    AvailMB = 1e6;
    ASSERT_NE(AllocSlotBuffer(1000, 4), nullptr);
    // One byte over the ceiling also costs the slot its old 1000 bytes, so a pointer from before a
    // refused request must not be used again.
    EXPECT_EQ(AllocSlotBuffer(100000001, 4), nullptr);
    EXPECT_EQ(SlotBuffer(4), nullptr);
    EXPECT_EQ(SlotBufferSize(4), 0);
    EXPECT_EQ(FakeHeap::Releases, 1);
}

TEST_F(PluginMemory, SlotBufferIsReusedAndResizedInPlace)
{
    auto* First = static_cast<uint8_t*>(AllocSlotBuffer(64, 0));
    ASSERT_NE(First, nullptr);
    for (int I = 0; I < 64; ++I)
        First[I] = static_cast<uint8_t>(I);
    EXPECT_EQ(AllocSlotBuffer(64, 0), First);
    auto* Grown = static_cast<uint8_t*>(AllocSlotBuffer(1 << 20, 0));
    ASSERT_NE(Grown, nullptr);
    for (int I = 0; I < 64; ++I)
        ASSERT_EQ(Grown[I], I);
    auto* Shrunk = static_cast<uint8_t*>(AllocSlotBuffer(16, 0));
    for (int I = 0; I < 16; ++I)
        ASSERT_EQ(Shrunk[I], I);
    // Slots are separate.
    EXPECT_EQ(SlotBuffer(1), nullptr);
}

TEST_F(PluginMemory, SameSizeAllocatesOnceAndEmptyRequestsChangeNothing)
{
    UseFakeHeap();
    AvailMB = 1e6;
    void* P = AllocSlotBuffer(500, 7);
    EXPECT_EQ(AllocSlotBuffer(500, 7), P);
    EXPECT_EQ(FakeHeap::Allocations, 1);
    EXPECT_EQ(FakeHeap::Resizes, 0);
    // Unlike a refused request, a zero or negative size returns null but leaves the slot's buffer
    // and size alone.
    EXPECT_EQ(AllocSlotBuffer(0, 7), nullptr);
    EXPECT_EQ(AllocSlotBuffer(-5, 7), nullptr);
    EXPECT_EQ(SlotBuffer(7), P);
    EXPECT_EQ(SlotBufferSize(7), 500);
    // LoaderSlotCount is one past the last slot and is turned down.
    EXPECT_EQ(AllocSlotBuffer(500, LoaderSlotCount), nullptr);
}

TEST_F(PluginMemory, FreeAndReallocServices)
{
    UseFakeHeap();
    EXPECT_EQ(PluginFree(nullptr), -1);
    EXPECT_EQ(FakeHeap::Releases, 0);
    void* P = nullptr;
    // A null pointer makes this an allocation, and a size of 0 further down makes it a release
    // that also sets P to null.
    EXPECT_NE(PluginRealloc(&P, 10), nullptr);
    EXPECT_EQ(FakeHeap::Allocations, 1);
    void* Before = P;
    EXPECT_NE(PluginRealloc(&P, 20), Before);
    EXPECT_EQ(FakeHeap::Resizes, 1);
    EXPECT_EQ(PluginRealloc(&P, 0), nullptr);
    EXPECT_EQ(P, nullptr);
    EXPECT_EQ(FakeHeap::Releases, 1);
}

TEST_F(PluginMemory, CappedArrayHonoursTheCeilingsInSixtyFourBits)
{
    TCappedArray<uint32_t> A;
    EXPECT_TRUE(A.Allocate(1000));
    EXPECT_EQ(A.Size(), 1000u);
    // 2^32 + 16 elements would wrap to 64 bytes in 32-bit arithmetic.
    EXPECT_FALSE(A.Allocate((uint64_t(1) << 32) + 16));
    // The refusal has also dropped the 1000 elements allocated before.
    EXPECT_EQ(A.Data(), nullptr);
    EXPECT_FALSE(A.Allocate(UINT64_MAX / 2));
    // The argument counts elements, so this asks for four times the ceiling in bytes.
    EXPECT_THROW(A.AllocateOrThrow(MaxAllocationSize), std::bad_alloc);
}

TEST_F(PluginMemory, AbortFlagsReachThePluginsThroughTheTable)
{
    TAbortFlag* const* Table = SlotAbortFlagTable();
    SetSlotAbortFlag(3, 1);
    EXPECT_EQ(Table[3]->load(), 1);
    EXPECT_EQ(Table[2]->load(), 0);
    EXPECT_EQ(GetSlotAbortFlag(3), 1);
    ResetLoaderSlots();
    EXPECT_EQ(GetSlotAbortFlag(3), 0);
    // The reset clears the flags in place: the table's pointers stay the same, so a plug-in that
    // kept them still sees later aborts.
    EXPECT_EQ(SlotAbortFlagTable()[10], Table[10]);
}

}  // namespace
