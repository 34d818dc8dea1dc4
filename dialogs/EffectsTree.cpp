/*
 * Keeps the check marks of the effects tree and the enabled flags of the effect collection in
 * step, and passes the selected item to the embedded preview. Each item's key leads back to its
 * effect and variant. A selection and a toggle both arrive at EffectSelected, which tells them
 * apart by comparing the image shown with the one the flags call for.
 */
#include "dialogs/EffectsTree.h"

#include <windows.h>
#include <commctrl.h>

#include "dialogs/DialogControls.h"
#include "dialogs/EffectPreview.h"
#include "dialogs/SettingsDialog.h"
#include "dialogs/SettingsDialogBuild.h"
#include "dialogs/toolkit/TreeItems.h"
#include "model/Settings.h"
#include "rendering/effects/EffectCollection.h"

namespace {
HWND Tree() { return DialogControls.EffectsTree; }

int32_t Image(bool Enabled) { return Enabled ? CheckChecked : CheckUnchecked; }

// What an effect item shows for the collection's flags.
int32_t EffectImage(const TAbstractEffect& Effect)
{
    if (Effect.SubCount == 0)
        return Image(Effect.GetEnabled());
    // With four variants, four enabled give a checked item, none an unchecked one, and one to
    // three a mixed one.
    int32_t On = 0;
    for (int32_t V = 0; V < Effect.SubCount; ++V)
        On += Effect.GetSubEnabled(V) ? 1 : 0;
    return On == Effect.SubCount ? CheckChecked : On == 0 ? CheckUnchecked : CheckMixed;
}

void SetChildImages(HTREEITEM Item, int32_t Count, int32_t Index)
{
    HWND T = Tree();
    HTREEITEM Child = TreeView_GetChild(T, Item);
    for (int32_t V = 0; V < Count && Child; ++V, Child = TreeView_GetNextSibling(T, Child))
        TreeSetStateImage(T, Child, Index);
}
}  // namespace

void FillEffectsTree()
{
    HWND T = Tree();
    TreeView_DeleteAllItems(T);
    for (int32_t E = 0; E < DialogEffects->EffectCount; ++E) {
        const TAbstractEffect& Effect = *DialogEffects->GetEffect(E);
        // The item first gets the effect's own flag; when there are variants, the image worked out
        // from them replaces it below.
        HTREEITEM Item = TreeInsertItem(T, TVI_ROOT, Effect.Name + "  (" + std::to_string(Effect.SubCount) + ")",
                                        Image(Effect.GetEnabled()), EffectItemKey(E, -1));
        for (int32_t V = 0; V < Effect.SubCount; ++V)
            TreeInsertItem(T, Item, Effect.GetSubEffectName(V), Image(Effect.GetSubEnabled(V)), EffectItemKey(E, V));
        if (Effect.SubCount > 0)
            TreeSetStateImage(T, Item, EffectImage(Effect));
    }
}

void EffectSelected()
{
    if (!IsCurrentTab(EffectsPageIndex))
        return;
    HWND T = Tree();
    HTREEITEM Item = TreeView_GetSelection(T);
    if (!Item)
        return;
    // Undoes EffectItemKey: 770 is 3 * 256 + 2, so E is 2 and V is 2, meaning the variant with
    // index 1. A key of 0 gives E = -1 and is turned away by the range check.
    const uint32_t Key = static_cast<uint32_t>(TreeGetParam(T, Item));
    const int32_t E = static_cast<int32_t>((Key >> 8) & 255) - 1;
    const int32_t V = static_cast<int32_t>(Key & 255);
    if (E < 0 || E >= DialogEffects->EffectCount)
        return;
    TAbstractEffect& Effect = *DialogEffects->GetEffect(E);
    const int32_t Shown = TreeGetStateImage(T, Item);
    TSettings& S = *DialogSettings;
    if (V == 0) {
        // A toggle leaves the item checked or unchecked, never mixed.
        if (Shown != EffectImage(Effect) && Shown != CheckMixed) {
            // The new state of the effect item goes to the children's images and to the flags
            // together; otherwise the next selection of a child would look like a toggle.
            const bool On = Shown == CheckChecked;
            SetChildImages(Item, Effect.SubCount, Image(On));
            Effect.SetAllEnabled(On);
        }
        S.FixedEffect = E;
        S.FixedSub = TSettings::NoFixedEffect;
    } else if (V - 1 < Effect.SubCount) {
        if (Shown != Image(Effect.GetSubEnabled(V - 1))) {
            Effect.SetSubEnabled(V - 1, Shown == CheckChecked);
            // One variant's change can turn the parent from checked to mixed or back, so its image
            // is worked out afresh.
            TreeSetStateImage(T, TreeView_GetParent(T, Item), EffectImage(Effect));
        }
        S.FixedEffect = E;
        S.FixedSub = V - 1;
    }
    // A show is already running further up the call stack, so the change is flagged for it instead
    // of nesting a second one.
    if (EffectPreviewRunning) {
        S.EffectsChanged = true;
        return;
    }
    StartEffectPreview();
}

// Walks the top-level items and the collection side by side, which relies on FillEffectsTree
// having inserted them in index order.
void SetAllEffects(bool Value)
{
    HWND T = Tree();
    HTREEITEM Item = TreeView_GetRoot(T);
    for (int32_t E = 0; E < DialogEffects->EffectCount && Item; ++E, Item = TreeView_GetNextSibling(T, Item)) {
        TAbstractEffect& Effect = *DialogEffects->GetEffect(E);
        TreeSetStateImage(T, Item, Image(Value));
        Effect.SetAllEnabled(Value);
        SetChildImages(Item, Effect.SubCount, Image(Value));
    }
}

void SelectAllEffects() { SetAllEffects(true); }

void SelectNoEffects() { SetAllEffects(false); }

void EffectsPageShown()
{
    HWND T = Tree();
    if (!TreeView_GetSelection(T)) {
        if (HTREEITEM First = TreeView_GetRoot(T)) {
            TreeView_SelectItem(T, First);
            // The selection's notification started the preview (or the tree
            // was selected already without telling).
            return;
        }
    }
    // With an empty tree this also runs, and EffectSelected returns because nothing is selected.
    EffectSelected();
}
