/*
 * Runs the show loop of one screen: it waits for the delay or a request, loads a picture, shows it
 * through an effect and meets the other screens at the synchroniser. Drawing is passed on to an
 * active 2D or 3D renderer, which is replaced together with its engine when the engine fails.
 * RequestNext and RequestPrev just set flags and, during a change, raise Interrupt to cut it
 * short; Run picks the flags up on its next pass. The flags belong to the screen when all monitors
 * change at once and are shared when they take turns.
 */
#include "rendering/SlideshowRenderer.h"

#include "imaging/Bitmap.h"
#include "model/GlobalSettings.h"
#include "model/GlobalState.h"
#include "model/Settings.h"
#include "model/State.h"
#include "rendering/ShowSyncronizer.h"
#include "rendering/Slideshow2DRenderer.h"
#include "rendering/Slideshow3DRenderer.h"
#include "rendering/effects/EffectCollection.h"
#include "rendering/engines/Abstract2DEngine.h"
#include "services/Errors.h"

// Bases are initialised before members, so TheEngine.Get() is read before TheEngine is moved into
// EngineRef.
TSlideshowRenderer::TSlideshowRenderer(TRef<TAbstractEngine> TheEngine, TEngineKind Kind, TState* Owner,
                                       TSlideshowServices TheServices)
    : TAbstractRenderer(TheEngine.Get(), Owner), EngineRef(std::move(TheEngine)), EngineKind(Kind),
      Services(std::move(TheServices))
{
    // The picture has to exist before the active renderer is made: the 2D renderer points its row
    // table into it and raises "bptrnil" without one.
    OwnPicture = TBitmap::Create(Owner->Width, Owner->Height);
    Owner->Picture = OwnPicture.get();
    Owner->ApplyLoaderOptions(*Owner->Picture);
    CreateActiveRenderer(true);
    EffectCollection = std::make_unique<TEffectCollection>(Owner, this);
    ExecutingEffect = nullptr;
    FirstChange = true;
    SetNextRequested(false);
    SetPrevRequested(false);
    RequestActive = NoTransition = false;
    TurnHeld = Changing = LoadingFrame = false;
    if (!Services.FrameLoaders)
        myExcept("no frame loader");
    FrameLoader = Services.FrameLoaders(Owner);
}

// The active renderer goes while the engine is still held, because its destructor unlocks the
// surface and unlinks itself from the engine. OnFail captures this object and must not outlive it.
// Engine is null when RecreateEngine dropped the old engine and found no new one.
TSlideshowRenderer::~TSlideshowRenderer()
{
    FrameLoader.reset();
    ActiveRenderer.Reset();
    if (Engine)
        Engine->OnFail = nullptr;
    EffectCollection.reset();
    if (Owner->Picture == OwnPicture.get())
        Owner->Picture = nullptr;
    OwnPicture.reset();
}

bool TSlideshowRenderer::AllMon() const { return Owner->Settings->GlobalSettings->allmon; }

bool TSlideshowRenderer::Stopping() const { return Owner->GlobalState->Stopping; }

TShowSyncronizer& TSlideshowRenderer::Sync() const { return *Owner->GlobalState->Syncronizer; }

int32_t TSlideshowRenderer::Delay() const { return Owner->Settings->Delay; }

// Once the run is stopping, Interrupt stays up, so that a request handled late cannot cancel the
// stop. The result tells the caller whether the screen may go on drawing.
bool TSlideshowRenderer::ClearInterrupt()
{
    if (Stopping())
        return false;
    Owner->SetInterrupt(false);
    return true;
}

// In turns the flag is shared by the screens, and the one that has the turn acts on it; at once,
// each screen keeps its own.
bool TSlideshowRenderer::NextRequested() const
{
    return AllMon() ? OwnNextRequested.load() : Owner->GlobalState->NextRequested.load();
}

void TSlideshowRenderer::SetNextRequested(bool Value)
{
    if (AllMon())
        OwnNextRequested = Value;
    else
        Owner->GlobalState->NextRequested = Value;
}

bool TSlideshowRenderer::PrevRequested() const
{
    return AllMon() ? OwnPrevRequested.load() : Owner->GlobalState->PrevRequested.load();
}

void TSlideshowRenderer::SetPrevRequested(bool Value)
{
    if (AllMon())
        OwnPrevRequested = Value;
    else
        Owner->GlobalState->PrevRequested = Value;
}

void TSlideshowRenderer::DrawScene() { ActiveRenderer->DrawScene(); }

void TSlideshowRenderer::SetPendingPicture(std::unique_ptr<TBitmap> Bitmap)
{
    ActiveRenderer->SetPendingPicture(std::move(Bitmap));
}

