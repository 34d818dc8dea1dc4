// Builds one screen's frame: a single picture or a square grid of tiles, each
// picture taken from the screen's frame manager and loaded through the image
// loader, unreadable and filtered pictures replaced by the next ones, and a
// message on the screen when nothing can be shown.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "imaging/Bitmap.h"
#include "rendering/loaders/ImageLoader.h"

class TListChanges;
class TState;
struct TFontRecord;

// The messages a frame shows in place of pictures.
extern const char* const NoPicturesMessage;
extern const char* const CannotReadMessage;
extern const char* const AllFilteredMessage;
extern const char* const DupPictureMessage;

// Message colour: pure red as a GDI colour value.
constexpr uint32_t MessageColor = 0x0000FF;

// What the frame loader needs of the system around it. Each build sets its
// own; tests may replace single entries.
struct TFrameLoaderPlatform {
    // TBitmap::DrawText with the font of a settings record.
    void (*PutText)(TBitmap& Bitmap, const std::string& Text, int32_t Mode, const TFontRecord& Font,
                     uint32_t Color) = nullptr;
    // The font of the on-screen messages.
    TFontRecord (*MessageFont)() = nullptr;
    // Handles at most one waiting message of the calling thread.
    void (*ProcessOneMessage)() = nullptr;
};
extern TFrameLoaderPlatform FrameLoaderPlatform;
// The build's own entries.
TFrameLoaderPlatform DefaultFrameLoaderPlatform();

// The settings dialog's handler of pictures that leave the list while a show
// it started runs; set by the dialog, empty otherwise.
extern void (*DialogListChangesHook)(TListChanges& Changes);

using TImageLoaderFactory = std::function<std::unique_ptr<TAbstractImageLoader>(TState* Owner)>;

class TAbstractFrameLoader {
public:
    virtual ~TAbstractFrameLoader() = default;
    virtual void LoadPicture(TBitmap& Bitmap) = 0;
    virtual void LoadFrame(TBitmap& Bitmap) = 0;
};

class TFrameLoader : public TAbstractFrameLoader {
public:
    // Sets up the screen's frame managers (the show's picture order when no
    // screen has made it yet), then the image loader made by Factory.
    TFrameLoader(TState* Owner, const TImageLoaderFactory& Factory);

    // The next picture of the frame into Bitmap, replacing pictures that cannot
    // be shown, or a message.
    void LoadPicture(TBitmap& Bitmap) override;
    // The next frame into Bitmap: the whole of it, two halves or K x K tiles.
    void LoadFrame(TBitmap& Bitmap) override;
    // The file-name caption, when this run shows captions.
    void DrawCaption(TBitmap& Bitmap, const std::string& Text);

    TState* Owner;  // not owned
    std::unique_ptr<TAbstractImageLoader> ImageLoader;
    int32_t PicturesPerScreen = 0;

private:
    void SetupFrameManagers();
    void DrawMessage(TBitmap& Bitmap, const std::string& Text);
    // One tile (inclusive rectangle) of Bitmap; false when the frame was cut short.
    bool LoadTile(TBitmap& Bitmap, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
};
