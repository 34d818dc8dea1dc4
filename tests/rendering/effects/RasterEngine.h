// A 3D engine that draws what it is asked to into a screen of pixels, as the
// Direct3D device does with this program's states: the camera at z = -10 with
// a vertical field of view of pi / 4, pixel centres at whole screen
// coordinates, clockwise triangles only (top-left fill rule), lines lit from
// their first pixel up to but not including their last, points of one pixel,
// texels sampled at the nearest texel (the screen-aligned quads hit texel
// centres exactly, where linear filtering gives the same) and blended by the
// texture factor's alpha when the stage takes its alpha from there.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/rendering/RenderingTestSupport.h"

// A 3D engine whose textures hold pixels (pitch: width x 4 + 16 bytes).
class TLockable3DEngine : public TFake3DEngine {
public:
    using TFake3DEngine::TFake3DEngine;

    TAbstractTexture* CreateTexture(int32_t W, int32_t H, int32_t L) override
    {
        TAbstractTexture* T = TFake3DEngine::CreateTexture(W, H, L);
        Pixels[T].assign(static_cast<size_t>(PitchOf(W)) * H, 0);
        return T;
    }
    void FreeTexture(TAbstractTexture*& T) override
    {
        Pixels.erase(T);
        TFake3DEngine::FreeTexture(T);
    }
    bool LockTexture(TAbstractTexture* T, uint32_t Level, void*& Bits, int32_t& Pitch, const TTextureRect*,
                     uint32_t Flags) override
    {
        Calls.push_back("Lock " + TextureName(T) + " " + std::to_string(Level) + " " + std::to_string(Flags));
        Bits = Pixels.at(T).data();
        Pitch = PitchOf(static_cast<TFakeTexture*>(T)->Width);
        return true;
    }
    bool UnlockTexture(TAbstractTexture* T, uint32_t) override
    {
        Calls.push_back("Unlock " + TextureName(T));
        return true;
    }
    uint32_t Texel(TAbstractTexture* T, int32_t X, int32_t Y)
    {
        uint32_t P;
        std::memcpy(&P, Pixels.at(T).data() + static_cast<size_t>(Y) * PitchOf(static_cast<TFakeTexture*>(T)->Width) + X * 4, 4);
        return P;
    }
    void SetTexel(TAbstractTexture* T, int32_t X, int32_t Y, uint32_t P)
    {
        std::memcpy(Pixels.at(T).data() + static_cast<size_t>(Y) * PitchOf(static_cast<TFakeTexture*>(T)->Width) + X * 4, &P, 4);
    }
    int32_t GetMaxPrimitiveCount() override { return MaxPrimitiveCount; }

    static int32_t PitchOf(int32_t W) { return W * 4 + 16; }
    std::map<TAbstractTexture*, std::vector<uint8_t>> Pixels;
    int32_t MaxPrimitiveCount = 1000000;
};

class TRaster3DEngine : public TLockable3DEngine {
public:
    TRaster3DEngine(TState* Owner, TFakeClock* Clock)
        : TLockable3DEngine(Owner, Clock), Screen(static_cast<size_t>(Width) * static_cast<size_t>(Height), 0)
    {
    }

