// A screen of a show for the frame loader tests: settings, a picture list, the
// run and the screen's state, and the messages the loader draws.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/GlobalSettings.h"
#include "model/GlobalState.h"
#include "model/PicList.h"
#include "model/Settings.h"
#include "model/State.h"
#include "rendering/loaders/FrameLoader.h"

// What one PutText call was asked to draw.
struct TDrawnText {
    std::string Text;
    int32_t Mode;
    uint32_t Color;
    int32_t FontHeight;
};

class FrameLoaderScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list of drawn texts is static and outlives a test, so it is emptied here.
        Drawn().clear();
        SavedPlatform = FrameLoaderPlatform;
        // The current PutText is kept so that RecordText can pass each call on to it. A second
        // SetUp without a TearDown between would save RecordText as its own target, and the next
        // drawn text would recurse without end; a test that starts afresh inside its body
        // therefore calls TearDown first.
        BuildPutText = FrameLoaderPlatform.PutText;
        FrameLoaderPlatform.PutText = RecordText;
        Global = CreateSettings<TGlobalSettings>();
        Settings = CreateSettings<TSettings>(Global.get());
        Settings->PicList.reset(new TPicList());
        Settings->DisplayOrder = TAbstractGlobalFrameManager::Sequential;
        Settings->Screens = 1;
        Run.reset(new TGlobalState());
        Run->ShowCount = 1;
    }
    void TearDown() override
    {
        // States were built with pointers to the run and the settings, so they go before the run.
        States.clear();
        Run.reset();
        FrameLoaderPlatform = SavedPlatform;
    }

    // N pictures named C:\p\0.jpg, C:\p\1.jpg, ...
    void AddPictures(int32_t N)
    {
        TFolderItem Folder;
        Folder.Path = "C:\\p";
        for (int32_t I = 0; I < N; ++I)
            Folder.Files.push_back("C:\\p\\" + std::to_string(I) + ".jpg");
        Settings->PicList->AddItem(Folder);
    }

    // The fixture owns the state. The vector holds pointers, so a reference returned here stays
    // valid when later states make the vector grow.
    TState& NewState(int32_t Screen = 0)
    {
        States.emplace_back(new TState(Run.get(), Settings.get()));
        States.back()->SetScreen(Screen);
        return *States.back();
    }

    static std::vector<TDrawnText>& Drawn()
    {
        static std::vector<TDrawnText> Texts;
        return Texts;
    }
    // The texts drawn, in order.
    static std::vector<std::string> DrawnTexts()
    {
        std::vector<std::string> T;
        for (const TDrawnText& D : Drawn())
            T.push_back(D.Text);
        return T;
    }

    std::unique_ptr<TGlobalSettings> Global;
    std::unique_ptr<TSettings> Settings;
    std::unique_ptr<TGlobalState> Run;
    std::vector<std::unique_ptr<TState>> States;

private:
    // Static, as RecordText is installed as a plain function and has no fixture object to read it
    // from.
    static inline void (*BuildPutText)(TBitmap&, const std::string&, int32_t, const TFontRecord&, uint32_t) = nullptr;
    static void RecordText(TBitmap& Bitmap, const std::string& Text, int32_t Mode, const TFontRecord& Font,
                           uint32_t Color)
    {
        Drawn().push_back({Text, Mode, Color, Font.Height});
        BuildPutText(Bitmap, Text, Mode, Font, Color);
    }
    TFrameLoaderPlatform SavedPlatform;
};
