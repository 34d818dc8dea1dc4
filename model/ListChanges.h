// The recorder of pictures that leave the picture list while a show runs. Any
// render thread records; the removals are applied at one moment, while every
// screen waits, through an old-to-new index map.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "services/IntegerList.h"
#include "services/Platform.h"

class TPicList;

class TAbstractListChanges {
public:
    virtual ~TAbstractListChanges() = default;
    virtual void AddRemoved(int32_t Index) = 0;
    virtual void BuildMap() = 0;
    virtual void Clear() = 0;
};

class TListChanges : public TAbstractListChanges {
public:
    explicit TListChanges(TPicList& List);
    // A map still built here means changes that were never finished: logged.
    ~TListChanges() override;
    TListChanges(const TListChanges&) = delete;
    TListChanges& operator=(const TListChanges&) = delete;

    // Any thread: records picture Index once.
    void AddRemoved(int32_t Index) override;
    // Sorts the removed indices and builds the map over the list's pictures.
    void BuildMap() override;
    void Clear() override;

    // The new index of picture Old: -1 when it was removed or lies outside the map.
    int32_t NewIndex(int32_t Old) const;
    // Set while removals wait to be applied; the show synchroniser polls it.
    const std::atomic<bool>& PendingFlag() const { return Pending; }

    TPicList& PicList;
    TIntegerList Removed;
    std::atomic<bool> Pending{false};
    int32_t MapLength = 0;
    std::vector<int32_t> Map;

private:
    PlatformLock Lock;
};
