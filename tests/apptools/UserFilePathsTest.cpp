// The tools' user files follow the user's folder when the program is installed read-only,
// and stay beside the program in a writable copy.

#include "ConverterFiles.h"
#include "PlannerFile.h"

#include "support/ReadOnlyInstall.h"
#include "support/TempFolder.h"

#include "platform/Module.h"

#include <gtest/gtest.h>

namespace {

TEST(ToolUserFiles, LiveInTheUsersFolderWhenTheProgramFolderIsReadOnly)
{
    TempFolder folder;
    std::wstring (*const paths[])() = { PlannerFilePath, CurrencyUserPath, MetricUserPath };
    for (auto path : paths)
        EXPECT_EQ(Device::ToUtf8(path()).rfind(folder.Path() + "data/", 0), 0u) << Device::ToUtf8(path());
    {
        ReadOnlyInstall install(folder);
        for (auto path : paths)
            EXPECT_EQ(Device::ToUtf8(path()).rfind(install.UserData(), 0), 0u) << Device::ToUtf8(path());
        // No update in the user's folder: the shipped rates are read.
        EXPECT_EQ(CurrencyRatesPath(), Device::ProgramPath(L"data/currency.dat"));
    }
}

}
