/*
 * Fills a bitmap with one picture, two halves or a square grid of tiles. The constructor first
 * finds or creates the picture order shared through the global state, then the owner's own frame
 * manager on top of it. LoadFrame asks that manager how many pictures the frame takes, and
 * LoadPicture draws indexes from it until one loads, the tries run out or the owner is
 * interrupted. When no picture can be shown, a message is drawn into the bitmap instead.
 */
#include "rendering/loaders/FrameLoader.h"

#include <cmath>
#include <cstring>

#include "model/AbstractSettingsSaver.h"
#include "model/GlobalFrameManager.h"
#include "model/GlobalSettings.h"
#include "model/GlobalState.h"
#include "model/PicList.h"
#include "model/Settings.h"
#include "model/State.h"
#include "model/StringSettingsStore.h"
#include "rendering/ShowSyncronizer.h"
#include "services/Errors.h"
#include "services/LogWriter.h"

const char* const NoPicturesMessage = "No pictures selected";
const char* const CannotReadMessage = "Can't read pictures";
const char* const AllFilteredMessage = "All pictures are filtered, check filter settings";
const char* const DupPictureMessage = "dup picture load";

TFrameLoaderPlatform FrameLoaderPlatform = DefaultFrameLoaderPlatform();
// Read only while the shared order is being created, so it must be set before the first loader of
// a show started from the dialog. Null leaves the order without this callback.
void (*DialogListChangesHook)(TListChanges& Changes) = nullptr;

namespace {
// No picture index is ever this.
constexpr int32_t NoPreviousIndex = -10;
// The largest grid is therefore 10 x 10, or 100 pictures.
constexpr int32_t MaxGridSide = 10;

// The "Prev" value of the show's picture order, read and written through the
// global settings' saver.
class TSaverStringStore : public TStringSettingsStore {
public:
    explicit TSaverStringStore(TAbstractSettingsSaver* TheSaver) : Saver(TheSaver) {}
    void ReadString(std::string& Value, const std::string& Name) override { Saver->ReadString(Value, Name); }
    void WriteString(const std::string& Name, const std::string& Value) override { Saver->WriteString(Name, Value); }

private:
    // Not owned. It may be null, but then the picture order is given no store and neither method
    // is called through it.
    TAbstractSettingsSaver* Saver;
};

// Comes first among the bases of the picture order below, so the store exists
// before the order is built and outlives it.
struct TSaverStringStoreHolder {
    explicit TSaverStringStoreHolder(TAbstractSettingsSaver* Saver) : Store(Saver) {}
    TSaverStringStore Store;
};

// The show's picture order together with its view of the saver.
class TShowFrameManager : private TSaverStringStoreHolder, public TGlobalFrameManager {
public:
    TShowFrameManager(TAbstractSettingsSaver* Saver, int32_t NumScreens, int32_t PictureCount, int32_t Order,
                      const TFrameLayout& Layout)
        : TSaverStringStoreHolder(Saver),
          TGlobalFrameManager(Saver ? &Store : nullptr, NumScreens, PictureCount, Order, Layout)
    {
    }
};

TFrameLayout LayoutOf(const TSettings& Settings)
{
    TFrameLayout Layout;
    Layout.Screens = Settings.Screens;
    static_assert(sizeof(Layout.RandomScreens) == sizeof(Settings.RandomScreens), "same layout block");
    // The assertion compares sizes only; both arrays must also keep the same element layout for
    // this raw copy.
    std::memcpy(Layout.RandomScreens, Settings.RandomScreens, sizeof(Layout.RandomScreens));
    Layout.RandomScreensLast = Settings.RandomScreensLast;
    Layout.Random1often = Settings.Random1often;
    return Layout;
}

// The side of a square grid of Count tiles; 0 when Count is none.
int32_t GridSide(int32_t Count)
{
    // Squaring the rounded root rejects other counts: 9 gives 3, while 8 also rounds to 3 but
    // fails as 9 != 8. A count of 1 gives 0, since a grid has at least two tiles a side.
    const int32_t K = static_cast<int32_t>(std::lround(std::sqrt(static_cast<double>(Count))));
    return (K >= 2 && K <= MaxGridSide && K * K == Count) ? K : 0;
}
}  // namespace

