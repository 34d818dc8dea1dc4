/*
 * Thin wrappers over the ANSI Win32 calls for message boxes, the message queue, window texts and
 * text conversion. ShowMessage passes through ShowMessageBox, and ProcessMessages repeats
 * ProcessOneMessage until that finds the queue empty. The buffers have fixed sizes, so long texts
 * are cut.
 */
#include "services/UiUtils.h"

namespace {
const char* const MessageCaption = "Vantolux";
const int WindowTextBufferSize = 1000;
const int WideBufferUnits = 100;
}  // namespace

int ShowMessage(const std::string& Text) { return ShowMessageBox(Text, 0); }

int ShowMessageBox(const std::string& Text, UINT Flags)
{
    return MessageBoxA(nullptr, Text.c_str(), MessageCaption, Flags);
}

bool ProcessOneMessage()
{
    MSG Msg;
    if (!PeekMessageA(&Msg, nullptr, 0, 0, PM_REMOVE))
        return false;
    TranslateMessage(&Msg);
    DispatchMessageA(&Msg);
    return true;
}

void ProcessMessages()
{
    while (ProcessOneMessage()) {
    }
}

std::string GetWindowTextStr(HWND Wnd)
{
    char Buf[WindowTextBufferSize] = {};
    // N leaves out the terminator and is 0 for an empty title or a failure, so both give an empty
    // string.
    const int N = GetWindowTextA(Wnd, Buf, WindowTextBufferSize);
    return std::string(Buf, N > 0 ? static_cast<size_t>(N) : 0);
}

wchar_t* AnsiToWide(const std::string& Text)
{
    wchar_t* Buf = new wchar_t[WideBufferUnits]();
    const int N = MultiByteToWideChar(CP_ACP, 0, Text.data(), static_cast<int>(Text.size()), Buf, WideBufferUnits - 1);
    if (N <= 0 && !Text.empty()) {
        // Too long for the buffer: convert what fits.
        std::wstring Whole(Text.size(), L'\0');
        // A text of 150 single-byte characters makes the first call return 0; this one converts
        // all 150, and the loop copies the first 99.
        const int M = MultiByteToWideChar(CP_ACP, 0, Text.data(), static_cast<int>(Text.size()), &Whole[0],
                                          static_cast<int>(Whole.size()));
        for (int I = 0; I < M && I < WideBufferUnits - 1; ++I)
            Buf[I] = Whole[static_cast<size_t>(I)];
    }
    Buf[WideBufferUnits - 1] = L'\0';
    return Buf;
}
