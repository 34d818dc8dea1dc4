/*
 * Holds the one shared hook pair, both null until installed.
 */
#include "rendering/EffectPreviewHooks.h"

TEffectPreviewHooks EffectPreviewHooks;
