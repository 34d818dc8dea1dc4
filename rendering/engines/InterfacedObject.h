// Reference counting in the manner of the component object model: interfaces
// begin with QueryInterface, AddRef and Release, objects count their references
// and free themselves when the last one goes. C++ code holds such objects only
// through TRef, so no reference is ever counted by hand.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

// An interface identifier (the layout of a Windows GUID).
struct TInterfaceId {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

inline bool operator==(const TInterfaceId& A, const TInterfaceId& B)
{
    if (A.Data1 != B.Data1 || A.Data2 != B.Data2 || A.Data3 != B.Data3)
        return false;
    for (int I = 0; I < 8; ++I)
        if (A.Data4[I] != B.Data4[I])
            return false;
    return true;
}

// IUnknown's identifier: every object answers it with itself.
constexpr TInterfaceId UnknownInterfaceId = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr int32_t ResultOk = 0;
constexpr int32_t ResultNoInterface = static_cast<int32_t>(0x80004002u);

// Implements the three counting operations of interface I. The count starts at
// 0; the first TRef takes it to 1.
template <class I>
class TInterfaced : public I {
public:
    TInterfaced(const TInterfaced&) = delete;
    TInterfaced& operator=(const TInterfaced&) = delete;

    // The interfaces here carry no identifier of their own: only IUnknown's is
    // answered.
    int32_t QueryInterface(const TInterfaceId& Iid, void** Object) override
    {
        if (Iid == UnknownInterfaceId) {
            AddRef();
            *Object = static_cast<I*>(this);
            return ResultOk;
        }
        *Object = nullptr;
        return ResultNoInterface;
    }
    uint32_t AddRef() override { return ++RefCount; }
    uint32_t Release() override
    {
        const uint32_t Left = --RefCount;
        if (Left == 0)
            delete this;
        return Left;
    }
    uint32_t GetRefCount() const { return RefCount.load(); }

protected:
    TInterfaced() = default;
    virtual ~TInterfaced() = default;

private:
    std::atomic<uint32_t> RefCount{0};
};

// Holds one counted reference to T.
template <class T>
class TRef {
public:
    TRef() = default;
    explicit TRef(T* Object) : P(Object)
    {
        if (P)
            P->AddRef();
    }
    TRef(const TRef& Other) : TRef(Other.P) {}
    TRef(TRef&& Other) noexcept : P(std::exchange(Other.P, nullptr)) {}
    template <class U>
    TRef(TRef<U>&& Other) noexcept : P(Other.Detach())
    {
    }
    ~TRef() { Reset(); }
    TRef& operator=(TRef Other) noexcept
    {
        std::swap(P, Other.P);
        return *this;
    }

    T* Get() const { return P; }
    T* operator->() const { return P; }
    T& operator*() const { return *P; }
    explicit operator bool() const { return P != nullptr; }
    void Reset()
    {
        if (P)
            std::exchange(P, nullptr)->Release();
    }
    // Gives the counted reference to the caller.
    T* Detach() { return std::exchange(P, nullptr); }

private:
    T* P = nullptr;
};

// A new object held by its first reference.
template <class T, class... Args>
TRef<T> MakeRef(Args&&... A)
{
    return TRef<T>(new T(std::forward<Args>(A)...));
}
