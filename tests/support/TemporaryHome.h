#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

/** Points HOME (and the XDG folders derived from it) at a fresh temporary folder for the
    life of the test program, and removes the folder afterwards. */
class TemporaryHome
{
public:
    TemporaryHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-home-XXXXXX").string();
        if (mkdtemp (pattern.data()) == nullptr)
            std::abort();

        folder = pattern;
        setenv ("HOME", folder.c_str(), 1);
        unsetenv ("XDG_CONFIG_HOME");
        unsetenv ("XDG_DATA_HOME");
    }

    ~TemporaryHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all (folder, ignored);
    }

    const std::filesystem::path& path() const { return folder; }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

private:
    std::filesystem::path folder;
};