TFrameLoader::TFrameLoader(TState* TheOwner, const TImageLoaderFactory& Factory) : Owner(TheOwner)
{
    // Comes before the factory call, so the image loader is created for an owner whose picture
    // order is already in place.
    SetupFrameManagers();
    ImageLoader = Factory(Owner);
    PicturesPerScreen = 0;
}

void TFrameLoader::SetupFrameManagers()
{
    TGlobalState& Run = *Owner->GlobalState;
    TSettings& Settings = *Owner->Settings;
    // Looking for the shared order and creating it happen under one lock, which the exception path
    // releases too.
    Owner->Lock();
    try {
        if (!Owner->GlobalFrameManager) {
            if (!Run.SharedFrameManager) {
                TPicList& List = *Owner->GetPicList();
                const int32_t Screens = Run.ShowCount;
                // The order stays in this local pointer until it is fully set up. If a step
                // throws, the shared pointer is still null and a later call starts afresh.
                std::unique_ptr<TGlobalFrameManager> Order(new TShowFrameManager(
                    Settings.GlobalSettings->GetSaver(), Screens, List.Count(), Settings.DisplayOrder,
                    LayoutOf(Settings)));
                if (Settings.GlobalSettings->allmon && Screens > 1)
                    Order->Synchronized = true;
                Order->Start(List, Settings.StartFromRandom, Settings.StartFromPrevious);
                // Must precede the callback registration below, which takes the address of a flag
                // inside ListChanges.
                Order->CreateListChanges(List);
                if (Run.FromDialog && DialogListChangesHook)
                    Order->RemapCallback = DialogListChangesHook;
                if (Run.Syncronizer) {
                    // The callback needs a plain pointer because Order is emptied by the move
                    // below. The object itself stays where it is, so the pointer holds as long as
                    // the global state keeps the order.
                    TGlobalFrameManager* Shared = Order.get();
                    Run.Syncronizer->SetCallback([Shared] { Shared->ApplyListChangesToManagers(); },
                                                 &Order->ListChanges->PendingFlag());
                }
                Run.SharedFrameManager = std::move(Order);
            }
            // Borrowed: the global state owns the order.
            Owner->GlobalFrameManager = Run.SharedFrameManager.get();
        }
    } catch (...) {
        Owner->Unlock();
        throw;
    }
    Owner->Unlock();
    if (!Owner->FrameManager)
        Owner->FrameManager.reset(new TMoveFrameManager(Owner->GlobalFrameManager, Owner->Screen));
}

void TFrameLoader::DrawMessage(TBitmap& Bitmap, const std::string& Text)
{
    FrameLoaderPlatform.PutText(Bitmap, Text, TextMessage, FrameLoaderPlatform.MessageFont(), MessageColor);
}

void TFrameLoader::DrawCaption(TBitmap& Bitmap, const std::string& Text)
{
    const TGlobalSettings& G = *Owner->Settings->GlobalSettings;
    if (!Owner->GlobalState->CaptionsAllowed || !G.ShowFileName)
        return;
    // The position and the two options travel as one sum.
    const int32_t Mode = G.TextPos + (G.Textbg ? TextTransparent : 0) + (G.TextOverlay ? TextMargin : 0);
    FrameLoaderPlatform.PutText(Bitmap, Text, Mode, G.Font, G.FontColor);
}

