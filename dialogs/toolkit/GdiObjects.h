// GDI objects and memory device contexts for the toolkit's painting: their
// owners (services/WinHandles.h) and the selection of an object for a scope.
#pragma once

#include <windows.h>

#include "services/WinHandles.h"

// Selects an object into a device context and puts the previous one back.
class SelectedObject {
public:
    SelectedObject(HDC Dc, HGDIOBJ Object) : DC(Dc), Previous(SelectObject(Dc, Object)) {}
    ~SelectedObject() { SelectObject(DC, Previous); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC DC;
    HGDIOBJ Previous;
};
