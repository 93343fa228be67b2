#pragma once
// A program folder and device folder of the fuzzing process, made once and removed at exit,
// for the readers that take their bytes from files. In memory (/dev/shm) where there is
// one: the place list and the registry flush each save to the disk.

#include "platform/Module.h"
#include "platform/Registry.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class FuzzFolder {
public:
    static FuzzFolder& Get()
    {
        static FuzzFolder folder;
        return folder;
    }

    const std::string& Path() const { return m_path; }
    // e.g. Data("x.dat") -> L"/tmp/hv-fuzz-XXXXXX/data/x.dat"
    std::wstring Data(const std::string& name) const { return Device::FromUtf8(m_path + "data/" + name); }

    void Write(const std::string& relative, const std::uint8_t* bytes, std::size_t size) const
    {
        std::ofstream out(m_path + relative, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
    }

private:
    FuzzFolder()
    {
        std::error_code error;
        const std::filesystem::path memory = "/dev/shm";
        const auto base = std::filesystem::is_directory(memory, error) ? memory : std::filesystem::temp_directory_path();
        std::string pattern = (base / "hv-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_path = pattern + "/";
        std::filesystem::create_directories(m_path + "data");
        std::filesystem::create_directories(m_path + "device");
        setenv("HORAVISTA_PROGRAM_DIR", m_path.c_str(), 1);
        setenv("HORAVISTA_DEVICE_DIR", (m_path + "device/").c_str(), 1);
        setenv("HORAVISTA_VIDEO", "headless", 1);
        Device::ReloadRegistry();
    }
    ~FuzzFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    std::string m_path;
};
