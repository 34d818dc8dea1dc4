// The handle owner gives every owned handle back exactly once, whatever moves
// it took, and never gives back a value that means "none".
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "services/UniqueOwner.h"

namespace {

std::vector<int> GivenBack;

// Handles are ints; -1 means none, as INVALID_HANDLE_VALUE does.
struct GiveBack {
    static int None() { return -1; }
    void operator()(int H) const { GivenBack.push_back(H * 100 + Tag); }
    int Tag = 0;
};
using Owner = UniqueOwner<int, GiveBack>;

class UniqueOwnerTest : public ::testing::Test {
protected:
    void SetUp() override { GivenBack.clear(); }
};

TEST_F(UniqueOwnerTest, NoneAndZeroAreNeverGivenBack)
{
    {
        Owner Empty;
        Owner Failed(-1);
        Owner Zero(0);
        EXPECT_FALSE(Empty || Failed || Zero);
        EXPECT_EQ(Empty.Get(), -1);
    }
    EXPECT_TRUE(GivenBack.empty());
}

TEST_F(UniqueOwnerTest, MovesHandOverTheHandleAndItsDeleter)
{
    {
        Owner A(7, GiveBack{1});
        Owner B(std::move(A));
        EXPECT_FALSE(A);
        EXPECT_EQ(B.Get(), 7);
        Owner C(8, GiveBack{2});
        C = std::move(B);  // 8 goes back through C's own deleter
        EXPECT_EQ(GivenBack, std::vector<int>{802});
        EXPECT_EQ(C.Get(), 7);
    }
    EXPECT_EQ(GivenBack, (std::vector<int>{802, 701}));
}

TEST_F(UniqueOwnerTest, ReleaseResetAndReceive)
{
    Owner A(3);
    EXPECT_EQ(A.Release(), 3);
    EXPECT_FALSE(A);
    A.Reset(4);
    A.Reset(5);
    EXPECT_EQ(GivenBack, std::vector<int>{400});
    *A.Receive() = 6;
    EXPECT_EQ(GivenBack, (std::vector<int>{400, 500}));
    EXPECT_EQ(A.Get(), 6);
    A.Reset();
    EXPECT_EQ(GivenBack, (std::vector<int>{400, 500, 600}));
}

}  // namespace
