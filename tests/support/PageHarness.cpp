/*
 * Sets up the world each page test runs in and drives the program the way a user would. SetUp
 * fixes the device clock and copies the picture libraries into the fixture folder. OpenShell then
 * installs the program's resources, loads graphics.dll from that folder, starts the shell and
 * creates the owner window. TearDown undoes these steps, using m_shell, m_images and m_resources
 * to tell which parts were started. Every input helper runs the device until idle, so a test sees
 * the settled screen. RunPage and InNextPage queue steps on the owner so that they run inside a
 * modal page's own loop.
 */
#include "support/PageHarness.h"

#include "CAppSettings.h"
#include "CPage.h"
#include "ProgramGlobals.h"
#include "ProgramResources.h"

#include "CAppFonts.h"

#include "platform/Display.h"
#include "platform/Module.h"
#include "platform/Registry.h"
#include "platform/Resources.h"
#include "platform/Shell.h"

#include <filesystem>

void PageHarness::SetUp()
{
    // The fixed instant and zero bias give every shown time the same value on each run; TearDown
    // puts the real clock back.
    DeviceClock::SetFixed(Date(2026, 7, 1, 12, 30));
    DeviceClock::SetLocalBias(0);
    // The libraries come from the build's program folder, and OpenShell loads graphics.dll by its
    // path in the fixture folder.
    for (const char* pack : { "graphics.dll", "flags.dll" })
        std::filesystem::copy_file(std::string(HV_PROGRAM_DIR) + pack, folder.Path() + pack);
}

void PageHarness::TearDown()
{
    // The owner, the settings singleton and the fonts are all destroyed, so the next test creates
    // each of them anew.
    owner.Destroy();
    CAppSettings::DestroyInstance();
    CAppFonts::Destroy();
    // Each flag is set in OpenShell only once its part has started, so a test that never opened
    // the shell stops nothing here.
    if (m_shell)
        Device::StopShell();
    if (m_images) {
        // The program's image library is cleared before the module is freed, so the program holds
        // no handle to a module that is already gone.
        SetImageLibrary(nullptr);
        FreeLibrary(m_images);
    }
    if (m_resources)
        Device::SetProgramResources(nullptr, 0);
    // A quit posted by the code under test ends nothing of the next test.
    MSG quit {};
    // The empty body is intended: the loop only removes every WM_QUIT still waiting in this
    // thread's queue.
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    Device::RecordTexts(false);
    DeviceClock::UseRealClock();
    DeviceClock::ClearLocalBias();
}

// Only the country index and ordinal are set here.
std::unique_ptr<CPlace> PageHarness::City(unsigned country, WORD ordinal)
{
    auto city = std::make_unique<CCityPlace>();
    city->countryIndex = WORD(country);
    city->cityRef = ordinal;
    return city;
}

std::unique_ptr<CPlace> PageHarness::Zone(WORD index)
{
    auto zone = std::make_unique<CZonePlace>();
    zone->zoneIndex = index;
    return zone;
}

void PageHarness::WritePlaces(std::vector<std::unique_ptr<CPlace>> places, int selected)
{
    // Each AddPlace inserts the place after the selected one and selects it, so the places keep
    // the order they were given in.
    CPlaceList list;
    for (auto& place : places)
        list.AddPlace(std::move(place));
    // An index outside the list leaves the selection unchanged, as the place list tests show. The
    // list is saved when it is destroyed at the end of this function.
    list.Select(selected);
}

