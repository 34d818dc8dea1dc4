// The start-up baseline of the screensaver benchmark (bench/startup-cpu.sh): the
// least a full-screen picture program does. It opens a topmost full-screen
// window, decodes one BMP with the system's loader and stretches it, centred
// with its aspect kept, onto the window; a key or a click ends it.
//   bench_baseline_show.exe PICTURE.bmp
#include <windows.h>

#include <algorithm>

namespace {

HBITMAP Picture = nullptr;
int PictureW = 0;
int PictureH = 0;

void Paint(HWND Wnd)
{
    PAINTSTRUCT Ps;
    HDC Dc = BeginPaint(Wnd, &Ps);
    RECT R;
    GetClientRect(Wnd, &R);
    FillRect(Dc, &R, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (Picture && PictureW > 0 && PictureH > 0) {
        const double Scale = std::min(static_cast<double>(R.right) / PictureW, static_cast<double>(R.bottom) / PictureH);
        const int W = static_cast<int>(PictureW * Scale);
        const int H = static_cast<int>(PictureH * Scale);
        HDC Mem = CreateCompatibleDC(Dc);
        HGDIOBJ Old = SelectObject(Mem, Picture);
        SetStretchBltMode(Dc, HALFTONE);
        StretchBlt(Dc, (R.right - W) / 2, (R.bottom - H) / 2, W, H, Mem, 0, 0, PictureW, PictureH, SRCCOPY);
        SelectObject(Mem, Old);
        DeleteDC(Mem);
    }
    EndPaint(Wnd, &Ps);
}

LRESULT CALLBACK WndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    switch (Msg) {
    case WM_PAINT:
        Paint(Wnd);
        return 0;
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
        DestroyWindow(Wnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(Wnd, Msg, WParam, LParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE Instance, HINSTANCE, LPSTR CmdLine, int)
{
    Picture = static_cast<HBITMAP>(LoadImageA(nullptr, CmdLine, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    // Anything but a picture (bench.sh asks every bench_*.exe for its test list) ends it at once.
    if (!Picture)
        return 1;
    {
        BITMAP Info;
        GetObjectA(Picture, sizeof(Info), &Info);
        PictureW = Info.bmWidth;
        PictureH = Info.bmHeight;
    }
    WNDCLASSA Class = {};
    Class.lpfnWndProc = WndProc;
    Class.hInstance = Instance;
    Class.lpszClassName = "BaselineShow";
    RegisterClassA(&Class);
    HWND Wnd = CreateWindowExA(WS_EX_TOPMOST, "BaselineShow", "Baseline show", WS_POPUP | WS_VISIBLE, 0, 0,
                               GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                               Instance, nullptr);
    SetForegroundWindow(Wnd);
    MSG M;
    while (GetMessageA(&M, nullptr, 0, 0) > 0) {
        TranslateMessage(&M);
        DispatchMessageA(&M);
    }
    DeleteObject(Picture);
    return 0;
}
