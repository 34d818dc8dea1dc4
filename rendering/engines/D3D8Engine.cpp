/*
 * Draws the 3D scene through Direct3D 8 in a window. The library is looked up at program start;
 * the constructor then checks the device's texture limits, creates the device and sets its states
 * and camera. Each Present clears, lets the linked renderer draw the scene and shows it, and if
 * the device was lost it waits there until the device is back or the show is interrupted. Setup
 * and texture failures are raised through myExcept with the result code, while most drawing calls
 * pass straight through.
 */
#include "rendering/engines/D3D8Engine.h"

#include <cstring>
#include <memory>

#include "imaging/Bitmap.h"
#include "model/State.h"
#include "rendering/IRenderer.h"
#include "rendering/engines/Math3D.h"
#include "services/Errors.h"
#include "services/Heartbeat.h"
#include "services/ValueFunctions.h"

namespace {

using Direct3DCreate8Function = IDirect3D8*(WINAPI*)(UINT);

// Looked up once before the program body runs; empty without d3d8.dll. The
// library stays loaded for the whole run.
Direct3DCreate8Function Direct3DCreate8Entry = nullptr;

void LoadDirect3D8()
{
    if (const HMODULE Library = LoadLibraryA("d3d8.dll"))
        Direct3DCreate8Entry = reinterpret_cast<Direct3DCreate8Function>(
            reinterpret_cast<void*>(GetProcAddress(Library, "Direct3DCreate8")));
}

// The initialiser exists for its side effect: it runs the lookup during static initialisation.
// Direct3DCreate8Entry starts as a constant null before that, so its own initialisation cannot
// wipe the result.
const bool Direct3D8LoadDone = (LoadDirect3D8(), true);

constexpr uint32_t DefaultMaxPrimitives = 10000;
constexpr DWORD LostDeviceWaitMs = 1000;

// The camera: 10 units in front of the plane z = 0, a vertical field of view
// of pi / 4, depth from 1 to 100.
constexpr float CameraDistance = 10;
constexpr float FieldOfView = 3.14159265358979f / 4;
constexpr float NearPlane = 1;
constexpr float FarPlane = 100;

// Sampler types of the engine interface and the texture-stage states that
// Direct3D 8 has for them.
struct TSamplerMapping {
    uint32_t Sampler;
    D3DTEXTURESTAGESTATETYPE Stage;
};
// Types that are not listed here make SetSamplerState raise an error.
constexpr TSamplerMapping SamplerStates[] = {
    {1, D3DTSS_ADDRESSU}, {2, D3DTSS_ADDRESSV}, {5, D3DTSS_MAGFILTER}, {6, D3DTSS_MINFILTER}, {7, D3DTSS_MIPFILTER},
};

// Keeps the low 32 bits only, which is enough for a message but not a full address in a 64-bit
// build.
std::string Address8(const void* P) { return Hex8(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(P))); }

// The cast is unchecked, so the texture must come from this engine. Null stays null, which unbinds
// the stage in SetTexture.
IDirect3DTexture8* DeviceTexture(TAbstractTexture* Texture)
{
    return Texture ? static_cast<TmyD3D8Texture*>(Texture)->Texture.Get() : nullptr;
}

// A power of two shares no bit with its predecessor: 1024 & 1023 is 0, but 1920 & 1919 is 1792.
// Zero and negative values are refused first.
bool IsPowerOfTwo(int32_t V) { return V > 0 && (V & (V - 1)) == 0; }

}  // namespace

bool Direct3D8Loaded() { return Direct3D8LoadDone && Direct3DCreate8Entry; }

// Sleeps before each test, so an interrupt is noticed only after the current pause. A device that
// is still lost, or a reset that fails, leads to another round. On an interrupt it returns without
// restoring anything, and the device may still be lost.
void WaitForLostDevice(const TLostDeviceWait& Wait)
{
    for (;;) {
        Wait.Sleep();
        const HRESULT R = Wait.TestCooperativeLevel();
        if (Wait.Interrupted())
            return;
        if (R == D3DERR_DEVICENOTRESET) {
            if (SUCCEEDED(Wait.Reset())) {
                Wait.Restore();
                return;
            }
        } else if (R == D3D_OK) {
            // Back without a reset: the device kept its states.
            return;
        }
    }
}

