// A small console program through which the end-to-end scripts look at and
// poke the windows of a running screensaver:
//
//   find CLASS                 every window of that class, top-level ones first,
//                              then child windows; one line each; exit 1 when none
//   wait-class CLASS MS        waits up to MS ms for a visible window of CLASS, then as find
//   monitors                   the system's monitors: one "L,T,R,B" line each
//   controls CLASS             the screen position of the client area of the
//                              first window of CLASS ("origin=X,Y"), then each
//                              of its descendants:
//                              id=N class=NAME rect=L,T,R,B (in the window's
//                              client area) visible=0|1 enabled=0|1 check=N
//                              sel=N pos=N count=N hwnd=0x.. text=TEXT (check:
//                              BM_GETCHECK of buttons, sel and count: the
//                              selection and items of combo boxes and tab
//                              controls, the selected item's handle and the
//                              item count of tree views, pos: a trackbar's
//                              position)
//   focus CLASS                the control id and handle of the focused window
//                              of the thread of CLASS's first window
//   send HWND MSG WPARAM LPARAM  SendMessageA with numbers; prints the result
//   post HWND MSG WPARAM LPARAM  PostMessageA with numbers
//   settext HWND TEXT          WM_SETTEXT
//   host X Y W H MS            a visible, activated top-level window; prints its
//                              line (as find) and its client rectangle in screen
//                              coordinates ("client=L,T,R,B"), pumps messages and
//                              destroys the window after MS ms, then ends
//   hold FILE MS               opens FILE sharing nothing, prints "held", keeps it
//                              open for MS ms; exit 1 when it cannot be opened
//
// A window's line: hwnd=0x.. parent=0x.. xid=0x.. style=0x.. exstyle=0x..
// rect=L,T,R,B class=NAME caption=TEXT (rect in screen coordinates, right and
// bottom exclusive; xid the X window Wine made for it, 0 for a child).
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const HostClassName = "ShowProbeHost";
const char* const HostCaption = "Show probe host";
const UINT_PTR LifeTimerId = 1;
const DWORD PollMs = 20;

unsigned long Number(const char* Text) { return std::strtoul(Text, nullptr, 0); }

std::string ClassOf(HWND Wnd)
{
    char Name[256] = {};
    GetClassNameA(Wnd, Name, sizeof(Name));
    return Name;
}

void PrintWindow(HWND Wnd)
{
    char Caption[256] = {};
    GetWindowTextA(Wnd, Caption, sizeof(Caption));
    RECT R = {};
    GetWindowRect(Wnd, &R);
    const HANDLE Xid = GetPropA(Wnd, "__wine_x11_whole_window");
    std::printf("hwnd=0x%lx parent=0x%lx xid=0x%lx style=0x%08lx exstyle=0x%08lx rect=%ld,%ld,%ld,%ld class=%s "
                "caption=%s\n",
                reinterpret_cast<unsigned long>(Wnd), reinterpret_cast<unsigned long>(GetParent(Wnd)),
                reinterpret_cast<unsigned long>(Xid), static_cast<unsigned long>(GetWindowLongA(Wnd, GWL_STYLE)),
                static_cast<unsigned long>(GetWindowLongA(Wnd, GWL_EXSTYLE)), R.left, R.top, R.right, R.bottom,
                ClassOf(Wnd).c_str(), Caption);
}

struct TSearch {
    const char* ClassName;
    std::vector<HWND> TopLevel;
    std::vector<HWND> Children;
};

BOOL CALLBACK CollectChild(HWND Wnd, LPARAM Param)
{
    TSearch* S = reinterpret_cast<TSearch*>(Param);
    if (ClassOf(Wnd) == S->ClassName)
        S->Children.push_back(Wnd);
    return TRUE;
}

BOOL CALLBACK CollectTopLevel(HWND Wnd, LPARAM Param)
{
    TSearch* S = reinterpret_cast<TSearch*>(Param);
    if (ClassOf(Wnd) == S->ClassName)
        S->TopLevel.push_back(Wnd);
    EnumChildWindows(Wnd, CollectChild, Param);
    return TRUE;
}

std::vector<HWND> FindWindows(const char* ClassName)
{
    TSearch S;
    S.ClassName = ClassName;
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&S));
    S.TopLevel.insert(S.TopLevel.end(), S.Children.begin(), S.Children.end());
    return S.TopLevel;
}