void TSlideshowRenderer::ShowPendingPicture() { ActiveRenderer->ShowPendingPicture(); }

void TSlideshowRenderer::LoadFrame(TBitmap& Picture) { FrameLoader->LoadFrame(Picture); }

void TSlideshowRenderer::DrawEffectFrame3D()
{
    // Null except while Execute runs, so a frame drawn at another time gets no effect geometry.
    if (ExecutingEffect)
        ExecutingEffect->Draw3DFrame();
}

void TSlideshowRenderer::LoadFrame()
{
    FrameLoader->LoadFrame(*Owner->Picture);
    FrameNeeded = false;
}

void TSlideshowRenderer::Run()
{
    const int32_t Screen = Owner->Screen;
    // Makes LoadPicture read a real frame even when it is called with neither Next nor Force.
    // LastChange below is set two delays back: with a delay of 5000 ms, Elapsed starts at 10000
    // and passes the strict comparison in the loop.
    FrameNeeded = true;
    // The first change is due at once.
    LastChange = Services.Time.Now() - 2u * static_cast<uint32_t>(Delay());
    // In turns, a screen draws its first picture when its turn comes, not together with the
    // others.
    if (!AllMon())
        Sync().Wait(Screen);
    if (ActiveRenderer->PendingPicture) {
        ShowPendingPicture();
    } else {
        Sync().Finished(Screen);
        ShowPendingPicture();
        Sync().Wait(Screen);
    }
    Sync().Finished(Screen);
    // Draws the effect pair for the first change, which is why PrepareEffect skips its own draw
    // while FirstChange is set.
    EffectCollection->SelectNext();
    EffectCollection->AvoidTwoPhaseCurrent();
    LoadNext(false);
    Sync().Wait(Screen);

    while (!Stopping()) {
        const int32_t Elapsed = static_cast<int32_t>(Services.Time.Now() - LastChange);
        if (Elapsed > Delay() || NextRequested()) {
            RequestActive = false;
            // A previous-picture request sets this flag too, so both kinds of request enter here.
            // Interrupt has to be cleared first, because ShowWithTransition returns at once while
            // it is up.
            if (NextRequested()) {
                ClearInterrupt();
                NoTransition = true;
                if (PrevRequested()) {
                    SetPrevRequested(false);
                    Owner->FrameManager->GoBack(BackSteps, true);
                    // Force rules out repeating the old frame, so the picture gone back to is
                    // really loaded.
                    LoadPicture(false, true);
                    if (!AllMon()) {
                        // The turn is kept through the Finished below. Until the Wait after it
                        // returns, TurnHeld makes RequestPrev refuse, so the turn is not moved
                        // twice.
                        TurnHeld = true;
                        Sync().SetSkipAdvance(true);
                    }
                }
                RequestActive = true;
                // Cleared after the previous-picture flag: both request methods refuse while this
                // one is set, so a new request cannot mix with the one being taken.
                SetNextRequested(false);
            }
            // From here until the load after the change, a request may raise Interrupt instead of
            // just waiting for the next pass.
            Changing = true;
            PrepareEffect();
            LoadNext(false);
            ShowWithTransition();
            Sync().Finished(Screen);
            LastChange = Services.Time.Now();
            // A request that came during the change has had its early end.
            if (NextRequested() && Owner->Interrupt && !(AllMon() && PrevRequested()))
                ClearInterrupt();
            LoadNext(true);
            RequestActive = false;
            Changing = false;
            Sync().Wait(Screen);
            // In turns the delay is counted from the moment the turn comes back, not from the end
            // of this screen's own transition.
            if (!AllMon()) {
                TurnHeld = false;
                LastChange = Services.Time.Now();
            }
        }
        Services.Time.Sleep(RoundMs, Screen);
        // A previous-picture request can step the turn back to another screen while this one
        // idles; waiting here keeps this screen from changing out of turn.
        if (!AllMon() && !Sync().IsMyTurn(Screen))
            Sync().Wait(Screen);
        WaitWhilePaused();
        // Interrupt together with a request means a change cut short; Interrupt alone is the order
        // to end.
        if (Owner->Interrupt && !NextRequested())
            break;
    }
    CaptureDesktop(false);
}

void TSlideshowRenderer::PrepareEffect()
{
    // The pair of the first change was drawn when the show started.
    if (!FirstChange)
        EffectCollection->SelectNext();
}