// A device that reports both POW2 and NONPOW2CONDITIONAL therefore counts as free of the
// power-of-two rule.
TTextureLimits TextureLimitsOf(const D3DCAPS8& Caps)
{
    TTextureLimits L;
    L.MaxWidth = Caps.MaxTextureWidth;
    L.MaxHeight = Caps.MaxTextureHeight;
    // Conditional support is enough: the pool's textures have one level and
    // are sampled clamped.
    L.PowerOfTwo = HasFlag(Caps.TextureCaps, D3DPTEXTURECAPS_POW2) &&
                   !HasFlag(Caps.TextureCaps, D3DPTEXTURECAPS_NONPOW2CONDITIONAL);
    L.SquareOnly = HasFlag(Caps.TextureCaps, D3DPTEXTURECAPS_SQUAREONLY);
    return L;
}

// Returns an empty string when the screen fits, otherwise the first problem found. With a limit of
// 2048 x 2048, a 1920 x 1080 screen passes the size test but still fails if powers of two are
// required.
std::string ScreenTextureProblem(const TTextureLimits& Limits, int32_t Width, int32_t Height)
{
    const std::string Size = Int2Str(Width) + "x" + Int2Str(Height);
    if (static_cast<uint32_t>(Width) > Limits.MaxWidth || static_cast<uint32_t>(Height) > Limits.MaxHeight)
        return "D3D textures too small " + Int2Str(static_cast<int32_t>(Limits.MaxWidth)) + "x" +
               Int2Str(static_cast<int32_t>(Limits.MaxHeight)) + " for " + Size;
    if (Limits.PowerOfTwo && !(IsPowerOfTwo(Width) && IsPowerOfTwo(Height)))
        return "D3D textures only pow2 for " + Size;
    if (Limits.SquareOnly && Width != Height)
        return "D3D textures only square for " + Size;
    return std::string();
}

TRef<TAbstractEngine> TD3D8Engine::Create(HWND__* Wnd, TState* Owner)
{
    return TRef<TAbstractEngine>(new TD3D8Engine(Wnd, Owner));
}

// The order matters: the parameters need the Direct3D object, the device needs the parameters, and
// states and transforms need the device. Any failure leaves by exception, so no half-made engine
// reaches the caller.
TD3D8Engine::TD3D8Engine(HWND Wnd, TState* Owner) : TAbstract3DEngine(Wnd, Owner)
{
    if (!Direct3D8Loaded())
        myExcept("D3D not installed");
    Direct3D = TComRef<IDirect3D8>(Direct3DCreate8Entry(D3D_SDK_VERSION));
    if (!Direct3D)
        myExcept("Failed to create D3D");
    FillPresentParameters();
    if (!IsWindow(Wnd)) {
        Direct3D.Reset();
        myExcept("D3Dwin not exists");
    }
    // The 3D renderer creates its screen-sized textures only after the engine
    // choice: a device that cannot hold them must be refused here.
    D3DCAPS8 Caps = {};
    // If the limits cannot be read, nothing is refused here and device creation decides.
    if (SUCCEEDED(Direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &Caps))) {
        const std::string Problem = ScreenTextureProblem(TextureLimitsOf(Caps), Width, Height);
        if (!Problem.empty())
            myExcept(Problem);
    }
    const HRESULT R = Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, Wnd,
                                             D3DCREATE_SOFTWARE_VERTEXPROCESSING, &PresentParameters,
                                             Device.Receive());
    if (FAILED(R))
        myExcept("Failed to create D3DDevice " + Hex8(static_cast<uint32_t>(R)));
    SetDefaultRenderStates();
    SetDefaultTransforms();
}

TD3D8Engine::~TD3D8Engine() = default;

std::string TD3D8Engine::GetName() const { return "D3D8"; }

// Runs again before every reset, since the desktop's format may have changed while the device was
// lost. A windowed back buffer in Direct3D 8 has to use that format.
void TD3D8Engine::FillPresentParameters()
{
    D3DDISPLAYMODE Mode = {};
    const HRESULT R = Direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &Mode);
    if (FAILED(R))
        myExcept("Failed to get D3Ddm " + Hex8(static_cast<uint32_t>(R)));
    PresentParameters = {};
    PresentParameters.Windowed = TRUE;
    PresentParameters.hDeviceWindow = Wnd;
    PresentParameters.BackBufferWidth = static_cast<UINT>(Width);
    PresentParameters.BackBufferHeight = static_cast<UINT>(Height);
    PresentParameters.BackBufferFormat = Mode.Format;
    PresentParameters.BackBufferCount = 1;
    // Copying keeps the back buffer's contents after a present, so a frame that does not clear the
    // colour can draw on top of the previous one. This swap effect allows just one back buffer.
    PresentParameters.SwapEffect = D3DSWAPEFFECT_COPY;
    // Provides the depth buffer that Present clears for every frame.
    PresentParameters.EnableAutoDepthStencil = TRUE;
    PresentParameters.AutoDepthStencilFormat = D3DFMT_D16;
}

