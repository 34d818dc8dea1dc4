// Small fixtures shared by the picture-order and frame-manager tests.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "model/PicList.h"
#include "model/StringSettingsStore.h"
#include "services/Errors.h"
#include "tests/support/ErrorOf.h"

// A string store in memory, with the writes it received.
class TMemoryStore : public TStringSettingsStore {
public:
    void ReadString(std::string& Value, const std::string& Name) override
    {
        auto It = Values.find(Name);
        if (It != Values.end())
            Value = It->second;
    }
    void WriteString(const std::string& Name, const std::string& Value) override
    {
        Values[Name] = Value;
        ++Writes;
    }
    std::map<std::string, std::string> Values;
    int Writes = 0;
};

// A list of N pictures: Root holds the first two, a folder the rest.
inline void FillPictures(TPicList& L, int32_t N)
{
    TFolderItem Root, Folder;
    Root.Path = "Root";
    Folder.Path = "C:\\p";
    for (int32_t I = 0; I < N; ++I)
        (I < 2 ? Root : Folder).Files.push_back("C:\\p\\" + std::to_string(I) + ".jpg");
    L.AddItem(Root);
    L.AddItem(Folder);
}