// Loads a picture, or repeats the last frame when the effect concerned is two-phase. Next chooses
// whether the next or the current effect decides. Defer needs Force and FrameNeeded to be false,
// so the check below lets a repeat through just when Next is true; with all three false nothing
// happens.
void TSlideshowRenderer::LoadPicture(bool Next, bool Force)
{
    bool Defer = false;
    TEffectCollection& C = *EffectCollection;
    if (C.HasCandidates && !Force) {
        TAbstractEffect* Effect = Next ? C.NextEffect() : C.CurrentEffect();
        const int32_t Sub = Next ? C.NextSubEffect() : C.CurrentSubEffect();
        // A frame that was never loaded cannot be repeated: the first load
        // always reads one, and so does a load while the screen's history
        // holds no frame yet (the frames shown so far were messages).
        Defer = !C.AllTwoPhase && Effect && Effect->IsTwoPhase(Sub) && !FrameNeeded &&
                Owner->FrameManager->CanRepeatFrame();
    }
    if (!(Force || Next || FrameNeeded))
        return;
    if (Defer) {
        Owner->FrameManager->RepeatFrame();
        FrameNeeded = false;
    } else {
        // While this is set, RequestNext and the in-turn RequestPrev record a request without
        // raising Interrupt, as no transition is running that could be cut short.
        LoadingFrame = true;
        LoadFrame();
        LoadingFrame = false;
    }
}

void TSlideshowRenderer::ShowWithTransition()
{
    // Nothing is shown, and FirstChange and NoTransition keep their values for the next change.
    if (Owner->Interrupt)
        return;
    TEffectCollection& C = *EffectCollection;
    if (C.HasCandidates && !NoTransition) {
        TAbstractEffect* Effect = C.AllTwoPhase ? C.CurrentEffect() : C.NextEffect();
        const int32_t Sub = C.AllTwoPhase ? C.CurrentSubEffect() : C.NextSubEffect();
        if (Effect && Effect->NeedsPrepare(Sub))
            Effect->Prepare(Sub);
    }
    Owner->FrameManager->RecordPrev(*Owner->GetPicList());
    // Without candidates or with NoTransition this is the whole change. When all effects are
    // two-phase, the picture is shown here and the current effect still runs after it; the first
    // change leaves this step out.
    if (!C.HasCandidates || (C.AllTwoPhase && !FirstChange) || NoTransition)
        ActiveRenderer->ShowPicture();
    if (C.HasCandidates && !NoTransition) {
        ExecutingEffect = C.CurrentEffect();
        if (ExecutingEffect)
            ExecutingEffect->Execute();
        ExecutingEffect = nullptr;
        // A next-picture request cut the transition short on a screen that
        // changes in turn: the new picture stands complete.
        if (NextRequested() && Owner->Interrupt && !AllMon() && !PrevRequested() && ClearInterrupt())
            ActiveRenderer->ShowPicture();
    }
    FirstChange = false;
    // A failing engine raises Interrupt through OnFail, but is replaced only here, after the
    // effect has returned and no longer uses it. RecreateEngine also clears Interrupt, so Run does
    // not take the failure for an order to end.
    if (Owner->Interrupt && Engine->Failed)
        RecreateEngine(false);
    NoTransition = false;
    CaptureDesktop(true);
}

bool TSlideshowRenderer::RequestNext()
{
    if (Stopping() || NextRequested())
        return false;
    if (!Owner->FrameManager->CanMove(1))
        return false;
    // The flag is shared in turns, so a request from a screen without the turn would be carried
    // out by another screen.
    if (!AllMon() && !Sync().IsMyTurn(Owner->Screen))
        return false;
    // The flag goes up before Interrupt, because Run leaves its loop when it sees Interrupt with
    // no request pending.
    SetNextRequested(true);
    if (Changing && !LoadingFrame)
        Owner->SetInterrupt(true);
    return true;
}

bool TSlideshowRenderer::RequestPrev()
{
    if (Stopping() || NextRequested())
        return false;
    const bool All = AllMon();
    // Asks for two steps back, or for one on an idle screen other than 0 up to round 2 in turns:
    // in round 2, idle screen 1 asks for -1 and screen 0 for -2.
    int32_t D = -2;
    if (!All && !Changing && Sync().GetRound() <= 2 && Owner->Screen > 0)
        D = -1;
    if (NextRequested() || !Owner->FrameManager->CanMove(D))
        return false;
    if (All) {
        // Set before the next-picture flag, which is the one Run tests first; the other order
        // could let Run treat this as a plain step forward.
        SetPrevRequested(true);
        SetNextRequested(true);
        if (Changing)
            Owner->SetInterrupt(true);
        return true;
    }
    if (TurnHeld)
        return false;
    // This screen keeps the turn and goes back itself when its change is cut
    // short; else the turn steps back to the screen that changed last. The
    // turn is tested and moved under the synchroniser's lock.
    const bool Hold = Changing && !LoadingFrame;
    // The flags are set only after the synchroniser has accepted, so a refused request leaves
    // nothing behind.
    if (!Sync().SetSkipAdvanceFor(Owner->Screen, Hold))
        return false;
    SetPrevRequested(true);
    SetNextRequested(true);
    if (Hold)
        Owner->SetInterrupt(true);
    return true;
}