    void SetTexture(uint32_t Stage, TAbstractTexture* T) override
    {
        TFake3DEngine::SetTexture(Stage, T);
        if (Stage == 0)
            Stage0 = T;
        if (Stage == 1)
            Stage1 = T;
    }
    void SetTextureStageState(uint32_t Stage, uint32_t Type, uint32_t Value) override
    {
        TFake3DEngine::SetTextureStageState(Stage, Type, Value);
        if (Stage == 0 && Type == EngineState::AlphaArg1)
            AlphaFromFactor = Value == EngineState::ArgTextureFactor;
        // Stage 1 selecting its texture's alpha: the stamp's mask.
        if (Stage == 1 && Type == EngineState::AlphaOp)
            Stage1AlphaOp = Value;
        if (Stage == 1 && Type == EngineState::AlphaArg1)
            Stage1AlphaArg = Value;
    }
    void SetRenderState(uint32_t State, uint32_t Value) override
    {
        TFake3DEngine::SetRenderState(State, Value);
        if (State == EngineState::RenderTextureFactor)
            Factor = Value;
    }
    void UploadBitmap(const TBitmap& B, TAbstractTexture* T) override
    {
        TFake3DEngine::UploadBitmap(B, T);
        for (int32_t Y = 0; Y < B.Height; ++Y)
            std::memcpy(Pixels.at(T).data() + static_cast<size_t>(Y) * PitchOf(B.Width), B.Row(Y),
                        static_cast<size_t>(B.Width) * 4);
    }
    void Present() override
    {
        if (ClearAlways || ClearOnce) {
            ClearOnce = false;
            std::fill(Screen.begin(), Screen.end(), 0);
        }
        TFake3DEngine::Present();
        ++Presents;
        if (OnPresent)
            OnPresent();
    }
    void DrawPrimitiveUP(uint32_t Type, uint32_t Count, const void* V, uint32_t Stride) override
    {
        TFake3DEngine::DrawPrimitiveUP(Type, Count, V, Stride);
        // A vertex of more than 32 bytes carries a second coordinate pair
        // (the stamp's) right after the first.
        const auto* Bytes = static_cast<const uint8_t*>(V);
        TwoSets = Stride >= sizeof(TTexturedVertex) + 8;
        const auto At = [&](uint32_t K) {
            TTexturedVertex P;
            std::memcpy(&P, Bytes + static_cast<size_t>(K) * Stride, sizeof P);
            Second[K % 3][0] = Second[K % 3][1] = 0;
            if (TwoSets)
                std::memcpy(Second[K % 3], Bytes + static_cast<size_t>(K) * Stride + sizeof P, 8);
            return P;
        };
        for (uint32_t I = 0; I < Count; ++I) {
            if (Type == EngineState::TriangleList) {
                const TTexturedVertex A = At(3 * I), B = At(3 * I + 1), C = At(3 * I + 2);
                Triangle(A, B, C);
            } else if (Type == EngineState::LineList) {
                const TTexturedVertex A = At(2 * I), B = At(2 * I + 1);
                Line(A, B);
            } else if (Type == EngineState::PointList) {
                Point(At(I));
            }
        }
    }

    uint32_t At(int32_t X, int32_t Y) const { return Screen[static_cast<size_t>(Y) * Width + X]; }
    // The first pixel where the screen differs from Expected(x, y); "" when none.
    std::string Mismatch(const std::function<uint32_t(int32_t, int32_t)>& Expected) const
    {
        for (int32_t Y = 0; Y < Height; ++Y)
            for (int32_t X = 0; X < Width; ++X)
                if (At(X, Y) != Expected(X, Y))
                    return std::to_string(X) + "," + std::to_string(Y);
        return "";
    }

