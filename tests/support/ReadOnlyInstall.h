#pragma once
// Makes a TempFolder look like an installed program: its data/ read-only (by the permission
// bits, which the device judges by for the superuser too) and XDG_DATA_HOME at its xdg/
// subfolder. Both are put back at the end.

#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

class ReadOnlyInstall {
public:
    explicit ReadOnlyInstall(const TempFolder& folder)
        : m_data(folder.Path() + "data")
        , m_user(folder.Path() + "xdg/horavista/data/")
    {
        if (const char* previous = std::getenv("XDG_DATA_HOME"))
            m_previous = previous;
        setenv("XDG_DATA_HOME", (folder.Path() + "xdg").c_str(), 1);
        std::filesystem::create_directories(m_data);
        std::filesystem::permissions(m_data, std::filesystem::perms::owner_write | std::filesystem::perms::group_write | std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    }
    ~ReadOnlyInstall()
    {
        std::filesystem::permissions(m_data, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        if (m_previous)
            setenv("XDG_DATA_HOME", m_previous->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    ReadOnlyInstall(const ReadOnlyInstall&) = delete;
    ReadOnlyInstall& operator=(const ReadOnlyInstall&) = delete;

    // e.g. "/tmp/hv-XXXXXX/xdg/horavista/data/"
    const std::string& UserData() const { return m_user; }

private:
    std::string m_data;
    std::string m_user;
    std::optional<std::string> m_previous;
};