void TSlideshowRenderer::WaitWhilePaused()
{
    TGlobalState& Global = *Owner->GlobalState;
    if (!Global.Paused)
        return;
    // In the dialog's effect preview a pause only hands over a new duration.
    if (Services.Time.PreviewRunning && Services.Time.PreviewRunning()) {
        Global.SetPaused(false);
        Owner->Settings->Convert = Services.Time.NewTransitionTime();
        return;
    }
    // Keeps the part of the delay already used: a pause 3000 ms into a delay of 5000 leaves 2000
    // ms after it, however long it lasts. A request ends the wait too, so pictures can be stepped
    // through while paused.
    const uint32_t Elapsed = Services.Time.Now() - LastChange;
    while (!Owner->Interrupt && !NextRequested() && Global.Paused)
        Services.Time.Sleep(PauseMs, Owner->Screen);
    LastChange = Services.Time.Now() - Elapsed;
}

void TSlideshowRenderer::CreateActiveRenderer(bool Initial)
{
    // Installed before the renderer is made, since the 2D renderer's constructor already prepares
    // and locks the surface and the engine may fail there.
    Engine->OnFail = [this] {
        Owner->SetInterrupt(true);
        return true;
    };
    if (dynamic_cast<TAbstract2DEngine*>(Engine))
        ActiveRenderer = MakeRef<TSlideshow2DRenderer>(Engine, Owner);
    else if (dynamic_cast<TAbstract3DEngine*>(Engine))
        ActiveRenderer = MakeRef<TSlideshow3DRenderer>(Engine, Owner);
    else
        myExcept("Wrong engine");
    ActiveRenderer->Slideshow = this;
    ActiveRenderer->SetPacingServices(Services.Time);
    // Counts the renderers made over this object's life. This method and RecreateEngine call each
    // other while engines keep failing, and the limit ends that chain.
    if (++RendererCount > MaxRenderers)
        myExcept("render>10");
    if (Engine->Failed)
        RecreateEngine(Initial);
}

void TSlideshowRenderer::RecreateEngine(bool Initial)
{
    ClearInterrupt();
    // The renderer is dropped before the engine its destructor uses, and the window handle is read
    // before the engine is released.
    ActiveRenderer.Reset();
    const TEngineKind Failed = EngineKind;
    HWND__* Wnd = Engine->Wnd;
    Engine->OnFail = nullptr;
    Engine = nullptr;
    EngineRef.Reset();
    CreateEngine(Failed, Wnd);
    CreateActiveRenderer(Initial);
    // On the initial call the effect collection does not exist yet; later it must be pointed at
    // the new engine and renderer.
    if (!Initial)
        EffectCollection->SetEngine(Engine, ActiveRenderer.Get());
}

void TSlideshowRenderer::CreateEngine(TEngineKind FailedKind, HWND__* Wnd)
{
    TChosenEngine Chosen = CreateEngineWithFallback(FailedKind, Wnd, Owner, Services.Engines);
    if (!Chosen.Engine)
        myExcept("failed to create");
    // EngineRef owns the engine and Engine is the plain pointer the base works with, so the two
    // are changed together.
    EngineRef = std::move(Chosen.Engine);
    Engine = EngineRef.Get();
    EngineKind = Chosen.Kind;
}

void TSlideshowRenderer::CaptureDesktop(bool FromPicture)
{
    if (!Owner->CaptureRequested)
        return;
    Owner->CaptureRequested = false;
    // The shell takes the last frame over; a frame captured before (an exit
    // that was refused) makes way for this one.
    delete Owner->LastFrame;
    // Cleared before the new bitmap is made, so a failed creation leaves no pointer to the deleted
    // one.
    Owner->LastFrame = nullptr;
    Owner->LastFrame = TBitmap::Create(Owner->Width, Owner->Height).release();
    TBitmap& LastFrame = *Owner->LastFrame;
    if (FromPicture) {
        LastFrame.CopyFrom(*Owner->Picture);
        return;
    }
    // The screen itself is copied when the engine cannot capture a frame or its capture fails.
    if (!(Engine->CanCaptureFrame() && Engine->CaptureFrame(LastFrame)))
        Services.Screen.Copy(LastFrame, Owner->Left, Owner->Top);
}
