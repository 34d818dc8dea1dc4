// The stack walk of the crash report: the code addresses of the calls that are
// active on a thread's stack, found by following the chain of saved frame
// pointers (the program is built with frame pointers) and keeping only return
// addresses in the program's own code that follow a call instruction.
//
// A walk reads the stack either in place (the calling thread's own stack) or
// from a copy: a report about another thread suspends it, copies its context
// and its stack into fixed buffers (CopyThreadStack allocates nothing), resumes
// it and only then builds the texts from the copies.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// One code range: an address A belongs to it when CodeStart <= A < CodeEnd.
struct TModuleInfo {
    uint32_t CodeStart = 0;
    uint32_t CodeEnd = 0;
    const char* Name = "";
};

constexpr int ModuleTableSize = 21;

// The caller's current stack pointer (ESP) and frame pointer (EBP).
__attribute__((always_inline)) inline uint32_t GetCurrentStackPointer()
{
    uint32_t Esp;
    __asm__ volatile("movl %%esp, %0" : "=r"(Esp));
    return Esp;
}

__attribute__((always_inline)) inline uint32_t GetCurrentFramePointer()
{
    uint32_t Ebp;
    __asm__ volatile("movl %%ebp, %0" : "=r"(Ebp));
    return Ebp;
}

// The top (highest address, exclusive) of the calling thread's stack.
uint32_t GetThreadStackBase();
// The top of the stack that StackPointer lies in (any thread's): the end of
// the committed memory region around it; 0 when it lies in none.
uint32_t StackTopOf(uint32_t StackPointer);

// The address of the module's PE header; raises Exception "Not a valid
// MZ-file!" or "Not a valid PE-file!" when the image is not one.
uint32_t CheckPEImage(uint32_t ModuleBase);

// Fills the module table with the program's own code range, "mainexe".
void InitModuleInfo();
// The table's last index, -1 while it is empty, and its entries.
int ModuleTableLastIndex();
const TModuleInfo& ModuleTableEntry(int Index);

bool IsCodeAddress(uint32_t A);

// The length of the call instruction that ends at the return address R: from
// the 8 bytes before R (Before[0] is the byte at R - 8, Before[7] at R - 1).
bool CallLengthFromBytes(const uint8_t (&Before)[8], uint32_t& Len);
// The same for a return address in the program's code; false when R is not
// one, the bytes cannot be read or they end in no call.
bool CallInstructionLength(uint32_t ReturnAddress, uint32_t& Len);

// The stack a walk reads: the addresses [Low, High) of a thread's stack, High
// its top. Copy null: read in place (checked for readability); otherwise Copy
// holds the bytes of [Low, High).
struct TStackView {
    uint32_t Low = 0;
    uint32_t High = 0;
    const uint8_t* Copy = nullptr;
};

// The calling thread's own stack, read in place, up to StackTop.
TStackView LiveStack(uint32_t StackTop);
// Copies [Esp, StackTop) of a (suspended) thread's stack into Buffer, at most
// Capacity bytes from Esp upwards; a view with High == Low when nothing could
// be read. Allocates nothing.
TStackView CopyThreadStack(uint32_t Esp, uint32_t StackTop, uint8_t* Buffer, uint32_t Capacity);
// Reads Size bytes at Address of the view; false when they are not all in it
// (or, in place, not readable).
bool ReadStack(const TStackView& View, uint32_t Address, void* Out, uint32_t Size);

// One step of the walk between Lo and Hi (both exclusive): follows saved frame
// pointers from Frame until a frame returns into the program's code, gives its
// call address (the return address when no call is found before it) and moves
// Frame on; false when the chain leaves the range or stops rising. Raises
// Exception when the stack cannot be read.
bool NextStackFrame(uint32_t& Frame, uint32_t Lo, uint32_t Hi, uint32_t& CallAddress, const TStackView& View);

// The addresses of a walk from Frame: each as 8 upper-case hexadecimal digits,
// followed by CR LF, or (Short) separated by "," and cut after about 100
// characters with a final "0". Raises Exception when the stack cannot be read.
std::string StackTraceText(uint32_t Frame, uint32_t StackTop, bool Short);
std::string StackTraceText(uint32_t Frame, const TStackView& View, bool Short);

// The walk from Frame up to the calling thread's stack base (Frame 0: the
// frame of GetStackTrace itself); "exc" when anything in it fails.
std::string GetStackTrace(uint32_t Frame, bool Short);
std::string GetStackTraceLines(uint32_t Frame);
std::string GetStackTraceShort(uint32_t Frame);

// The same walks over a given stack (a copy of another thread's stack),
// starting from Frame or from a saved context's EBP.
std::string GetStackTrace(uint32_t Frame, const TStackView& View, bool Short);
std::string GetStackTraceLines(const CONTEXT& Context, const TStackView& View);
std::string GetStackTraceShort(const CONTEXT& Context, const TStackView& View);
