// The small vector and matrix routines of the 3D paths: colours, vectors and
// the left-handed world, view and projection matrices in Direct3D's layout.
#pragma once

#include <cstdint>

// A 32-bit colour with alpha in the top byte, then red, green and blue.
constexpr uint32_t MakeARGB(uint32_t A, uint32_t R, uint32_t G, uint32_t B)
{
    return (A << 24) | (R << 16) | (G << 8) | B;
}

struct TVector3 {
    float x, y, z;
};

// 4 x 4 floats stored row by row (M[row][column]), as Direct3D expects;
// vectors are rows multiplied from the left.
struct TMatrix4 {
    float M[4][4];
};
static_assert(sizeof(TMatrix4) == 64, "a matrix is 16 floats");

TVector3 MakeVector(float X, float Y, float Z);
TMatrix4 MakeMatrix(float M11, float M12, float M13, float M14, float M21, float M22, float M23, float M24,
                    float M31, float M32, float M33, float M34, float M41, float M42, float M43, float M44);

// Each component divided by the length; a zero vector is not tested for.
TVector3 VectorNormalize(const TVector3& V);
TVector3 VectorCross(const TVector3& A, const TVector3& B);
TVector3 VectorSubtract(const TVector3& A, const TVector3& B);
float VectorDot(const TVector3& A, const TVector3& B);

// The rotation by Angle radians about the y axis (left-handed).
TMatrix4 MatrixRotationY(float Angle);
// The view from Eye towards At with Up as the upward direction.
TMatrix4 MatrixLookAtLH(const TVector3& Eye, const TVector3& At, const TVector3& Up);
// The perspective of vertical field of view FovY (radians), Aspect width over
// height, depth range ZNear to ZFar.
TMatrix4 MatrixPerspectiveFovLH(float FovY, float Aspect, float ZNear, float ZFar);
