/*
 * Tests how stylus and key input reach windows, and the screen capture. CInputWindow logs each
 * mouse or key message it gets as text, and can take the stylus capture on a press. The first test
 * builds a frame with an enabled and a disabled child and checks hit-testing and tap delivery in
 * client coordinates. It then checks that a captured drag reports beyond the window's edge and
 * that keys and characters go to the focused window. The second test saves the screen as a PNG and
 * decodes it back at 480x640.
 */
#include "platform/CWindow.h"
#include "platform/Display.h"
#include "platform/Imaging.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the input it receives as "message x,y" or "message key".
class CInputWindow final : public CWindow {
public:
    // One entry per message received, in order of arrival.
    std::vector<std::string> seen;
    // When set, a press takes the stylus capture, so later moves and the release come here even
    // off this window's area.
    bool captureOnDown { false };

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Built for every message but only meaningful for mouse ones, in this window's client
        // coordinates.
        const std::string at = std::to_string(GET_X_LPARAM(lParam)) + "," + std::to_string(GET_Y_LPARAM(lParam));
        switch (message) {
        case WM_LBUTTONDOWN:
            seen.push_back("down " + at);
            if (captureOnDown)
                SetCapture(Handle());
            return 0;
        case WM_MOUSEMOVE: seen.push_back("move " + at); return 0;
        case WM_LBUTTONUP:
            seen.push_back("up " + at);
            // Released only by the window that holds capture, so a release without a press leaves
            // others alone.
            if (GetCapture() == Handle())
                ReleaseCapture();
            return 0;
        case WM_KEYDOWN: seen.push_back("key " + std::to_string(wParam)); return 0;
        case WM_CHAR: seen.push_back("char " + std::to_string(wParam)); return 0;
        }
        // Anything not logged gets the base window's default handling.
        return CWindow::WindowProc(message, wParam, lParam);
    }
};

}

TEST(Display, StylusAndKeysReachTheRightWindow)
{
    CWindow::RegisterWindowClass(L"TestInput");
    CInputWindow frame;
    CInputWindow button;
    CInputWindow disabled;
    ASSERT_TRUE(frame.Create(L"TestInput", L"", WS_VISIBLE, RECT { 0, 0, 200, 200 }));
    ASSERT_TRUE(button.Create(L"TestInput", L"", WS_VISIBLE, RECT { 20, 30, 60, 50 }, frame.Handle(), 1));
    ASSERT_TRUE(disabled.Create(L"TestInput", L"", WS_VISIBLE | WS_DISABLED, RECT { 100, 100, 150, 150 }, frame.Handle(), 2));
    Device::RunUntilIdle();
    // Screen (25,35) lies inside the button, whose client origin is at (20,30). That is why the
    // tap below is logged at 5,5.
    EXPECT_EQ(Device::WindowFromPoint(POINT { 25, 35 }), button.Handle());
    EXPECT_EQ(Device::WindowFromPoint(POINT { 5, 5 }), frame.Handle());
    // A point beyond the frame's right edge hits no window.
    EXPECT_EQ(Device::WindowFromPoint(POINT { 500, 5 }), nullptr);

    Device::Tap(25, 35);
    Device::Tap(120, 120); // on a disabled window: nothing
    Device::RunUntilIdle();
    EXPECT_EQ(button.seen, (std::vector<std::string> { "down 5,5", "up 5,5" }));
    EXPECT_TRUE(disabled.seen.empty());

    // A window that captured the stylus follows it off its own area.
    button.seen.clear();
    button.captureOnDown = true;
    // Two steps from x 25 to 85 move to screen x 55 and 85, which are client x 35 and 65. Both are
    // past the button's right edge at 60, yet they still go to the button because it holds
    // capture.
    Device::Drag(25, 35, 85, 35, 2);
    Device::RunUntilIdle();
    EXPECT_EQ(button.seen, (std::vector<std::string> { "down 5,5", "move 35,5", "move 65,5", "up 65,5" }));
    EXPECT_TRUE(frame.seen.empty());

    SetFocus(button.Handle());
    Device::PressKey(VK_RETURN);
    Device::TypeText(L"7");
    Device::RunUntilIdle();
    // Return arrives as key 13 followed by char 13, and the typed '7' as char 55. Only the last
    // three entries are compared.
    EXPECT_EQ(std::vector<std::string>(button.seen.end() - 3, button.seen.end()),
              (std::vector<std::string> { "key 13", "char 13", "char 55" }));
    // Focus is cleared before the windows are destroyed at scope end.
    SetFocus(nullptr);
}

TEST(Display, ScreenshotIsAPngOfTheScreen)
{
    TempFolder folder;
    const std::string path = folder.Path() + "screen.png";
    ASSERT_TRUE(Device::SaveScreenPng(path));
    const auto image = Device::DecodeImageFile(folder.WidePath().append(L"screen.png").c_str());
    ASSERT_NE(image, nullptr);
    // The decoded image's size shows the screen is 480 wide and 640 tall.
    EXPECT_EQ(image->Width(), 480);
    EXPECT_EQ(image->Height(), 640);
}