// Info's size tells the outcome: a zero side means unreadable, two negative sides mean filtered
// out, and a positive size is a loaded picture. The first two lead to another try with a
// replacement.
void TFrameLoader::LoadPicture(TBitmap& Bitmap)
{
    TAbstractFrameManager& Frames = *Owner->FrameManager;
    int32_t Failed = 0;
    int32_t Filtered = 0;
    int32_t Previous = NoPreviousIndex;
    for (;;) {
        if (Owner->Interrupt)
            return;
        if (ImageLoader->Count() == 0) {
            Bitmap.Clear();
            DrawMessage(Bitmap, NoPicturesMessage);
            return;
        }
        // Only the first try advances the order; later ones ask for a substitute for the same
        // place in the frame.
        const int32_t Index = (Failed > 0 || Filtered > 0) ? Frames.ReplacePicture() : Frames.NextPicture();
        if (Index < 0)
            myExcept("pic<0");
        // A history frame gives its failed picture back unchanged: trying it
        // again would change nothing. A live order may hand the same picture
        // back too (a list of one picture): that counts as another try.
        if (Index == Previous && Frames.ReplaysHistory()) {
            WriteLog(DupPictureMessage);
            DrawMessage(Bitmap, DupPictureMessage);
            return;
        }
        Previous = Index;
        TImageProperty Info;
        ImageLoader->LoadPicture(Bitmap, Index, Info);
        if (Info.Width > 0 && Info.Height > 0)
            DrawCaption(Bitmap, ImageLoader->GetCaption(Index));
        // Tested before the size is judged, so an interrupted load is not counted as a failure.
        if (Owner->Interrupt)
            return;
        if (Info.Width == 0 || Info.Height == 0) {
            // Compared before counting this failure: with 3 pictures, the fifth unreadable one
            // ends the search. The spare tries allow for an order that repeats pictures.
            if (ImageLoader->Count() < Failed) {
                Bitmap.Clear();
                DrawMessage(Bitmap, CannotReadMessage);
                return;
            }
            ++Failed;
        } else if (Info.Width < 0 && Info.Height < 0) {
            // The index is only noted as removed here; the picture list is not touched inside this
            // loop.
            if (TListChanges* Changes = Owner->GlobalFrameManager->ListChanges.get())
                Changes->AddRemoved(Index);
            // Here both kinds of miss count together, so a mixture of unreadable and filtered
            // pictures also comes to an end.
            if (Failed + Filtered > ImageLoader->Count()) {
                Bitmap.Clear();
                DrawMessage(Bitmap, AllFilteredMessage);
                return;
            }
            ++Filtered;
        } else {
            return;
        }
    }
}

// Right and Bottom are inclusive. Returns false when the owner was interrupted, and the caller
// must then abandon the frame.
bool TFrameLoader::LoadTile(TBitmap& Bitmap, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom)
{
    {
        // Edges 0 and 959 give a width of 960. The enclosing block frees the tile before a message
        // is processed and before the next tile is allocated.
        std::unique_ptr<TBitmap> Tile = TBitmap::Create(Right - Left + 1, Bottom - Top + 1);
        Owner->ApplyLoaderOptions(*Tile);
        LoadPicture(*Tile);
        Bitmap.CopyRect(*Tile, 0, 0, Tile->Width - 1, Tile->Height - 1, Left, Top, Right, Bottom);
    }
    FrameLoaderPlatform.ProcessOneMessage();
    if (Owner->Interrupt) {
        // The frame's remaining pictures will not be requested, so the manager is told to pass
        // over them.
        Owner->FrameManager->SkipRest();
        return false;
    }
    return true;
}

void TFrameLoader::LoadFrame(TBitmap& Bitmap)
{
    const int32_t W = Bitmap.Width;
    const int32_t H = Bitmap.Height;
    // An empty list starts no frame in the manager; the count of 1 leads to LoadPicture, which
    // draws the message.
    PicturesPerScreen = ImageLoader->Count() == 0 ? 1 : Owner->FrameManager->BeginFrame();
    if (Owner->Interrupt) {
        Owner->FrameManager->SkipRest();
        return;
    }
    if (PicturesPerScreen == 1) {
        LoadPicture(Bitmap);
    } else {
        // Two pictures are stacked as halves and need no grid side. Any other count must be a
        // square from 4 to 100.
        const int32_t K = PicturesPerScreen == 2 ? 0 : GridSide(PicturesPerScreen);
        if (PicturesPerScreen != 2 && K == 0)
            myExcept("wrong picperscreen");
        if (ImageLoader->Count() == 0) {
            DrawMessage(Bitmap, NoPicturesMessage);
        } else if (PicturesPerScreen == 2) {
            // With H = 5 the halves are rows 0 to 1 and 2 to 4, so an odd height loses no row.
            for (int32_t I = 0; I < 2; ++I)
                if (!LoadTile(Bitmap, 0, H * I / 2, W - 1, H * (I + 1) / 2 - 1))
                    return;
        } else {
            for (int32_t I = 0; I < PicturesPerScreen; ++I) {
                // Tiles fill row by row. Multiplying before dividing lets neighbours meet without
                // gaps: W = 1000 and K = 3 give 0 to 332, 333 to 665 and 666 to 999.
                const int32_t C = I % K;
                const int32_t R = I / K;
                if (!LoadTile(Bitmap, W * C / K, H * R / K, W * (C + 1) / K - 1, H * (R + 1) / K - 1))
                    return;
            }
        }
    }
    // A frame broken off between tiles has returned earlier and leaves this property unchanged.
    Bitmap.Props.PicturesInFrame = PicturesPerScreen;
}