int Find(const char* ClassName)
{
    const std::vector<HWND> Found = FindWindows(ClassName);
    for (HWND Wnd : Found)
        PrintWindow(Wnd);
    return Found.empty() ? 1 : 0;
}

// The text of a control of another process (WM_GETTEXT is carried across).
std::string ControlText(HWND Wnd)
{
    char Text[512] = {};
    SendMessageA(Wnd, WM_GETTEXT, sizeof(Text), reinterpret_cast<LPARAM>(Text));
    return Text;
}

BOOL CALLBACK CollectAll(HWND Wnd, LPARAM Param)
{
    reinterpret_cast<std::vector<HWND>*>(Param)->push_back(Wnd);
    return TRUE;
}

int Controls(const char* ClassName)
{
    const std::vector<HWND> Found = FindWindows(ClassName);
    if (Found.empty())
        return 1;
    HWND Top = Found.front();
    POINT Origin = {0, 0};
    ClientToScreen(Top, &Origin);
    std::printf("origin=%ld,%ld\n", Origin.x, Origin.y);
    std::vector<HWND> All;
    EnumChildWindows(Top, CollectAll, reinterpret_cast<LPARAM>(&All));
    for (HWND Wnd : All) {
        RECT R = {};
        GetWindowRect(Wnd, &R);
        MapWindowPoints(nullptr, Top, reinterpret_cast<POINT*>(&R), 2);
        const std::string Class = ClassOf(Wnd);
        long Check = -1, Sel = -1, Pos = -1, Count = -1;
        if (Class == "Button")
            Check = static_cast<long>(SendMessageA(Wnd, BM_GETCHECK, 0, 0));
        if (Class == "ComboBox") {
            Sel = static_cast<long>(SendMessageA(Wnd, CB_GETCURSEL, 0, 0));
            Count = static_cast<long>(SendMessageA(Wnd, CB_GETCOUNT, 0, 0));
        }
        if (Class == "SysTabControl32") {
            Sel = static_cast<long>(SendMessageA(Wnd, TCM_GETCURSEL, 0, 0));
            Count = static_cast<long>(SendMessageA(Wnd, TCM_GETITEMCOUNT, 0, 0));
        }
        if (Class == "msctls_trackbar32")
            Pos = static_cast<long>(SendMessageA(Wnd, TBM_GETPOS, 0, 0));
        if (Class == "SysTreeView32") {
            Count = static_cast<long>(SendMessageA(Wnd, TVM_GETCOUNT, 0, 0));
            Sel = static_cast<long>(SendMessageA(Wnd, TVM_GETNEXTITEM, TVGN_CARET, 0));
        }
        const LONG Style = GetWindowLongA(Wnd, GWL_STYLE);
        std::printf("id=%d class=%s rect=%ld,%ld,%ld,%ld visible=%d enabled=%d check=%ld sel=%ld pos=%ld count=%ld "
                    "hwnd=0x%lx text=%s\n",
                    GetDlgCtrlID(Wnd), Class.c_str(), R.left, R.top, R.right, R.bottom, IsWindowVisible(Wnd) ? 1 : 0,
                    (Style & WS_DISABLED) ? 0 : 1, Check, Sel, Pos, Count, reinterpret_cast<unsigned long>(Wnd),
                    ControlText(Wnd).c_str());
    }
    return 0;
}

// The control id of the focused window of the thread that owns the first
// window of the class (0 when none has the focus).
int Focus(const char* ClassName)
{
    const std::vector<HWND> Found = FindWindows(ClassName);
    if (Found.empty())
        return 1;
    GUITHREADINFO Info = {};
    Info.cbSize = sizeof(Info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(Found.front(), nullptr), &Info))
        return 1;
    std::printf("focus=%d hwnd=0x%lx\n", Info.hwndFocus ? GetDlgCtrlID(Info.hwndFocus) : 0,
                reinterpret_cast<unsigned long>(Info.hwndFocus));
    return 0;
}

HWND WindowArg(const char* Text) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(Number(Text))); }

