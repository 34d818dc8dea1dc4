// What the frame loader asks of a source of pictures: load picture Index into a
// bitmap, its caption, and how many pictures there are.
#pragma once

#include <cstdint>
#include <string>

#include "imaging/Bitmap.h"

class TState;

class TAbstractImageLoader {
public:
    explicit TAbstractImageLoader(TState* TheOwner) : Owner(TheOwner) {}
    virtual ~TAbstractImageLoader() = default;
    TAbstractImageLoader(const TAbstractImageLoader&) = delete;
    TAbstractImageLoader& operator=(const TAbstractImageLoader&) = delete;

    virtual void LoadPicture(TBitmap& Bitmap, int32_t Index, TImageProperty& Info) = 0;
    virtual std::string GetCaption(int32_t Index) = 0;
    virtual int32_t Count() = 0;

    TState* Owner;  // the screen's state; not owned
};
