/*
 * Wraps the shell's folder picker and the common open-file dialog, turning their buffers and error
 * codes into strings. The folder picker reads its starting folder from the registry, hands it to
 * the dialog through a callback and stores the new choice. COM is set up at the first folder pick
 * and stays up until UninitializeFolderPicker. The open-file filter is built from the formats of
 * the enabled plug-ins.
 */
#include "dialogs/FileChoosers.h"

#include <windows.h>
#include <commdlg.h>
#include <cderr.h>
#include <shlobj.h>

#include "dialogs/PhotoTreeRules.h"
#include "dialogs/SettingsDialog.h"
#include "imaging/plugins/PluginManager.h"
#include "services/Errors.h"
#include "services/Globals.h"
#include "services/Registry.h"
#include "services/UiUtils.h"

namespace {
const char* const DialogPathValue = "DialogPath";
// Room for a long multiple selection; the last characters stay zero so that
// whatever the dialog writes ends inside the buffer.
constexpr size_t OpenFileChars = 1 << 20;
constexpr size_t OpenFileGuard = 2;
// Pairs the one CoInitialize with one CoUninitialize, however often the picker is opened; COM
// expects both on the same thread.
bool ComInitialised = false;

int CALLBACK BrowseFolderCallback(HWND Wnd, UINT Msg, LPARAM, LPARAM) noexcept
{
    // The starting folder can only be selected once the picker's window exists, which this message
    // reports. TRUE says that the last argument is a path and not an item list.
    if (Msg == BFFM_INITIALIZED && !LastFolder.empty())
        SendMessageA(Wnd, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(LastFolder.c_str()));
    return 0;
}

std::vector<TFilterFormat> PluginFormats()
{
    std::vector<TFilterFormat> Formats;
    for (const TPluginEntry& Entry : Plugins) {
        if (!Entry.Enabled)
            continue;
        for (int32_t I = 0; I < Entry.Info.FormatCount; ++I)
            Formats.push_back({Entry.Info.Extensions[I], Entry.Info.FormatNames[I]});
    }
    return Formats;
}
}  // namespace

std::string BrowseForFolder(const std::string& Title, unsigned Flags)
{
    if (!ComInitialised) {
        CoInitialize(nullptr);
        ComInitialised = true;
    }
    LastFolder = ReadAppRegString(DialogPathValue);
    BROWSEINFOA Info = {};
    Info.hwndOwner = DialogWindow;
    Info.lpszTitle = Title.c_str();
    Info.ulFlags = Flags;
    Info.lpfn = BrowseFolderCallback;
    LPITEMIDLIST Chosen = SHBrowseForFolderA(&Info);
    // Cancelling leaves the stored folder as it was.
    if (!Chosen)
        return "";
    char Path[MAX_PATH + 1] = {};
    const bool Found = SHGetPathFromIDListA(Chosen, Path) != FALSE;
    // The shell allocates the item list and the caller has to free it, so this comes before the
    // early return for items without a file-system path.
    CoTaskMemFree(Chosen);
    if (!Found || !Path[0])
        return "";
    LastFolder = Path;
    WriteAppRegString(DialogPathValue, LastFolder);
    return LastFolder;
}

void UninitializeFolderPicker()
{
    if (ComInitialised)
        CoUninitialize();
    ComInitialised = false;
}

std::vector<std::string> OpenPhotoDialog()
{
    const std::string Filter = BuildOpenFileFilter(PluginFormats());
    std::vector<char> Buffer(OpenFileChars, '\0');
    OPENFILENAMEA Open = {};
    Open.lStructSize = sizeof(Open);
    Open.hwndOwner = DialogWindow;
    Open.hInstance = GetModuleHandleA(nullptr);
    Open.lpstrFilter = Filter.c_str();
    Open.nFilterIndex = 1;
    Open.lpstrFile = Buffer.data();
    // Two characters fewer than the buffer holds: 1048576 - 2 = 1048574.
    Open.nMaxFile = static_cast<DWORD>(Buffer.size() - OpenFileGuard);
    Open.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameA(&Open)) {
        // Zero means that the user cancelled, which is no failure.
        const DWORD Error = CommDlgExtendedError();
        if (Error == FNERR_BUFFERTOOSMALL) {
            ShowMessageHook("Too many files were selected at once. Please choose fewer files.");
            return {};
        }
        if (Error != 0)
            throw Exception("OpenFileName Fails = " + std::to_string(Error));
        return {};
    }
    std::vector<std::string> Names;
    // With several files chosen the buffer holds the folder, then each bare name, all separated by
    // zeros; nFileOffset tells where the first name begins.
    for (std::string& Name : ParseOpenFileNames(Buffer.data(), Open.nMaxFile, Open.nFileOffset))
        if (GetFileAttributesA(Name.c_str()) != INVALID_FILE_ATTRIBUTES)
            Names.push_back(std::move(Name));
    return Names;
}
