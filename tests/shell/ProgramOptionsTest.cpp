#include "shell/ProgramOptions.h"

#include <gtest/gtest.h>

namespace {
using Request = ProgramOptions::Request;

// Only a whole parameter asks for help or the version; the platform's switches keep their
// meaning whatever their values hold, and no parameter at all starts the module (which then
// says that the platform starts it).
TEST(ProgramOptionsTest, OnlyWholeParametersAskForHelpOrVersion)
{
    const struct
    {
        QStringList parameters;
        Request expected;
    } cases[] = {
        {{}, Request::None},
        {{"--help"}, Request::Help},
        {{"--version"}, Request::Version},
        {{"/I10.1.1.1", "/Rkestra", "--help"}, Request::Help},
        {{"--version", "--help"}, Request::Version},
        {{"/R--help"}, Request::None},
        {{"/I10.1.1.1", "/W--version"}, Request::None},
        {{"--help=all", "-h", "--Help", "/?"}, Request::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramOptions::Find(c.parameters), c.expected)
            << c.parameters.join(' ').toStdString();
}
} // namespace
