// The desktop back-end: the phone's screen in an SDL window. The only file that includes SDL.
// The screen goes to the window's own surface, changed rectangles only, so no GL driver is
// loaded for what is one small framebuffer.

#include "backend/Backend.h"

#include "platform/DeviceProfile.h"
#include "platform/Display.h"
#include "platform/Module.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace {

struct SdlState {
    SDL_Window* window { nullptr };
    Uint32 wakeEvent { 0 };
    int scale { 1 };
    bool stylusDown { false };
    // The screensaver is held off until this SDL tick (the idle-timer reset).
    bool keptAwake { false };
    Uint32 awakeUntil { 0 };
};

SdlState g_sdl;

bool Open(int width, int height)
{
    // A phone sleeps when left alone: the desktop's screensaver may run unless a program
    // keeps the device awake (SystemIdleTimerReset).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The window surface straight from the windowing system, not through a GL renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return false;
    // Small screens are hard to read on a desktop: show them twice as large.
    g_sdl.scale = width <= 240 ? 2 : 1;
    const std::string title = "Horavista - " + CurrentProfile().name;
    g_sdl.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    width * g_sdl.scale, height * g_sdl.scale, 0);
    g_sdl.wakeEvent = SDL_RegisterEvents(1);
    if (!g_sdl.window || !SDL_GetWindowSurface(g_sdl.window) || g_sdl.wakeEvent == Uint32(-1)) {
        if (g_sdl.window)
            SDL_DestroyWindow(g_sdl.window);
        SDL_Quit();
        g_sdl = SdlState {};
        return false;
    }
    SDL_StartTextInput();
    return true;
}

void Present(const Device::ScreenPixels& screen, const RECT& changed)
{
    // The surface is the window's until it is resized or lost; asked for each time, it is
    // only made anew when it has to be.
    SDL_Surface* window = SDL_GetWindowSurface(g_sdl.window);
    // Little-endian BGRX bytes are SDL's RGB888 words (no alpha, so nothing is blended).
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<BYTE*>(screen.pixels), screen.width,
                                                             screen.height, 32, screen.pitch, SDL_PIXELFORMAT_RGB888);
    if (!window || !source) {
        SDL_FreeSurface(source);
        return;
    }
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_Rect area { int(changed.left), int(changed.top), int(changed.right - changed.left),
                    int(changed.bottom - changed.top) };
    SDL_Rect shown { area.x * g_sdl.scale, area.y * g_sdl.scale, area.w * g_sdl.scale, area.h * g_sdl.scale };
    // Twice as large: each pixel doubled, in software.
    const int copied = g_sdl.scale == 1 ? SDL_BlitSurface(source, &area, window, &shown)
                                        : SDL_BlitScaled(source, &area, window, &shown);
    SDL_FreeSurface(source);
    if (copied == 0)
        SDL_UpdateWindowSurfaceRects(g_sdl.window, &shown, 1);
}

// The phone key a desktop key stands for; 0 for none.
WPARAM PhoneKey(SDL_Keycode key)
{
    switch (key) {
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_F1: return VK_F1;
    case SDLK_F2: return VK_F2;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_DELETE: return VK_DELETE;
    default: return 0;
    }
}

void Handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        if (HWND top = GetForegroundWindow())
            PostMessageW(top, WM_CLOSE, 0, 0);
        else
            PostQuitMessage(0);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (const WPARAM key = PhoneKey(event.key.keysym.sym))
            event.type == SDL_KEYDOWN ? Device::KeyDown(key) : Device::KeyUp(key);
        break;
    case SDL_TEXTINPUT:
        Device::TypeText(Device::FromUtf8(event.text.text));
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
            g_sdl.stylusDown = true;
            Device::StylusDown(event.button.x / g_sdl.scale, event.button.y / g_sdl.scale);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && g_sdl.stylusDown) {
            g_sdl.stylusDown = false;
            Device::StylusUp(event.button.x / g_sdl.scale, event.button.y / g_sdl.scale);
        }
        break;
    case SDL_MOUSEMOTION:
        if (g_sdl.stylusDown) // a stylus only moves on the glass
            Device::StylusMove(event.motion.x / g_sdl.scale, event.motion.y / g_sdl.scale);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
            SDL_UpdateWindowSurface(g_sdl.window); // the surface still holds the last screen
        break;
    default:
        break;
    }
}

// Lets the screensaver run again once the last idle-timer reset has lapsed; the time left
// until then, or 0xFFFFFFFF when nothing is held off.
DWORD AwakeLeft()
{
    if (!g_sdl.keptAwake)
        return 0xFFFFFFFFu;
    const Sint32 left = Sint32(g_sdl.awakeUntil - SDL_GetTicks());
    if (left > 0)
        return DWORD(left);
    SDL_EnableScreenSaver();
    g_sdl.keptAwake = false;
    return 0xFFFFFFFFu;
}

void KeepAwake(DWORD milliseconds)
{
    if (!g_sdl.keptAwake)
        SDL_DisableScreenSaver();
    g_sdl.keptAwake = true;
    g_sdl.awakeUntil = SDL_GetTicks() + milliseconds;
}

void WaitForInput(DWORD milliseconds)
{
    // Wake when the screensaver may run again, so a lapsed reset never holds it off.
    milliseconds = std::min(milliseconds, AwakeLeft());
    SDL_Event event;
    const int got = milliseconds == 0xFFFFFFFFu ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, int(milliseconds));
    if (!got)
        return;
    do {
        Handle(event);
    } while (SDL_PollEvent(&event));
}

void Wake()
{
    if (!g_sdl.wakeEvent)
        return;
    SDL_Event event {};
    event.type = g_sdl.wakeEvent;
    SDL_PushEvent(&event);
}

void Close()
{
    if (g_sdl.keptAwake)
        SDL_EnableScreenSaver();
    SDL_StopTextInput();
    SDL_DestroyWindow(g_sdl.window);
    SDL_Quit();
    g_sdl = SdlState {};
}

const Device::Backend kSdl { "sdl", Open, Present, WaitForInput, Wake, Close, KeepAwake };

}

namespace Device {

const Backend* SdlBackend()
{
    return &kSdl;
}

}
