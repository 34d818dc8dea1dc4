/*
 * Produces call address lists by stepping through saved frame pointers. The GetStackTrace family
 * all end in WalkOrFail, which fills the module table if it is empty and turns an exception into a
 * fixed text. StackTraceText then calls NextStackFrame until it returns false, and each step reads
 * its words through ReadStack, from live memory or from a copy. The module table must be filled
 * before a walk: while it is empty no address counts as code, so StackTraceText called directly
 * gives an empty text.
 */
#include "services/crash/StackWalk.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>

#include "services/Errors.h"
#include "services/ValueFunctions.h"

namespace {

const uint16_t MzSignature = 0x5A4D;       // "MZ"
const uint32_t PeSignature = 0x00004550;   // "PE\0\0"
const uint32_t PeHeaderOffsetField = 0x3C;
const char* const MainModuleName = "mainexe";
const char* const WalkFailedText = "exc";
const char* const LineSeparator = "\r\n";
const char ShortSeparator = ',';
// The short form stops adding addresses once it is longer than this.
const size_t ShortTextLimit = 100;
const char* const ShortCutMark = "0,";
// Bytes before a return address that may hold the call instruction.
const uint32_t CallWindow = 8;
// ModRM reg field of "FF /2", the indirect near call.
const uint8_t IndirectCallOpcode = 0xFF;
const uint8_t IndirectCallRegField = 2;
const uint8_t DirectCallOpcode = 0xE8;

TModuleInfo ModuleTable[ModuleTableSize];
// Written after the entries, so a reader that sees an index sees its entry.
std::atomic<int> ModuleLastIndex{-1};

// The program's code range, computed once.
bool CodeRangeKnown = false;
uint32_t CodeStart = 0;
uint32_t CodeEnd = 0;

// Copies the bytes so that Address need not be aligned. It makes no readability check, so the
// caller must pass mapped memory.
uint32_t ReadWord(uint32_t Address)
{
    uint32_t Value;
    std::memcpy(&Value, reinterpret_cast<const void*>(Address), sizeof(Value));
    return Value;
}

// Throws instead of returning a flag, so one unreadable word ends the whole walk, and the
// addresses gathered so far are dropped with it.
uint32_t StackWord(const TStackView& View, uint32_t Address)
{
    uint32_t Value;
    if (!ReadStack(View, Address, &Value, sizeof(Value)))
        throw Exception("Stack not readable");
    return Value;
}

// Bits 3 to 5 of the ModRM byte extend the opcode. For FF D0, 0xD0 >> 3 is 0x1A, and its low three
// bits are 2, so it is a call; other values in that field are different instructions.
bool IsIndirectCall(uint8_t Opcode, uint8_t ModRM)
{
    return Opcode == IndirectCallOpcode && ((ModRM >> 3) & 7) == IndirectCallRegField;
}

std::string WalkOrFail(uint32_t Frame, const TStackView& View, bool Short)
{
    try {
        if (ModuleLastIndex.load() < 0)
            InitModuleInfo();
        return StackTraceText(Frame, View, Short);
    } catch (...) {
        return WalkFailedText;
    }
}

}  // namespace

uint32_t GetThreadStackBase()
{
    // The StackBase field of the thread information block, which FS points at.
    uint32_t Base;
    // The c modifier prints the offset as a bare number, which a segment displacement needs; a
    // plain operand would be written as an immediate with a dollar sign.
    __asm__("movl %%fs:%c1, %0" : "=r"(Base) : "i"(offsetof(NT_TIB, StackBase)));
    return Base;
}

uint32_t StackTopOf(uint32_t StackPointer)
{
    MEMORY_BASIC_INFORMATION Info;
    if (VirtualQuery(reinterpret_cast<const void*>(StackPointer), &Info, sizeof(Info)) == 0 || Info.State != MEM_COMMIT)
        return 0;
    // BaseAddress is the start of the page holding StackPointer, and RegionSize counts from there.
    // For 0x0012F7A4 with base 0x0012F000 and size 0x1000 the top is 0x00130000.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Info.BaseAddress) + Info.RegionSize);
}

uint32_t CheckPEImage(uint32_t ModuleBase)
{
    uint16_t Mz;
    std::memcpy(&Mz, reinterpret_cast<const void*>(ModuleBase), sizeof(Mz));
    if (Mz != MzSignature)
        throw Exception("Not a valid MZ-file!");
    // The field at 0x3C holds an offset from the image start, not an address: 0x80 in a module at
    // 0x00400000 gives the header at 0x00400080.
    const uint32_t Header = ModuleBase + ReadWord(ModuleBase + PeHeaderOffsetField);
    if (ReadWord(Header) != PeSignature)
        throw Exception("Not a valid PE-file!");
    return Header;
}

