/*
 * Deletes a folder tree from the deepest level up, because RemoveDirectoryA removes only empty
 * folders.
 */
#include "tests/support/FileTree.h"

#include <windows.h>

#include "services/WinHandles.h"

void RemoveFileTree(const std::string& Dir)
{
    WIN32_FIND_DATAA D;
    UniqueFind Find(FindFirstFileA((Dir + "\\*").c_str(), &D));
    if (Find.Valid()) {
        do {
            const std::string N = D.cFileName;
            // Following these entries would recurse into the same folder without end, or climb
            // into its parent.
            if (N == "." || N == "..")
                continue;
            if (D.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveFileTree(Dir + "\\" + N);
            else
                DeleteFileA((Dir + "\\" + N).c_str());
        } while (FindNextFileA(Find.Get(), &D));
    }
    RemoveDirectoryA(Dir.c_str());
}
