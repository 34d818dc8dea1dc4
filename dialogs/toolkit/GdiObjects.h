// Owners of GDI objects and memory device contexts: each deletes its object
// when it goes out of scope.
#pragma once

#include <windows.h>

#include <utility>

// A pen, brush, font or bitmap deleted with DeleteObject.
template <class T>
class UniqueGdiObject {
public:
    UniqueGdiObject() = default;
    explicit UniqueGdiObject(T Value) : H(Value) {}
    ~UniqueGdiObject() { Reset(); }
    UniqueGdiObject(UniqueGdiObject&& Other) noexcept : H(std::exchange(Other.H, nullptr)) {}
    UniqueGdiObject& operator=(UniqueGdiObject&& Other) noexcept
    {
        if (this != &Other)
            Reset(std::exchange(Other.H, nullptr));
        return *this;
    }
    UniqueGdiObject(const UniqueGdiObject&) = delete;
    UniqueGdiObject& operator=(const UniqueGdiObject&) = delete;

    T Get() const { return H; }
    explicit operator bool() const { return H != nullptr; }
    void Reset(T Value = nullptr)
    {
        if (H)
            DeleteObject(H);
        H = Value;
    }

private:
    T H = nullptr;
};

using UniquePen = UniqueGdiObject<HPEN>;
using UniqueBrush = UniqueGdiObject<HBRUSH>;
using UniqueFont = UniqueGdiObject<HFONT>;
using UniqueBitmap = UniqueGdiObject<HBITMAP>;

// A memory device context compatible with the screen, deleted with DeleteDC.
class UniqueMemoryDC {
public:
    UniqueMemoryDC() : DC(CreateCompatibleDC(nullptr)) {}
    ~UniqueMemoryDC()
    {
        if (DC)
            DeleteDC(DC);
    }
    UniqueMemoryDC(const UniqueMemoryDC&) = delete;
    UniqueMemoryDC& operator=(const UniqueMemoryDC&) = delete;
    HDC Get() const { return DC; }

private:
    HDC DC;
};

// Selects an object into a device context and puts the previous one back.
class SelectedObject {
public:
    SelectedObject(HDC Dc, HGDIOBJ Object) : DC(Dc), Previous(SelectObject(Dc, Object)) {}
    ~SelectedObject() { SelectObject(DC, Previous); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC DC;
    HGDIOBJ Previous;
};