    std::vector<uint32_t> Screen;  // W x H, colour bytes only
    std::function<void()> OnPresent;
    int32_t Presents = 0;

private:
    struct TScreenVertex {
        double X, Y, U, V;
    };
    // The device's transforms: view from (0, 0, -10), perspective pi / 4, aspect W / H.
    TScreenVertex Project(const TTexturedVertex& P) const
    {
        const double YScale = 1.0 / std::tan(3.14159265358979323846 / 8);
        const double XScale = YScale / (static_cast<double>(Width) / Height);
        const double W = P.z + 10.0;
        return {(P.x * XScale / W + 1) * Width / 2, (1 - P.y * YScale / W) * Height / 2, P.tu, P.tv};
    }
    uint32_t Sample(TAbstractTexture* Texture, double U, double V) const
    {
        if (!Texture)
            return 0;
        const auto* T = static_cast<const TFakeTexture*>(Texture);
        const int32_t X = std::clamp(static_cast<int32_t>(std::floor(U * T->Width)), 0, T->Width - 1);
        const int32_t Y = std::clamp(static_cast<int32_t>(std::floor(V * T->Height)), 0, T->Height - 1);
        uint32_t P;
        std::memcpy(&P, Pixels.at(Texture).data() + static_cast<size_t>(Y) * PitchOf(T->Width) + X * 4, 4);
        return P;
    }
    void Shade(int32_t X, int32_t Y, double U, double V, double U2 = 0, double V2 = 0)
    {
        if (X < 0 || Y < 0 || X >= Width || Y >= Height)
            return;
        const uint32_t Src = Sample(Stage0, U, V) & 0x00FFFFFFu;
        uint32_t& Dst = Screen[static_cast<size_t>(Y) * Width + X];
        uint32_t A = AlphaFromFactor ? Factor >> 24 : 255;
        if (TwoSets && Stage1 && Stage1AlphaOp == EngineState::OpSelectArg1 &&
            Stage1AlphaArg == EngineState::ArgTexture)
            A = Sample(Stage1, U2, V2) >> 24;
        if (A == 255) {
            Dst = Src;
            return;
        }
        uint32_t Out = 0;
        for (int Shift = 0; Shift < 24; Shift += 8) {
            const uint32_t S = (Src >> Shift) & 0xFF;
            const uint32_t D = (Dst >> Shift) & 0xFF;
            Out |= ((S * A + D * (255 - A) + 127) / 255) << Shift;
        }
        Dst = Out;
    }
    static double Edge(const TScreenVertex& A, const TScreenVertex& B, double X, double Y)
    {
        return (B.X - A.X) * (Y - A.Y) - (B.Y - A.Y) * (X - A.X);
    }
    // A pixel centre on the edge A -> B belongs to the triangle on a top or a left edge.
    static bool Owns(double E, const TScreenVertex& A, const TScreenVertex& B)
    {
        return E > 0 || (E == 0 && ((A.Y == B.Y && B.X > A.X) || B.Y < A.Y));
    }
    void Triangle(const TTexturedVertex& P0, const TTexturedVertex& P1, const TTexturedVertex& P2)
    {
        const TScreenVertex A = Project(P0), B = Project(P1), C = Project(P2);
        const double Area = Edge(A, B, C.X, C.Y);
        // Counter-clockwise on screen: culled.
        if (Area <= 0)
            return;
        const int32_t X0 = std::max(0, static_cast<int32_t>(std::ceil(std::min({A.X, B.X, C.X}))));
        const int32_t X1 = std::min(Width - 1, static_cast<int32_t>(std::floor(std::max({A.X, B.X, C.X}))));
        const int32_t Y0 = std::max(0, static_cast<int32_t>(std::ceil(std::min({A.Y, B.Y, C.Y}))));
        const int32_t Y1 = std::min(Height - 1, static_cast<int32_t>(std::floor(std::max({A.Y, B.Y, C.Y}))));
        for (int32_t Y = Y0; Y <= Y1; ++Y)
            for (int32_t X = X0; X <= X1; ++X) {
                const double EA = Edge(B, C, X, Y), EB = Edge(C, A, X, Y), EC = Edge(A, B, X, Y);
                if (!Owns(EA, B, C) || !Owns(EB, C, A) || !Owns(EC, A, B))
                    continue;
                Shade(X, Y, (EA * A.U + EB * B.U + EC * C.U) / Area, (EA * A.V + EB * B.V + EC * C.V) / Area,
                      (EA * Second[0][0] + EB * Second[1][0] + EC * Second[2][0]) / Area,
                      (EA * Second[0][1] + EB * Second[1][1] + EC * Second[2][1]) / Area);
            }
    }
    void Line(const TTexturedVertex& P0, const TTexturedVertex& P1)
    {
        const TScreenVertex A = Project(P0), B = Project(P1);
        const double Dx = B.X - A.X, Dy = B.Y - A.Y;
        const bool AlongX = std::abs(Dx) >= std::abs(Dy);
        const double From = AlongX ? A.X : A.Y;
        const double Length = AlongX ? Dx : Dy;
        if (Length == 0)
            return;
        // Pixel centres from the first end on, the last end's own pixel left out.
        const int32_t Dir = Length > 0 ? 1 : -1;
        int32_t I = static_cast<int32_t>(std::lround(From));
        const int32_t End = static_cast<int32_t>(std::lround(From + Length));
        for (; I != End; I += Dir) {
            const double T = (I - From) / Length;
            const double Minor = AlongX ? A.Y + T * Dy : A.X + T * Dx;
            const auto M = static_cast<int32_t>(std::floor(Minor + 0.5));
            Shade(AlongX ? I : M, AlongX ? M : I, A.U + T * (B.U - A.U), A.V + T * (B.V - A.V));
        }
    }
    void Point(const TTexturedVertex& P)
    {
        const TScreenVertex A = Project(P);
        Shade(static_cast<int32_t>(std::floor(A.X + 0.5)), static_cast<int32_t>(std::floor(A.Y + 0.5)), A.U, A.V);
    }

    TAbstractTexture* Stage0 = nullptr;
    TAbstractTexture* Stage1 = nullptr;
    uint32_t Stage1AlphaOp = EngineState::OpDisable, Stage1AlphaArg = EngineState::ArgTexture;
    // The second coordinate pair of the triangle's vertices, when they have one.
    bool TwoSets = false;
    float Second[3][2] = {};
    bool AlphaFromFactor = false;
    uint32_t Factor = 0;
};
