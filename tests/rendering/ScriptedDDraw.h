// A stand-in for DirectDraw under the DirectDraw engine: each call answers
// from a script the test writes and is recorded by name; the primary surface
// is plain memory, wider than the screen it stands for.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "rendering/engines/DDrawEngine.h"

// Lets a test run TDDrawEngine against results it chooses and then inspect what the engine did.
// The test fills in the script and passes it to ScriptedDDrawEngine, which gives the engine a
// TScriptedDDraw that holds the script by reference. The script must therefore outlive the engine,
// and a change made between two engine calls affects the next one. Afterwards the test reads the
// recorded calls, the surface description asked for and the pixels in memory.
struct TDDrawScript {
    TDDrawScript(int32_t Width, int32_t Height, int32_t Pitch)
        : SurfaceWidth(Width), SurfaceHeight(Height), Pitch(Pitch),
          Memory(static_cast<size_t>(Pitch) * static_cast<size_t>(Height), Guard)
    {
        // The default format keeps red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; a
        // test may overwrite it before the engine asks.
        Format.dwSize = sizeof(Format);
        Format.dwFlags = DDPF_RGB;
        Format.dwRGBBitCount = 32;
        Format.dwRBitMask = 0x00FF0000;
        Format.dwGBitMask = 0x0000FF00;
        Format.dwBBitMask = 0x000000FF;
    }

    // Every byte of the surface that nobody drew on.
    static constexpr uint8_t Guard = 0xEE;

    // The 32-bit pixel at (X, Y) of the surface.
    uint32_t Pixel(int32_t X, int32_t Y) const
    {
        // Pitch counts bytes, so with a pitch of 64 the pixel (2, 1) starts at byte 64 + 8 = 72.
        // An untouched pixel reads 0xEEEEEEEE.
        uint32_t P;
        std::memcpy(&P, Memory.data() + static_cast<size_t>(Y) * Pitch + static_cast<size_t>(X) * 4, 4);
        return P;
    }
    std::string CallList() const
    {
        std::string Out;
        for (const std::string& C : Calls)
            Out += (Out.empty() ? "" : " ") + C;
        return Out;
    }

    // These results stay in force until the test changes them, whereas Locks and Unlocks use up
    // one entry per call.
    HRESULT Create = DD_OK, Query = DD_OK, Cooperate = DD_OK, MakeSurface = DD_OK, GetFormat = DD_OK;
    HRESULT Restore = DD_OK;
    std::deque<HRESULT> Locks, Unlocks;  // the next results; DD_OK once used up
    // Clearing a bit only changes what a lock claims to have filled in; the fields themselves are
    // still written.
    DWORD LockFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_LPSURFACE;
    DDPIXELFORMAT Format = {};
    POINT Origin = {0, 0};
    DDSURFACEDESC Asked = {};  // the description the surface was created with

    int32_t SurfaceWidth, SurfaceHeight, Pitch;
    std::vector<uint8_t> Memory;
    std::vector<std::string> Calls;
};

class TScriptedDDraw : public TDDrawCalls {
public:
    explicit TScriptedDDraw(TDDrawScript& Script) : S(Script) {}

    HRESULT DirectDrawCreate(IDirectDraw*& First) override
    {
        S.Calls.push_back("create");
        // The address of a tag serves as the object: it is only compared, never dereferenced. It
        // is handed out even when the scripted result is a failure.
        First = reinterpret_cast<IDirectDraw*>(&FirstTag);
        return S.Create;
    }
    HRESULT QueryDirectDraw2(IDirectDraw* First, IDirectDraw2*& Object) override
    {
        S.Calls.push_back(First == reinterpret_cast<IDirectDraw*>(&FirstTag) ? "query" : "query of what?");
        Object = reinterpret_cast<IDirectDraw2*>(&ObjectTag);
        return S.Query;
    }
    void ReleaseDirectDraw(IUnknown* Object) override
    {
        S.Calls.push_back(Object == reinterpret_cast<IUnknown*>(&FirstTag) ? "release first" : "release object");
    }
    HRESULT FlipToGDISurface(IDirectDraw2*) override
    {
        S.Calls.push_back("flip");
        return DD_OK;
    }
    HRESULT SetCooperativeLevel(IDirectDraw2*, HWND, DWORD Flags) override
    {
        S.Calls.push_back("cooperate " + std::to_string(Flags));
        return S.Cooperate;
    }
    HRESULT CreateSurface(IDirectDraw2*, DDSURFACEDESC& Desc, IDirectDrawSurface*& Surface) override
    {
        S.Calls.push_back("surface");
        // Copied before the result is returned, so a failed creation leaves its description here
        // too.
        S.Asked = Desc;
        Surface = reinterpret_cast<IDirectDrawSurface*>(&SurfaceTag);
        return S.MakeSurface;
    }
    void ReleaseSurface(IDirectDrawSurface*) override { S.Calls.push_back("release surface"); }
    HRESULT LockSurface(IDirectDrawSurface*, RECT* Rect, DDSURFACEDESC& Desc, DWORD Flags, HANDLE) override
    {
        // Only a lock of the whole surface with DDLOCK_WAIT alone counts as plain; any other is
        // named differently but still answered from the script.
        S.Calls.push_back(Rect || Flags != DDLOCK_WAIT ? "lock part?" : "lock");
        const HRESULT R = Next(S.Locks);
        // A failed lock leaves Desc as the caller passed it.
        if (R == DD_OK) {
            Desc.dwFlags = S.LockFlags;
            Desc.dwWidth = static_cast<DWORD>(S.SurfaceWidth);
            Desc.dwHeight = static_cast<DWORD>(S.SurfaceHeight);
            Desc.lPitch = S.Pitch;
            Desc.lpSurface = S.Memory.data();
        }
        return R;
    }
    HRESULT UnlockSurface(IDirectDrawSurface*, void* Bits) override
    {
        S.Calls.push_back(Bits == S.Memory.data() ? "unlock" : "unlock what?");
        return Next(S.Unlocks);
    }
    HRESULT GetPixelFormat(IDirectDrawSurface*, DDPIXELFORMAT& Format) override
    {
        S.Calls.push_back("format");
        if (S.GetFormat == DD_OK)
            Format = S.Format;
        return S.GetFormat;
    }
    HRESULT RestoreSurface(IDirectDrawSurface*) override
    {
        S.Calls.push_back("restore");
        return S.Restore;
    }
    POINT WindowOrigin(HWND) override { return S.Origin; }

private:
    static HRESULT Next(std::deque<HRESULT>& Results)
    {
        // With one failure queued, the first call fails and the second succeeds.
        if (Results.empty())
            return DD_OK;
        const HRESULT R = Results.front();
        Results.pop_front();
        return R;
    }

    TDDrawScript& S;
    char FirstTag = 0, ObjectTag = 0, SurfaceTag = 0;
};

// A DirectDraw engine over Script.
inline std::unique_ptr<TDDrawEngine> ScriptedDDrawEngine(TState* Owner, TDDrawScript& Script)
{
    return std::make_unique<TDDrawEngine>(nullptr, Owner, std::make_unique<TScriptedDDraw>(Script));
}
