#include "support/TempFolder.h"

#include "platform/Module.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "hv-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern + "/";
    std::filesystem::create_directory(m_path + "data");
    if (const char* previous = std::getenv("HORAVISTA_PROGRAM_DIR")) {
        m_hadPrevious = true;
        m_previous = previous;
    }
    setenv("HORAVISTA_PROGRAM_DIR", m_path.c_str(), 1);
}

TempFolder::~TempFolder()
{
    if (m_hadPrevious)
        setenv("HORAVISTA_PROGRAM_DIR", m_previous.c_str(), 1);
    else
        unsetenv("HORAVISTA_PROGRAM_DIR");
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
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
