// Owners of Win32 handles: each releases its handle when it goes out of scope.
#pragma once

#include <windows.h>

#include <utility>

// A handle closed with CloseHandle; Invalid is the value that means "none".
template <HANDLE (*InvalidValue)()>
class BasicHandle {
public:
    BasicHandle() : H(InvalidValue()) {}
    explicit BasicHandle(HANDLE Value) : H(Value) {}
    ~BasicHandle() { Reset(); }
    BasicHandle(BasicHandle&& Other) noexcept : H(Other.Release()) {}
    BasicHandle& operator=(BasicHandle&& Other) noexcept
    {
        if (this != &Other)
            Reset(Other.Release());
        return *this;
    }
    BasicHandle(const BasicHandle&) = delete;
    BasicHandle& operator=(const BasicHandle&) = delete;

    HANDLE Get() const { return H; }
    bool Valid() const { return H != InvalidValue() && H != nullptr; }
    explicit operator bool() const { return Valid(); }
    HANDLE Release() { return std::exchange(H, InvalidValue()); }
    void Reset(HANDLE Value = InvalidValue())
    {
        if (Valid())
            CloseHandle(H);
        H = Value;
    }

private:
    HANDLE H;
};

inline HANDLE NullHandleValue() { return nullptr; }
inline HANDLE InvalidHandleValue() { return INVALID_HANDLE_VALUE; }

// Threads, processes and other kernel objects (NULL when none).
using UniqueHandle = BasicHandle<NullHandleValue>;
// Files (INVALID_HANDLE_VALUE when none).
using UniqueFile = BasicHandle<InvalidHandleValue>;

// A directory search started with FindFirstFileA.
class UniqueFind {
public:
    explicit UniqueFind(HANDLE Value) : H(Value) {}
    ~UniqueFind()
    {
        if (Valid())
            FindClose(H);
    }
    UniqueFind(const UniqueFind&) = delete;
    UniqueFind& operator=(const UniqueFind&) = delete;
    HANDLE Get() const { return H; }
    bool Valid() const { return H != INVALID_HANDLE_VALUE; }

private:
    HANDLE H;
};

// An open registry key.
class UniqueRegKey {
public:
    UniqueRegKey() = default;
    ~UniqueRegKey() { Reset(); }
    UniqueRegKey(const UniqueRegKey&) = delete;
    UniqueRegKey& operator=(const UniqueRegKey&) = delete;
    HKEY Get() const { return K; }
    HKEY* Receive()
    {
        Reset();
        return &K;
    }
    bool Valid() const { return K != nullptr; }
    void Reset()
    {
        if (K)
            RegCloseKey(K);
        K = nullptr;
    }

private:
    HKEY K = nullptr;
};

// A loaded module.
class UniqueModule {
public:
    explicit UniqueModule(HMODULE Value = nullptr) : M(Value) {}
    ~UniqueModule()
    {
        if (M)
            FreeLibrary(M);
    }
    UniqueModule(const UniqueModule&) = delete;
    UniqueModule& operator=(const UniqueModule&) = delete;
    HMODULE Get() const { return M; }
    explicit operator bool() const { return M != nullptr; }

private:
    HMODULE M;
};
