// The plug-in manager: registers the built-in image plug-ins, hands them the
// loader settings for every slot, builds the list of supported extensions, and
// dispatches a picture file to the first plug-in format that decodes it.
#pragma once

#include "services/ExitHooks.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imaging/plugins/PluginInterface.h"

class TBitmap;

struct TPluginEntry {
    TImagePluginInfo Info;
    bool Enabled = true;
    std::string Name;  // the registered module name, such as "In_std.dll"
};

// The plug-in table, in registration order; read-only while shows run.
extern std::vector<TPluginEntry> Plugins;
// Every extension of every enabled plug-in, lower case with the dot, each once.
extern std::vector<std::string> SupportedExtensions;

// Why the dispatcher did or did not decode a file.
struct TLoadStatus {
    bool Decoded = false;
    bool FileMissing = false;
    bool CannotOpen = false;
};

// Registers the built-in plug-ins once per process.
void LoadPlugins();
// Setup of every slot of every plug-in again, from the current loader settings.
void ReinitPlugins();
// Frees the slot buffers, sends the unload request to the plug-ins that want
// it, empties the table and the extension list.
void UnloadPlugins();
void BuildExtensionList();
// True when no entry of SupportedExtensions equals Ext exactly.
bool ExtensionListLacks(const std::string& Ext);
// LoadPlugins and then BuildExtensionList: the program globals' set-up calls this.
void RegisterImagePlugins();

// Appends a plug-in whose record carries the interface version and sets up its
// slots; false when the record is missing or of another version.
bool RegisterPlugin(const TImagePluginInfo* Info, const std::string& Name);

// Decodes FileName at Width x Height (-1 x -1: only its size is wanted) through
// loader slot Slot. MinWidth and MinHeight carry the minimum box in and the
// picture's full size out (negated when the box rejected it). The picture
// comes back as a wrapper around the slot's buffer, or not at all when the
// progressive resampler took it over or when nothing was wanted or decoded.
std::unique_ptr<TBitmap> LoadImageByPlugins(const std::string& FileName, const char*& FormatName, int32_t& FileSize,
                                            int32_t Width, int32_t Height, int32_t& MinWidth, int32_t& MinHeight,
                                            int32_t Slot, TLoadStatus& Status);

// Services of other parts of the program, filled in when they exist: the clean
// exit mark written before a too-old plug-in ends the program, and the crash
// report's module table. Nil: skipped.
extern void (*SafeInitModuleInfoHook)();
