/*
 * Checks the vector, matrix and colour helpers against values worked out by hand. Points are row
 * vectors multiplied from the left, in a left-handed space with z pointing away from the viewer.
 * Transform and Multiply are the tests' own arithmetic, so the matrices are judged by where they
 * send points. The last test joins view and projection and checks that the screen quad fills the
 * view exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "rendering/engines/Math3D.h"

namespace {

constexpr float Pi = 3.14159265358979f;

// V as a row vector (w = 1) times M, divided by w.
TVector3 Transform(const TVector3& V, const TMatrix4& M)
{
    // With w = 1 the fourth matrix row is added unscaled, which makes it the translation. Out[3]
    // must not be zero; under the projection it is the distance in front of the eye.
    float Out[4];
    for (int C = 0; C < 4; ++C)
        Out[C] = V.x * M.M[0][C] + V.y * M.M[1][C] + V.z * M.M[2][C] + M.M[3][C];
    return {Out[0] / Out[3], Out[1] / Out[3], Out[2] / Out[3]};
}

// For row vectors the product applies A first and then B, so the view matrix goes on the left of
// the projection.
TMatrix4 Multiply(const TMatrix4& A, const TMatrix4& B)
{
    // Has to start at zero, because the loop adds into it.
    TMatrix4 R = {};
    for (int I = 0; I < 4; ++I)
        for (int J = 0; J < 4; ++J)
            for (int K = 0; K < 4; ++K)
                R.M[I][J] += A.M[I][K] * B.M[K][J];
    return R;
}

void ExpectNear(const TVector3& Got, const TVector3& Want, float Tolerance = 1e-5f)
{
    EXPECT_NEAR(Got.x, Want.x, Tolerance);
    EXPECT_NEAR(Got.y, Want.y, Tolerance);
    EXPECT_NEAR(Got.z, Want.z, Tolerance);
}

TEST(Math3D, ColoursPutAlphaOnTopThenRedGreenBlue)
{
    EXPECT_EQ(MakeARGB(0x80, 0x01, 0x02, 0x03), 0x80010203u);
    EXPECT_EQ(MakeARGB(255, 255, 255, 255), 0xFFFFFFFFu);
    EXPECT_EQ(MakeARGB(0, 0, 0, 0xFF), 0x000000FFu);
}

TEST(Math3D, VectorOperations)
{
    const TVector3 X = MakeVector(1, 0, 0), Y = MakeVector(0, 1, 0);
    ExpectNear(VectorCross(X, Y), MakeVector(0, 0, 1));
    ExpectNear(VectorCross(Y, X), MakeVector(0, 0, -1));
    ExpectNear(VectorSubtract(MakeVector(3, 5, 7), MakeVector(1, 1, 1)), MakeVector(2, 4, 6));
    // 1 * 4 - 2 * 5 + 3 * 6 = 12.
    EXPECT_FLOAT_EQ(VectorDot(MakeVector(1, 2, 3), MakeVector(4, -5, 6)), 12);
    // The length is 5, from 3 and 4, so the parts become 3/5 and -4/5.
    ExpectNear(VectorNormalize(MakeVector(3, 0, -4)), MakeVector(0.6f, 0, -0.8f));
}

TEST(Math3D, RotationAboutYIsLeftHanded)
{
    const TMatrix4 R = MatrixRotationY(Pi / 2);
    // A quarter turn takes x to -z and z to x; the opposite sense of rotation would swap the
    // signs.
    ExpectNear(Transform(MakeVector(1, 0, 0), R), MakeVector(0, 0, -1));
    ExpectNear(Transform(MakeVector(0, 0, 1), R), MakeVector(1, 0, 0));
    ExpectNear(Transform(MakeVector(0, 2, 0), R), MakeVector(0, 2, 0));
    const TMatrix4 I = MatrixRotationY(0);
    for (int Row = 0; Row < 4; ++Row)
        for (int Col = 0; Col < 4; ++Col)
            EXPECT_EQ(I.M[Row][Col], Row == Col ? 1.0f : 0.0f);
}

TEST(Math3D, TheViewPutsTheEyeAtTheOriginLookingDownZ)
{
    const TVector3 Eye = MakeVector(2, 3, -4), At = MakeVector(2, 3, 6);
    const TMatrix4 V = MatrixLookAtLH(Eye, At, MakeVector(0, 1, 0));
    ExpectNear(Transform(Eye, V), MakeVector(0, 0, 0));
    // At lies 6 - (-4) = 10 units ahead of the eye, and the view keeps that distance as z.
    ExpectNear(Transform(At, V), MakeVector(0, 0, 10));
    ExpectNear(Transform(MakeVector(3, 3, -4), V), MakeVector(1, 0, 0));
    ExpectNear(Transform(MakeVector(2, 4, -4), V), MakeVector(0, 1, 0));
}

TEST(Math3D, TheCameraShowsTheScreenQuadEdgeToEdge)
{
    // The engine's camera: 10 units in front of z = 0, a field of view of pi / 4.
    for (const auto& S : {std::pair<int, int>{640, 480}, {1280, 1024}, {1920, 1080}, {161, 97}}) {
        SCOPED_TRACE(std::to_string(S.first) + "x" + std::to_string(S.second));
        const float Aspect = static_cast<float>(S.first) / static_cast<float>(S.second);
        const TMatrix4 P = MatrixPerspectiveFovLH(Pi / 4, Aspect, 1, 100);
        EXPECT_FLOAT_EQ(P.M[1][1] / P.M[0][0], Aspect);
        // This entry copies the view z into w, so the division by w shrinks things with distance.
        EXPECT_EQ(P.M[2][3], 1.0f);
        EXPECT_EQ(P.M[3][3], 0.0f);
        const TMatrix4 Camera =
            Multiply(MatrixLookAtLH(MakeVector(0, 0, -10), MakeVector(0, 0, 0), MakeVector(0, 1, 0)), P);
        // 10 * tan(pi / 8), half the height seen at distance 10. At 640x480 the half width is
        // 4.1421356 * 4 / 3, about 5.523.
        const float HalfHeight = 4.1421356f;
        const float HalfWidth = HalfHeight * Aspect;
        // The depth at view distance 10 is 100 / 99 * (10 - 1) / 10, about 0.909.
        ExpectNear(Transform(MakeVector(-HalfWidth, HalfHeight, 0), Camera), MakeVector(-1, 1, 100.0f / 99 * 9 / 10));
        ExpectNear(Transform(MakeVector(HalfWidth, -HalfHeight, 0), Camera), MakeVector(1, -1, 100.0f / 99 * 9 / 10));
        // The near and far planes are depths 0 and 1.
        EXPECT_NEAR(Transform(MakeVector(0, 0, -9), Camera).z, 0, 1e-5);
        // World z 90 is 100 units from the eye at -10, which is the far plane.
        EXPECT_NEAR(Transform(MakeVector(0, 0, 90), Camera).z, 1, 1e-5);
    }
}

}  // namespace