void InitModuleInfo()
{
    // Marks the table empty while entry 0 is rewritten. It stays so if there is no module handle
    // or CheckPEImage throws, and the next walk then tries again.
    ModuleLastIndex.store(-1);
    const uint32_t Module = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr)));
    if (Module == 0)
        return;
    if (!CodeRangeKnown) {
        const auto* Nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(CheckPEImage(Module));
        // BaseOfCode is relative to the module. With the module at 0x00400000, a base of 0x1000
        // and a size of 0x5000, the range is 0x00401000 up to but not including 0x00406000.
        CodeStart = Module + Nt->OptionalHeader.BaseOfCode;
        CodeEnd = CodeStart + Nt->OptionalHeader.SizeOfCode;
        CodeRangeKnown = true;
    }
    ModuleTable[0].CodeStart = CodeStart;
    ModuleTable[0].CodeEnd = CodeEnd;
    ModuleTable[0].Name = MainModuleName;
    ModuleLastIndex.store(0);
}

int ModuleTableLastIndex() { return ModuleLastIndex.load(); }

// Index is not checked; it must lie between 0 and ModuleTableLastIndex().
const TModuleInfo& ModuleTableEntry(int Index) { return ModuleTable[Index]; }

bool IsCodeAddress(uint32_t A)
{
    const int Last = ModuleLastIndex.load();
    for (int I = 0; I <= Last; ++I)
        if (ModuleTable[I].CodeStart <= A && A < ModuleTable[I].CodeEnd)
            return true;
    return false;
}

// Tries the near call E8 with its 4-byte offset first, then FF /2 with the lengths its operand
// forms can take; the first match wins. The bytes are not disassembled, so other code that happens
// to look the same also matches. Len is left untouched when the result is false.
bool CallLengthFromBytes(const uint8_t (&Before)[8], uint32_t& Len)
{
    // B(k) is the byte k places before the return address.
    auto B = [&Before](int K) { return Before[8 - K]; };
    if (B(5) == DirectCallOpcode)
        Len = 5;
    else if (IsIndirectCall(B(2), B(1)))
        Len = 2;
    else if (IsIndirectCall(B(3), B(2)))
        Len = 3;
    else if (IsIndirectCall(B(4), B(3)))
        Len = 4;
    else if (IsIndirectCall(B(6), B(5)))
        Len = 6;
    else if (IsIndirectCall(B(7), B(6)))
        Len = 7;
    else
        return false;
    return true;
}

bool CallInstructionLength(uint32_t ReturnAddress, uint32_t& Len)
{
    // The first test keeps the subtraction from wrapping below zero. The second applies to the
    // start of the 8-byte window, so a return address in the first 8 bytes of the code range is
    // refused.
    if (ReturnAddress <= CallWindow || !IsCodeAddress(ReturnAddress - CallWindow))
        return false;
    const void* From = reinterpret_cast<const void*>(ReturnAddress - CallWindow);
    if (IsBadReadPtr(From, CallWindow))
        return false;
    uint8_t Before[8];
    std::memcpy(Before, From, sizeof(Before));
    return CallLengthFromBytes(Before, Len);
}

TStackView LiveStack(uint32_t StackTop)
{
    TStackView View;
    View.High = StackTop;
    return View;
}

// Works without allocating because the suspended thread may hold the heap lock, and waiting for it
// here would never end.
TStackView CopyThreadStack(uint32_t Esp, uint32_t StackTop, uint8_t* Buffer, uint32_t Capacity)
{
    TStackView View;
    // High equal to Low marks an empty view, which the early returns below hand back unchanged.
    View.Low = Esp;
    View.High = Esp;
    View.Copy = Buffer;
    if (!Buffer || StackTop <= Esp)
        return View;
    // When the buffer is too small the bytes nearest Esp are kept, which are the innermost frames.
    // From 0x0012F000 to 0x00130000 with a capacity of 0x800, High becomes 0x0012F800 and the walk
    // ends there.
    const uint32_t Size = std::min(StackTop - Esp, Capacity);
    const void* From = reinterpret_cast<const void*>(Esp);
    if (Size == 0 || IsBadReadPtr(From, Size))
        return View;
    std::memcpy(Buffer, From, Size);
    View.High = Esp + Size;
    return View;
}

