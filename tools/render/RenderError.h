#pragma once

#include <stdexcept>
#include <string>

/** Exit status of corvane-render, one per kind of failure, so scripts can tell a typo in the
    command line from a broken plug-in build. */
enum class ExitCode
{
    success = 0,
    renderFailed = 1,
    badArguments = 2,
    badMidiFile = 3,
    pluginFailed = 4,
    outputFailed = 5
};

/** A failure that ends the tool with one line on stderr and its exit code; thrown anywhere in
    the tool, caught only in main. */
class RenderError : public std::runtime_error
{
public:
    RenderError (ExitCode codeToUse, const std::string& message)
        : std::runtime_error (message), code (codeToUse)
    {
    }

    ExitCode getExitCode() const noexcept { return code; }

private:
    ExitCode code;
};
