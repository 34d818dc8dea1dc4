// The owner of one system handle: it gives the handle back through its deleter
// when it goes out of scope, and moves but never copies.
//
// A deleter says which value means "no handle" and how a handle is given back:
//
//   struct CloseKernelHandle {
//       static HANDLE None() { return nullptr; }
//       void operator()(HANDLE H) const { CloseHandle(H); }
//   };
//   using UniqueHandle = UniqueOwner<HANDLE, CloseKernelHandle>;
//
// A handle is owned when it is neither None() nor the type's zero value (a
// function that fails returns one or the other). A deleter may carry state,
// such as the window a device context belongs to.
#pragma once

#include <utility>

template <typename T, typename Deleter>
class UniqueOwner {
public:
    UniqueOwner() = default;
    explicit UniqueOwner(T Value, Deleter D = Deleter()) : H(Value), Del(std::move(D)) {}
    ~UniqueOwner() { Reset(); }
    UniqueOwner(UniqueOwner&& Other) noexcept : H(Other.Release()), Del(std::move(Other.Del)) {}
    UniqueOwner& operator=(UniqueOwner&& Other) noexcept
    {
        if (this != &Other) {
            Reset(Other.Release());
            Del = std::move(Other.Del);
        }
        return *this;
    }
    UniqueOwner(const UniqueOwner&) = delete;
    UniqueOwner& operator=(const UniqueOwner&) = delete;

    T Get() const { return H; }
    bool Valid() const { return H != Deleter::None() && H != T(); }
    explicit operator bool() const { return Valid(); }
    // Gives up ownership: the handle is not given back here.
    T Release() { return std::exchange(H, Deleter::None()); }
    // Gives back the owned handle and owns Value instead.
    void Reset(T Value = Deleter::None())
    {
        if (Valid())
            Del(H);
        H = Value;
    }
    // For a function that returns the handle through a pointer: gives back the
    // owned handle and hands out the place of the new one.
    T* Receive()
    {
        Reset();
        return &H;
    }

private:
    T H = Deleter::None();
    Deleter Del;
};
