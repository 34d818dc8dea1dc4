// Owns one reference to a COM interface: released when the owner goes.
#pragma once

#include <utility>

template <class T>
class TComRef {
public:
    TComRef() = default;
    explicit TComRef(T* Object) : P(Object) {}
    ~TComRef() { Reset(); }
    TComRef(TComRef&& Other) noexcept : P(std::exchange(Other.P, nullptr)) {}
    TComRef& operator=(TComRef&& Other) noexcept
    {
        if (this != &Other) {
            Reset();
            P = std::exchange(Other.P, nullptr);
        }
        return *this;
    }
    TComRef(const TComRef&) = delete;
    TComRef& operator=(const TComRef&) = delete;

    T* Get() const { return P; }
    T* operator->() const { return P; }
    explicit operator bool() const { return P != nullptr; }
    // For the creating calls that hand out a new reference: the old one is
    // released first.
    T** Receive()
    {
        Reset();
        return &P;
    }
    void Reset()
    {
        if (P)
            std::exchange(P, nullptr)->Release();
    }

private:
    T* P = nullptr;
};
