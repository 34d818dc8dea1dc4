// The smallest program that draws a red frame into a child window: a grey
// top-level window at 100,80 (500x400, no frame) and inside it, at 60,50, a
// child window of 300x225. "d3d" clears a Direct3D 8 device on the child to red
// and presents it every 30 ms; "gdi" fills the child red through its device
// context instead. It prints the child's rectangle on the screen once it draws,
// then (d3d) the first pixel of the back buffer read back after ten frames, and
// ends after the given number of milliseconds. The end-to-end test compares
// that with what reaches the X screen.
#include <windows.h>

#include <d3d8.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int ParentX = 100, ParentY = 80, ParentW = 500, ParentH = 400;
constexpr int ChildX = 60, ChildY = 50, ChildW = 300, ChildH = 225;
constexpr DWORD FrameMs = 30;
constexpr int ReadBackFrame = 10;
const D3DCOLOR Red = D3DCOLOR_XRGB(255, 0, 0);

void Pump()
{
    MSG M;
    while (PeekMessageA(&M, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&M);
        DispatchMessageA(&M);
    }
}

// The back buffer's first pixel, 0xRRGGBB; -1 when it cannot be read.
long FirstBackBufferPixel(IDirect3DDevice8* Device, D3DFORMAT Format)
{
    long Pixel = -1;
    IDirect3DSurface8* Back = nullptr;
    IDirect3DSurface8* Copy = nullptr;
    D3DLOCKED_RECT Locked = {};
    if (SUCCEEDED(Device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &Back)) &&
        SUCCEEDED(Device->CreateImageSurface(ChildW, ChildH, Format, &Copy)) &&
        SUCCEEDED(Device->CopyRects(Back, nullptr, 0, Copy, nullptr)) &&
        SUCCEEDED(Copy->LockRect(&Locked, nullptr, D3DLOCK_READONLY))) {
        Pixel = static_cast<long>(*static_cast<const DWORD*>(Locked.pBits) & 0x00FFFFFF);
        Copy->UnlockRect();
    }
    if (Copy)
        Copy->Release();
    if (Back)
        Back->Release();
    return Pixel;
}

void FillRed(HWND Wnd)
{
    HDC DC = GetDC(Wnd);
    const RECT R = {0, 0, ChildW, ChildH};
    HBRUSH Brush = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(DC, &R, Brush);
    DeleteObject(Brush);
    ReleaseDC(Wnd, DC);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "d3d") != 0 && std::strcmp(argv[1], "gdi") != 0)) {
        std::fprintf(stderr, "usage: %s d3d|gdi MS\n", argv[0]);
        return 2;
    }
    const bool Direct3D = std::strcmp(argv[1], "d3d") == 0;
    const DWORD RunMs = static_cast<DWORD>(std::atol(argv[2]));

    WNDCLASSA C = {};
    C.lpfnWndProc = DefWindowProcA;
    C.hInstance = GetModuleHandleA(nullptr);
    C.lpszClassName = "ChildPresentParent";
    C.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    RegisterClassA(&C);
    C.lpszClassName = "ChildPresentChild";
    C.hbrBackground = nullptr;
    RegisterClassA(&C);
    HWND Parent = CreateWindowExA(0, "ChildPresentParent", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, ParentX,
                                  ParentY, ParentW, ParentH, nullptr, nullptr, C.hInstance, nullptr);
    HWND Child = CreateWindowExA(0, "ChildPresentChild", "", WS_CHILD | WS_VISIBLE, ChildX, ChildY, ChildW, ChildH,
                                 Parent, nullptr, C.hInstance, nullptr);
    if (!Child) {
        std::printf("no window\n");
        return 1;
    }
    Pump();

    IDirect3D8* D3D = nullptr;
    IDirect3DDevice8* Device = nullptr;
    D3DDISPLAYMODE Mode = {};
    if (Direct3D) {
        D3D = Direct3DCreate8(D3D_SDK_VERSION);
        if (!D3D || FAILED(D3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &Mode))) {
            std::printf("no Direct3D 8\n");
            return 1;
        }
        D3DPRESENT_PARAMETERS P = {};
        P.Windowed = TRUE;
        P.hDeviceWindow = Child;
        P.BackBufferWidth = ChildW;
        P.BackBufferHeight = ChildH;
        P.BackBufferFormat = Mode.Format;
        P.BackBufferCount = 1;
        P.SwapEffect = D3DSWAPEFFECT_COPY;
        const HRESULT R = D3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, Child,
                                            D3DCREATE_SOFTWARE_VERTEXPROCESSING, &P, &Device);
        if (FAILED(R)) {
            std::printf("CreateDevice failed %08lx\n", static_cast<unsigned long>(R));
            return 1;
        }
    }

    RECT OnScreen = {};
    GetWindowRect(Child, &OnScreen);
    std::printf("child=%ldx%ld+%ld+%ld\n", OnScreen.right - OnScreen.left, OnScreen.bottom - OnScreen.top,
                OnScreen.left, OnScreen.top);
    std::fflush(stdout);
    const DWORD Start = GetTickCount();
    for (int Frame = 0; GetTickCount() - Start < RunMs; ++Frame) {
        Pump();
        if (Device) {
            Device->Clear(0, nullptr, D3DCLEAR_TARGET, Red, 1.0f, 0);
            Device->Present(nullptr, nullptr, nullptr, nullptr);
            if (Frame == ReadBackFrame) {
                std::printf("backbuffer=%06lx\n", FirstBackBufferPixel(Device, Mode.Format));
                std::fflush(stdout);
            }
        } else {
            FillRed(Child);
        }
        Sleep(FrameMs);
    }
    if (Device)
        Device->Release();
    if (D3D)
        D3D->Release();
    DestroyWindow(Parent);
    return 0;
}