bool ReadStack(const TStackView& View, uint32_t Address, void* Out, uint32_t Size)
{
    if (View.Copy) {
        // The sum is made in 64 bits because an address near 0xFFFFFFFF plus Size would wrap in 32
        // bits and pass the test.
        if (Address < View.Low || uint64_t(Address) + Size > View.High)
            return false;
        std::memcpy(Out, View.Copy + (Address - View.Low), Size);
        return true;
    }
    const void* From = reinterpret_cast<const void*>(Address);
    if (Address == 0 || IsBadReadPtr(From, Size))
        return false;
    std::memcpy(Out, From, Size);
    return true;
}

bool NextStackFrame(uint32_t& Frame, uint32_t Lo, uint32_t Hi, uint32_t& CallAddress, const TStackView& View)
{
    while (Lo < Frame && Frame < Hi) {
        // With frame pointers, the word at Frame is the caller's saved EBP and the word above it
        // is the return address.
        const uint32_t Return = StackWord(View, Frame + 4);
        const uint32_t Up = StackWord(View, Frame);
        // Callers' frames lie above their callees': a chain that does not rise
        // is broken (or loops) and ends the walk.
        if (Up <= Frame) {
            Frame = 0;
            return false;
        }
        // A frame is reported only if the next one is still below Hi. Frames returning into code
        // outside the table, such as system libraries, are skipped and the loop goes on from Up.
        if (IsCodeAddress(Return) && Up < Hi) {
            uint32_t Len;
            CallAddress = CallInstructionLength(Return, Len) ? Return - Len : Return;
            Frame = Up;
            return true;
        }
        Frame = Up;
    }
    return false;
}

std::string StackTraceText(uint32_t Frame, uint32_t StackTop, bool Short)
{
    return StackTraceText(Frame, LiveStack(StackTop), Short);
}

std::string StackTraceText(uint32_t Frame, const TStackView& View, bool Short)
{
    std::string Text;
    // The range is exclusive, so one less lets the starting frame itself pass. Frame 0 wraps Lo to
    // 0xFFFFFFFF, which ends the walk at once with an empty text.
    const uint32_t Lo = Frame - 1;
    const uint32_t Hi = View.High;
    uint32_t Call;
    while (NextStackFrame(Frame, Lo, Hi, Call, View)) {
        // Each short entry takes 9 characters. Eleven make 99 and one more is allowed; at 108 the
        // next frame is replaced by the mark, so a cut text has 12 addresses and a final 0.
        if (Short && Text.size() > ShortTextLimit) {
            Text += ShortCutMark;
            break;
        }
        Text += Hex8(Call);
        if (Short)
            Text += ShortSeparator;
        else
            Text += LineSeparator;
    }
    // Removes the last comma, including the one of the cut mark. An empty text must not reach
    // pop_back.
    if (Short && Text.size() > 1)
        Text.pop_back();
    return Text;
}

// Kept out of line so that the EBP read here belongs to this function's own frame. The stack base
// comes from the calling thread, so Frame must lie on that thread's stack.
__attribute__((noinline)) std::string GetStackTrace(uint32_t Frame, bool Short)
{
    if (Frame == 0)
        Frame = GetCurrentFramePointer();
    return WalkOrFail(Frame, LiveStack(GetThreadStackBase()), Short);
}

// Takes its own frame pointer before passing on, so that for Frame 0 the walk starts at this
// function and does not list its inner call to GetStackTrace.
__attribute__((noinline)) std::string GetStackTraceLines(uint32_t Frame)
{
    if (Frame == 0)
        Frame = GetCurrentFramePointer();
    return GetStackTrace(Frame, false);
}

__attribute__((noinline)) std::string GetStackTraceShort(uint32_t Frame)
{
    if (Frame == 0)
        Frame = GetCurrentFramePointer();
    return GetStackTrace(Frame, true);
}

std::string GetStackTrace(uint32_t Frame, const TStackView& View, bool Short)
{
    return WalkOrFail(Frame, View, Short);
}

std::string GetStackTraceLines(const CONTEXT& Context, const TStackView& View)
{
    return GetStackTrace(Context.Ebp, View, false);
}

std::string GetStackTraceShort(const CONTEXT& Context, const TStackView& View)
{
    return GetStackTrace(Context.Ebp, View, true);
}
