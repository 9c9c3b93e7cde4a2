#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef _WIN32
 #include <cstdio>
 #include <shlobj.h>
#else
 #include <unistd.h>
#endif

#ifdef _WIN32
/** Windows keeps a user's folders in the profile, which no environment variable moves: the tests
    run only in a scratch profile (the Wine prefix of the build, whose tests set
    CORVANE_SCRATCH_PROFILE), and empty its Brindlework folder before and after, so each program
    starts as a first start does. */
class TemporaryHome
{
public:
    TemporaryHome()
    {
        if (std::getenv ("CORVANE_SCRATCH_PROFILE") == nullptr)
        {
            std::fputs ("These tests replace the user's Corvane files: run them through ctest, in the build's Wine prefix.\n", stderr);
            std::abort();
        }

        wchar_t applicationData[MAX_PATH];
        if (SHGetFolderPathW (nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, applicationData) != S_OK)
            std::abort();

        folder = std::filesystem::path (applicationData) / "Brindlework";
        empty();
    }

    ~TemporaryHome()   { empty(); }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

private:
    void empty()
    {
        std::error_code ignored;
        std::filesystem::remove_all (folder, ignored);
    }

    std::filesystem::path folder;
};
#else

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
#endif
