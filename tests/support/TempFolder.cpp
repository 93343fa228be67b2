/*
 * Makes a unique temporary folder with a data subfolder. It points the program and device
 * directory variables at it and reloads the device registry so that registry reads come from
 * there. The destructor restores each variable, or unsets it if it was unset before, reloads the
 * registry again and deletes the folder. WriteFile and ReadFile move raw bytes at paths relative
 * to the folder.
 */
#include "support/TempFolder.h"

#include "platform/Module.h"
#include "platform/Registry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "hv-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the string's own buffer is passed to it.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern + "/";
    std::filesystem::create_directory(m_path + "data");
    // Whether a variable was set is kept apart from its value, so the destructor knows whether to
    // restore it or unset it.
    if (const char* previous = std::getenv("HORAVISTA_PROGRAM_DIR")) {
        m_hadProgram = true;
        m_previousProgram = previous;
    }
    if (const char* previous = std::getenv("HORAVISTA_DEVICE_DIR")) {
        m_hadDevice = true;
        m_previousDevice = previous;
    }
    setenv("HORAVISTA_PROGRAM_DIR", m_path.c_str(), 1);
    setenv("HORAVISTA_DEVICE_DIR", (m_path + "device/").c_str(), 1);
    // The reload comes after both variables are set, so the registry is read from the new device
    // folder.
    Device::ReloadRegistry();
}

TempFolder::~TempFolder()
{
    if (m_hadProgram)
        setenv("HORAVISTA_PROGRAM_DIR", m_previousProgram.c_str(), 1);
    else
        unsetenv("HORAVISTA_PROGRAM_DIR");
    if (m_hadDevice)
        setenv("HORAVISTA_DEVICE_DIR", m_previousDevice.c_str(), 1);
    else
        unsetenv("HORAVISTA_DEVICE_DIR");
    Device::ReloadRegistry();
    // Errors are swallowed so the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::wstring TempFolder::WidePath() const
{
    return Device::FromUtf8(m_path);
}

std::wstring TempFolder::WideData(const std::string& name) const
{
    return Device::FromUtf8(Data(name));
}

void TempFolder::WriteFile(const std::string& relative, const std::string& bytes) const
{
    std::ofstream out(m_path + relative, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string TempFolder::ReadFile(const std::string& relative) const
{
    std::ifstream in(m_path + relative, std::ios::binary);
    // Reads the whole file; a file that cannot be opened yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