void TD3D8Engine::SetDefaultRenderStates()
{
    // Lighting is on by default, and as the engine sets no lights, the scene would come out black.
    Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // The source's alpha weighs the new pixel and the remainder the old one: alpha 0 keeps what is
    // there, full alpha replaces it.
    Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

// At z = 0 the camera sees 10 x tan(pi / 8), about 4.14 units, above and below the centre. The
// aspect ratio widens that to about 7.36 on each side for 1920 x 1080.
void TD3D8Engine::SetDefaultTransforms()
{
    struct TTransform {
        D3DTRANSFORMSTATETYPE Type;
        TMatrix4 Matrix;
        const char* Failure;
    };
    const TTransform Transforms[] = {
        {D3DTS_WORLD, MatrixRotationY(0), "Failed to SetTransform "},
        {D3DTS_VIEW,
         MatrixLookAtLH(MakeVector(0, 0, -CameraDistance), MakeVector(0, 0, 0), MakeVector(0, 1, 0)),
         "Failed to SetTransform2 "},
        {D3DTS_PROJECTION,
         MatrixPerspectiveFovLH(FieldOfView, static_cast<float>(Width) / static_cast<float>(Height), NearPlane,
                                FarPlane),
         "Failed to SetTransform3 "},
    };
    for (const TTransform& T : Transforms) {
        D3DMATRIX M;
        static_assert(sizeof(M) == sizeof(T.Matrix), "both are 16 floats row by row");
        std::memcpy(&M, &T.Matrix, sizeof(M));
        const HRESULT R = Device->SetTransform(T.Type, &M);
        if (FAILED(R))
            myExcept(T.Failure + Hex8(static_cast<uint32_t>(R)));
    }
}

void TD3D8Engine::SetTexture(uint32_t Stage, TAbstractTexture* Texture)
{
    Device->SetTexture(Stage, DeviceTexture(Texture));
}

TAbstractTexture* TD3D8Engine::CreateTexture(int32_t W, int32_t H, int32_t Levels)
{
    return CreateTextureEx(W, H, false, Levels);
}

TAbstractTexture* TD3D8Engine::CreateAlphaTexture(int32_t W, int32_t H, int32_t Levels)
{
    return CreateTextureEx(W, H, true, Levels);
}

// The unique pointer deletes the wrapper if creation fails. On success the caller owns the raw
// pointer and gives it back through FreeTexture. The managed pool lets Direct3D keep a copy in
// system memory, which is why a reset does not lose the picture.
TAbstractTexture* TD3D8Engine::CreateTextureEx(int32_t W, int32_t H, bool Alpha, int32_t Levels)
{
    auto Texture = std::make_unique<TmyD3D8Texture>();
    const HRESULT R = Device->CreateTexture(static_cast<UINT>(W), static_cast<UINT>(H), static_cast<UINT>(Levels),
                                            0, Alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8, D3DPOOL_MANAGED,
                                            Texture->Texture.Receive());
    if (FAILED(R))
        myExcept("Failed to create texture " + Hex8(static_cast<uint32_t>(R)));
    return Texture.release();
}

// Takes the pointer by reference to null the caller's copy too; a null pointer is accepted and
// does nothing.
void TD3D8Engine::FreeTexture(TAbstractTexture*& Texture)
{
    delete Texture;
    Texture = nullptr;
}

int32_t TD3D8Engine::GetMaxPrimitiveCount()
{
    D3DCAPS8 Caps = {};
    // Without a device, or when it does not answer, a fixed limit is returned instead of an error.
    if (!Device || FAILED(Device->GetDeviceCaps(&Caps)))
        return DefaultMaxPrimitives;
    return static_cast<int32_t>(Caps.MaxPrimitiveCount);
}

void TD3D8Engine::Present()
{
    if (!Device)
        return;
    if (ClearAlways || ClearOnce) {
        // Reset before the scene is drawn, so a request that the renderer makes during DrawScene
        // holds for the next present.
        ClearOnce = false;
        Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    } else {
        // The depth must be cleared even when the colour stays, or depths from the last frame
        // could hide the new triangles.
        Device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    }
    Device->BeginScene();
    if (Renderer)
        Renderer->DrawScene();
    Device->EndScene();
    // Only a lost device starts the wait; any other result returns at once.
    if (Device->Present(nullptr, nullptr, nullptr, nullptr) != D3DERR_DEVICELOST)
        return;
    TLostDeviceWait Wait;
    Wait.Sleep = [this] { SleepBeat(LostDeviceWaitMs, Owner->Screen); };
    Wait.TestCooperativeLevel = [this] { return Device->TestCooperativeLevel(); };
    Wait.Interrupted = [this] { return Owner->Interrupt.load(); };
    Wait.Reset = [this] {
        // The parameters are filled in afresh for every attempt, not only the first.
        FillPresentParameters();
        return Device->Reset(&PresentParameters);
    };
    // Managed textures survive a reset; the states and transforms do not.
    Wait.Restore = [this] {
        SetDefaultRenderStates();
        SetDefaultTransforms();
    };
    WaitForLostDevice(Wait);
}

// The bitmap must fit the texture, as its size is not compared. The lock's result needs no test
// because LockTexture raises an error on failure. Rows are copied one by one since the texture's
// pitch may exceed the row: 1920 pixels take 7680 bytes, but the next row may start later.
void TD3D8Engine::UploadBitmap(const TBitmap& Bitmap, TAbstractTexture* Texture)
{
    if (!Bitmap.Bits)
        myExcept("bmpbit=nil, " + Int2Str(Bitmap.Slot));
    void* Bits = nullptr;
    int32_t Pitch = 0;
    LockTexture(Texture, 0, Bits, Pitch, nullptr, 0);
    Bitmap.SyncBits();
    const size_t RowBytes = static_cast<size_t>(Bitmap.Width) * 4;
    for (int32_t Y = 0; Y < Bitmap.Height; ++Y)
        std::memcpy(static_cast<uint8_t*>(Bits) + static_cast<ptrdiff_t>(Y) * Pitch, Bitmap.Row(Y), RowBytes);
    UnlockTexture(Texture, 0);
}

void TD3D8Engine::SetTextureStageState(uint32_t Stage, uint32_t StateType, uint32_t Value)
{
    Device->SetTextureStageState(Stage, static_cast<D3DTEXTURESTAGESTATETYPE>(StateType), Value);
}

// Direct3D 8 has no separate sampler states, so each type is translated into a state of the
// texture stage.
void TD3D8Engine::SetSamplerState(uint32_t Stage, uint32_t SamplerType, uint32_t Value)
{
    for (const TSamplerMapping& M : SamplerStates)
        if (M.Sampler == SamplerType) {
            Device->SetTextureStageState(Stage, M.Stage, Value);
            return;
        }
    myExcept("Wrong sampler state");
}

// Direct3D 8 takes a fixed vertex format code in place of a shader handle.
void TD3D8Engine::SetVertexShader(uint32_t VertexFormat) { Device->SetVertexShader(VertexFormat); }

// The vertices are read from the caller's memory during the call, so the caller may reuse its
// buffer straight afterwards, as the stamp effect does.
void TD3D8Engine::DrawPrimitiveUP(uint32_t PrimitiveType, uint32_t PrimitiveCount, const void* Vertices,
                                  uint32_t Stride)
{
    Device->DrawPrimitiveUP(static_cast<D3DPRIMITIVETYPE>(PrimitiveType), PrimitiveCount, Vertices, Stride);
}

void TD3D8Engine::SetRenderState(uint32_t State, uint32_t Value)
{
    Device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(State), Value);
}