int WaitClass(const char* ClassName, DWORD TimeoutMs)
{
    const DWORD Start = GetTickCount();
    for (;;) {
        // Waiting for a window means waiting for its creation to finish: a
        // window is visible only once CreateWindowExA has shown it.
        for (HWND Wnd : FindWindows(ClassName))
            if (GetWindowLongA(Wnd, GWL_STYLE) & WS_VISIBLE)
                return Find(ClassName);
        if (GetTickCount() - Start >= TimeoutMs)
            return 1;
        Sleep(PollMs);
    }
}

LRESULT CALLBACK HostProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    switch (Msg) {
    case WM_TIMER:
        if (WParam == LifeTimerId) {
            KillTimer(Wnd, LifeTimerId);
            DestroyWindow(Wnd);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(Wnd, Msg, WParam, LParam);
    }
}

int Host(int X, int Y, int W, int H, UINT LifeMs)
{
    WNDCLASSA Class = {};
    Class.lpfnWndProc = HostProc;
    Class.hInstance = GetModuleHandleA(nullptr);
    Class.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    Class.lpszClassName = HostClassName;
    if (!RegisterClassA(&Class))
        return 2;
    HWND Wnd = CreateWindowExA(0, HostClassName, HostCaption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, X, Y, W, H, nullptr,
                               nullptr, Class.hInstance, nullptr);
    if (!Wnd)
        return 2;
    SetForegroundWindow(Wnd);
    UpdateWindow(Wnd);
    PrintWindow(Wnd);
    RECT Client = {};
    GetClientRect(Wnd, &Client);
    MapWindowPoints(Wnd, nullptr, reinterpret_cast<POINT*>(&Client), 2);
    std::printf("client=%ld,%ld,%ld,%ld\n", Client.left, Client.top, Client.right, Client.bottom);
    SetTimer(Wnd, LifeTimerId, LifeMs, nullptr);
    MSG M;
    while (GetMessageA(&M, nullptr, 0, 0) > 0) {
        TranslateMessage(&M);
        DispatchMessageA(&M);
    }
    std::printf("destroyed\n");
    return 0;
}

BOOL CALLBACK PrintMonitor(HMONITOR, HDC, LPRECT R, LPARAM)
{
    std::printf("%ld,%ld,%ld,%ld\n", R->left, R->top, R->right, R->bottom);
    return TRUE;
}

int Hold(const char* Name, DWORD Ms)
{
    const HANDLE File = CreateFileA(Name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File == INVALID_HANDLE_VALUE)
        return 1;
    std::printf("held\n");
    Sleep(Ms);
    CloseHandle(File);
    return 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: ShowProbe find CLASS | wait-class CLASS MS | controls CLASS | send|post HWND MSG W L | "
                         "settext HWND TEXT | focus CLASS | monitors | host X Y W H MS | hold FILE MS\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // The scripts read lines while the host still runs.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc < 2)
        return Usage();
    const std::string Command = argv[1];
    if (Command == "find" && argc == 3)
        return Find(argv[2]);
    if (Command == "wait-class" && argc == 4)
        return WaitClass(argv[2], Number(argv[3]));
    if (Command == "focus" && argc == 3)
        return Focus(argv[2]);
    if (Command == "controls" && argc == 3)
        return Controls(argv[2]);
    if (Command == "send" && argc == 6) {
        std::printf("%ld\n", static_cast<long>(SendMessageA(WindowArg(argv[2]), static_cast<UINT>(Number(argv[3])),
                                                          Number(argv[4]), static_cast<LPARAM>(Number(argv[5])))));
        return 0;
    }
    if (Command == "post" && argc == 6)
        return PostMessageA(WindowArg(argv[2]), static_cast<UINT>(Number(argv[3])), Number(argv[4]),
                            static_cast<LPARAM>(Number(argv[5])))
                   ? 0
                   : 1;
    if (Command == "settext" && argc == 4)
        return SendMessageA(WindowArg(argv[2]), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[3])) ? 0 : 1;
    if (Command == "monitors" && argc == 2)
        return EnumDisplayMonitors(nullptr, nullptr, PrintMonitor, 0) ? 0 : 1;
    if (Command == "host" && argc == 7)
        return Host(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                    static_cast<UINT>(Number(argv[6])));
    if (Command == "hold" && argc == 4)
        return Hold(argv[2], static_cast<DWORD>(Number(argv[3])));
    return Usage();
}
