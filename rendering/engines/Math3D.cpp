/*
 * Computes vectors and matrices for row vectors, so a point is transformed as v * M and a
 * translation sits in the fourth row. The view matrix is built from the vector routines, and all
 * matrices are filled through MakeMatrix.
 */
#include "rendering/engines/Math3D.h"

#include <cmath>

TVector3 MakeVector(float X, float Y, float Z) { return {X, Y, Z}; }

TMatrix4 MakeMatrix(float M11, float M12, float M13, float M14, float M21, float M22, float M23, float M24,
                    float M31, float M32, float M33, float M34, float M41, float M42, float M43, float M44)
{
    return {{{M11, M12, M13, M14}, {M21, M22, M23, M24}, {M31, M32, M33, M34}, {M41, M42, M43, M44}}};
}

TVector3 VectorNormalize(const TVector3& V)
{
    // V must not have zero length, because each component is divided by it.
    const float Length = std::sqrt(VectorDot(V, V));
    return {V.x / Length, V.y / Length, V.z / Length};
}

TVector3 VectorCross(const TVector3& A, const TVector3& B)
{
    return {A.y * B.z - A.z * B.y, A.z * B.x - A.x * B.z, A.x * B.y - A.y * B.x};
}

TVector3 VectorSubtract(const TVector3& A, const TVector3& B) { return {A.x - B.x, A.y - B.y, A.z - B.z}; }

float VectorDot(const TVector3& A, const TVector3& B) { return A.x * B.x + A.y * B.y + A.z * B.z; }

TMatrix4 MatrixRotationY(float Angle)
{
    const float C = std::cos(Angle);
    const float S = std::sin(Angle);
    // The third row is the image of +z: a positive angle turns it towards +x.
    return MakeMatrix(C, 0, -S, 0,  //
                      0, 1, 0, 0,   //
                      S, 0, C, 0,   //
                      0, 0, 0, 1);
}

TMatrix4 MatrixLookAtLH(const TVector3& Eye, const TVector3& At, const TVector3& Up)
{
    const TVector3 Z = VectorNormalize(VectorSubtract(At, Eye));
    // Up must not be parallel to the viewing direction, or this cross product has no length to
    // normalise. Y needs no normalising, being the product of two perpendicular unit vectors.
    const TVector3 X = VectorNormalize(VectorCross(Up, Z));
    const TVector3 Y = VectorCross(Z, X);
    return MakeMatrix(X.x, Y.x, Z.x, 0,  //
                      X.y, Y.y, Z.y, 0,  //
                      X.z, Y.z, Z.z, 0,  //
                      -VectorDot(X, Eye), -VectorDot(Y, Eye), -VectorDot(Z, Eye), 1);
}

TMatrix4 MatrixPerspectiveFovLH(float FovY, float Aspect, float ZNear, float ZFar)
{
    const float YScale = std::cos(FovY / 2) / std::sin(FovY / 2);
    const float XScale = YScale / Aspect;
    // The 1 copies z into w. After division by w, z = ZNear gives depth 0 and z = ZFar gives 1.
    return MakeMatrix(XScale, 0, 0, 0,  //
                      0, YScale, 0, 0,  //
                      0, 0, ZFar / (ZFar - ZNear), 1,  //
                      0, 0, ZNear * ZFar / (ZNear - ZFar), 0);
}
