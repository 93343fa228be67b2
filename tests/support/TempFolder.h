#pragma once
// A temporary program folder with a data/ subfolder, removed at the end of the test.
// While it lives, HORAVISTA_PROGRAM_DIR points at it and HORAVISTA_DEVICE_DIR at its
// device/ subfolder, so the code under test reads and writes its files and the device's
// registry there.

#include <string>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // e.g. "/tmp/hv-XXXXXX/"
    const std::string& Path() const { return m_path; }
    std::wstring WidePath() const;
    // Path of a file below the folder, e.g. Data("TimezoneDB50_C.dat").
    std::string Data(const std::string& name) const { return m_path + "data/" + name; }
    std::wstring WideData(const std::string& name) const;

    void WriteFile(const std::string& relative, const std::string& bytes) const;
    std::string ReadFile(const std::string& relative) const;

private:
    std::string m_path;
    std::string m_previousProgram;
    std::string m_previousDevice;
    bool m_hadProgram { false };
    bool m_hadDevice { false };
};