void PageHarness::OpenShell()
{
    std::size_t size = 0;
    // The device receives only a pointer and a size; TearDown clears them by passing null and 0.
    const unsigned char* pack = ProgramResourcePack(&size);
    Device::SetProgramResources(pack, size);
    m_resources = true;
    // Loaded as a data file, so only its resources are used.
    m_images = LoadLibraryExW((folder.WidePath() + L"graphics.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    SetImageLibrary(m_images);
    Device::StartShell();
    m_shell = true;
    const RECT work = Device::WorkArea();
    // The owner covers the work area minus the menu bar at the bottom. For example, a work area of
    // 0,0,240,320 with a 26-pixel bar gives 0,0,240,294. If creation fails, ASSERT_TRUE returns
    // from here, but the flags already set still let TearDown stop the shell.
    ASSERT_TRUE(owner.Create(RECT { work.left, work.top, work.right, work.bottom - Device::ShellSizes().menuBar }));
    SetForegroundWindow(owner.Handle());
    SetFocus(owner.Handle());
    CAppSettings::Instance().SetClientSize(work.right - work.left, work.bottom - work.top - Device::ShellSizes().menuBar);
    // The log is cleared after the device settles, so tests see only what their own steps cause.
    Device::RunUntilIdle();
    owner.log.clear();
}

void PageHarness::Key(WPARAM key)
{
    Device::PressKey(key);
    Device::RunUntilIdle();
}

// Any index other than 0 presses the right key.
void PageHarness::SoftKey(int index)
{
    Key(index == 0 ? VK_F1 : VK_F2);
}

void PageHarness::Back()
{
    Key(VK_ESCAPE);
}

void PageHarness::Type(const std::wstring& text)
{
    Device::TypeText(text);
    Device::RunUntilIdle();
}

void PageHarness::Tap(int x, int y)
{
    Device::Tap(x, y);
    Device::RunUntilIdle();
}

// page.Run returns only when the page ends, so the steps are queued first and run inside its loop.
// If the steps never end the page, Run does not return.
INT_PTR PageHarness::RunPage(CPage& page, std::function<void()> steps)
{
    owner.Later([steps = std::move(steps)] {
        Device::RunUntilIdle(); // the page's first paint
        steps();
    });
    return page.Run(owner.Handle());
}

void PageHarness::InNextPage(std::function<void()> step, bool* opened)
{
    if (opened)
        *opened = false;
    // The queued steps own the poll; it knows itself only weakly, so nothing is left behind.
    auto poll = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> self = poll;
    *poll = [this, self, step = std::move(step), opened, under = Device::ModalPage(), triesLeft = 50]() mutable {
        HWND page = Device::ModalPage();
        if (page && page != under) {
            if (opened)
                *opened = true;
            Device::RunUntilIdle(); // its first paint
            step();
            return;
        }
        if (--triesLeft > 0)
            if (auto again = self.lock())
                owner.Later([again] { (*again)(); });
    };
    // The first try is queued too, so it runs only after the messages already queued ahead of it.
    owner.Later([poll] { (*poll)(); });
}

std::vector<Device::DrawnText> PageHarness::Drawn(const std::function<void()>& action)
{
    // Clearing before recording makes the result hold only the texts drawn by this action.
    Device::ClearRecordedTexts();
    Device::RecordTexts(true);
    action();
    // Running until idle records the paints that the action caused before recording stops.
    Device::RunUntilIdle();
    Device::RecordTexts(false);
    return Device::RecordedTexts();
}

const Device::DrawnText* PageHarness::Find(const std::vector<Device::DrawnText>& texts, const std::wstring& text)
{
    for (const Device::DrawnText& t : texts) {
        if (t.text == text)
            return &t;
    }
    return nullptr;
}

bool PageHarness::Has(const std::vector<Device::DrawnText>& texts, const std::wstring& text)
{
    // Joining with blanks lets a text that was drawn across wrapped lines be found: "New" and
    // "York" join into "New York ", which holds "New York".
    std::wstring all;
    for (const Device::DrawnText& t : texts)
        all += t.text + L' ';
    return all.find(text) != std::wstring::npos;
}

void PageHarness::SaveReview(const std::string& name)
{
    // The review folder is created on demand, and the name is used as given.
    std::filesystem::create_directories(HV_REVIEW_DIR);
    Device::SaveScreenPng(std::string(HV_REVIEW_DIR) + "/" + name);
}
