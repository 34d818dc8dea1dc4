// The system's folder picker and open-file dialog as the "Photos" page uses
// them, owned by the settings dialog's window.
#pragma once

#include <string>
#include <vector>

// The folder chosen, starting at the one chosen last ("DialogPath"); empty
// when cancelled.
std::string BrowseForFolder(const std::string& Title, unsigned Flags);
// Undoes the picker's COM set-up, when it was made.
void UninitializeFolderPicker();

// The pictures chosen (existing files only), in the order given; empty when
// cancelled. A selection too long for the dialog's buffer is reported to the
// user and yields nothing; other failures raise "OpenFileName Fails = ".
std::vector<std::string> OpenPhotoDialog();
