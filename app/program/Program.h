#pragma once
// The program's start and end: language resources, platform probes, the keypad's
// registration, the image library and the main frame; and the shutdown in reverse.

#include "CMainFrame.h"

#include <memory>
#include <string>

// The language library to try after the UI language's own is missing: the family's main
// language, else English. LanguageFallback(2055) → 1031, LanguageFallback(1049) → 1033.
WORD LanguageFallback(WORD language);

// The language library for `language`: "Horavista.%.4X.mui" in the program folder, else
// the one of its fallback; null when neither opens (the program's own resources serve).
// LoadLanguageLibrary(2055) opens Horavista.0407.mui, LoadLanguageLibrary(1049) 0419.
HMODULE LoadLanguageLibrary(WORD language);

// What StartProgram leaves running.
struct ProgramRun {
    std::unique_ptr<CMainFrame> frame;
    HMODULE language { nullptr };
    bool registeredKeypad { false };
    HANDLE instanceMutex { nullptr }; // held for the life of the first instance
    int exitCode { 0 }; // when the start was abandoned: 1 another instance was brought forward
};

// Whether another instance runs: brings its frame forward and answers 1, or answers 0 and
// keeps the named mutex in `mutex`; E_FAIL / E_INVALIDARG when the check itself fails.
int CheckSingleInstance(const std::wstring& name, HANDLE& mutex);

// Everything up to a shown main frame (its deferred start is posted, not yet run). Null
// frame when the start was abandoned (exitCode tells why).
ProgramRun StartProgram();
// Runs the message loop until the quit message; returns its code.
int RunMessageLoop();
// The shutdown, in order.
void ShutdownProgram(ProgramRun& run);