// Texture must not be null. Only one lock per texture is allowed at a time, whatever the level,
// and a null Rect locks the whole level. Bits and Pitch are written only on success and are valid
// until UnlockTexture.
bool TD3D8Engine::LockTexture(TAbstractTexture* Texture, uint32_t Level, void*& Bits, int32_t& Pitch,
                              const TTextureRect* Rect, uint32_t Flags)
{
    const std::string Where = ", mon " + Int2Str(Owner->Screen) + ", tex=" + Address8(Texture);
    if (Texture->Locked)
        myExcept("texture already locked! " + Where);
    static_assert(sizeof(TTextureRect) == sizeof(RECT), "both are four 32-bit edges");
    D3DLOCKED_RECT Locked = {};
    const HRESULT R = DeviceTexture(Texture)->LockRect(Level, &Locked, reinterpret_cast<const RECT*>(Rect), Flags);
    if (FAILED(R))
        myExcept("Failed to locktex " + Hex8(static_cast<uint32_t>(R)) + ", level=" + Int2Str(static_cast<int32_t>(Level)) +
                 ", pRect=" + Address8(Rect) + ", Flags=" + Int2Str(static_cast<int32_t>(Flags)) + Where);
    Bits = Locked.pBits;
    Pitch = Locked.Pitch;
    Texture->Locked = true;
    return true;
}

bool TD3D8Engine::UnlockTexture(TAbstractTexture* Texture, uint32_t Level)
{
    const HRESULT R = DeviceTexture(Texture)->UnlockRect(Level);
    if (FAILED(R))
        myExcept("Failed to unlocktex " + Hex8(static_cast<uint32_t>(R)));
    // Reached only after a successful unlock; after a failure the texture still counts as locked,
    // and the next lock is refused.
    Texture->Locked = false;
    return true;
}
