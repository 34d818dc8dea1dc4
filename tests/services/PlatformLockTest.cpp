// The program's lock: recursive, and a timed wait that gets the lock as soon
// as its holder leaves, or gives up when the holder keeps it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "services/Platform.h"

namespace {

TEST(PlatformLock, TheHolderEntersAgainAtOnce)
{
    PlatformLock Lock;
    Lock.Enter();
    EXPECT_TRUE(Lock.TryEnter());
    EXPECT_TRUE(Lock.TryEnterFor(0));
    Lock.Leave();
    Lock.Leave();
    Lock.Leave();
}

TEST(PlatformLock, ATimedWaitGivesUpWhileTheHolderKeepsTheLockAndGetsItWhenItLeaves)
{
    PlatformLock Lock;
    std::atomic<int> Step{0};
    std::thread Holder([&] {
        Lock.Enter();
        Lock.Enter();
        Step = 1;
        while (Step != 2)
            PlatformSleep(1);
        Lock.Leave();  // still held once
        PlatformSleep(20);
        Lock.Leave();
    });
    while (Step != 1)
        PlatformSleep(1);
    EXPECT_FALSE(Lock.TryEnter());
    EXPECT_FALSE(Lock.TryEnterFor(30));
    Step = 2;
    EXPECT_TRUE(Lock.TryEnterFor(60000));
    Lock.Leave();
    Holder.join();
}

TEST(PlatformLock, SeveralTimedWaitersAllGetTheLockInTurn)
{
    PlatformLock Lock;
    std::atomic<int> Entered{0};
    Lock.Enter();
    std::thread Waiters[3];
    for (std::thread& W : Waiters)
        W = std::thread([&] {
            if (Lock.TryEnterFor(60000)) {
                ++Entered;
                PlatformSleep(5);
                Lock.Leave();
            }
        });
    PlatformSleep(30);
    Lock.Leave();
    for (std::thread& W : Waiters)
        W.join();
    EXPECT_EQ(Entered, 3);
}

}  // namespace
