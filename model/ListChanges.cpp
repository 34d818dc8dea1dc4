/*
 * Collects the indices of removed pictures and turns them into an old-to-new map. The sequence is
 * AddRemoved, BuildMap, NewIndex for each index to renumber, then Clear. The picture list must
 * keep its old length until BuildMap has run, because its Count sizes the map. NewIndex takes no
 * lock, so it must not overlap BuildMap or Clear.
 */
#include "model/ListChanges.h"

#include "model/PicList.h"
#include "services/LogWriter.h"

TListChanges::TListChanges(TPicList& List) : PicList(List) {}

TListChanges::~TListChanges()
{
    if (MapLength != 0)
        WriteLog("shnotfin");
}

void TListChanges::AddRemoved(int32_t Index)
{
    PlatformLockGuard G(Lock);
    // BuildMap relies on unique entries: a second copy of an index would never match again and
    // would hide the removals after it.
    for (int32_t I = 0; I < Removed.Count(); ++I)
        if (Removed.Get(I) == Index)
            return;
    Removed.Add(Index);
    Pending = true;
}

void TListChanges::BuildMap()
{
    PlatformLockGuard G(Lock);
    if (Removed.Count() == 0)
        return;
    Removed.Sort();
    MapLength = PicList.Count();
    Map.assign(static_cast<size_t>(MapLength), 0);
    // Shift is minus the number of removals passed so far. With five pictures and 1 and 3 removed,
    // the map becomes 0, -1, 1, -1, 2.
    int32_t Shift = 0;
    int32_t Next = 0;
    int32_t R = Removed.Get(0);
    for (int32_t I = 0; I < MapLength; ++I) {
        if (I == R) {
            Map[static_cast<size_t>(I)] = -1;
            --Shift;
            ++Next;
            R = Next < Removed.Count() ? Removed.Get(Next) : -1;
        } else {
            Map[static_cast<size_t>(I)] = I + Shift;
        }
    }
}

void TListChanges::Clear()
{
    PlatformLockGuard G(Lock);
    Removed.Clear();
    Map.clear();
    MapLength = 0;
    Pending = false;
}

int32_t TListChanges::NewIndex(int32_t Old) const
{
    if (Old < 0 || Old >= MapLength)
        return -1;
    return Map[static_cast<size_t>(Old)];
}
