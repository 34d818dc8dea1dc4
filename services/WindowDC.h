// A window's device context taken with GetDC and given back with ReleaseDC.
#pragma once

#include <windows.h>

#include <utility>

// Holds a window's device context together with the window it came from, because ReleaseDC needs
// both. A move empties the source, so each context is released by one object.
class UniqueWindowDC {
public:
    UniqueWindowDC() = default;
    // Wnd null: the whole screen.
    explicit UniqueWindowDC(HWND Wnd) : W(Wnd), DC(GetDC(Wnd)) {}
    ~UniqueWindowDC() { Reset(); }
    UniqueWindowDC(UniqueWindowDC&& Other) noexcept
        : W(std::exchange(Other.W, nullptr)), DC(std::exchange(Other.DC, nullptr))
    {
    }
    UniqueWindowDC& operator=(UniqueWindowDC&& Other) noexcept
    {
        if (this != &Other) {
            Reset();
            W = std::exchange(Other.W, nullptr);
            DC = std::exchange(Other.DC, nullptr);
        }
        return *this;
    }
    UniqueWindowDC(const UniqueWindowDC&) = delete;
    UniqueWindowDC& operator=(const UniqueWindowDC&) = delete;

    HDC Get() const { return DC; }
    void Reset()
    {
        // DC decides, not W: a null W with a DC is the whole screen's context and must be released
        // too. Clearing both makes a second Reset do nothing.
        if (DC)
            ReleaseDC(W, DC);
        W = nullptr;
        DC = nullptr;
    }

private:
    HWND W = nullptr;
    HDC DC = nullptr;
};
