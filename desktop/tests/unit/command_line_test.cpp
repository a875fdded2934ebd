// The program's command line: what each asks for, and what is refused.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.hpp"

namespace {

namespace desktop = bantrel::desktop;
using desktop::CommandLineAction;

// Matching is exact: a different case or an attached value makes an option unknown. A lone "-"
// counts as an option, while an empty argument counts as a plain one. At most one argument is
// taken, so even two valid options together are refused, and the message names the second.
TEST(CommandLine, ReadsTheOptionsAndRefusesTheRest) {
    struct {
        std::vector<std::string_view> arguments;
        std::optional<CommandLineAction> action;  // nothing: refused
        std::string error;
    } cases[] = {
        {{}, CommandLineAction::open_window, ""},
        {{"--help"}, CommandLineAction::print_help, ""},
        {{"-h"}, CommandLineAction::print_help, ""},
        {{"--version"}, CommandLineAction::print_version, ""},
        {{"--verbose"}, std::nullopt, "unknown option '--verbose'"},
        {{"-"}, std::nullopt, "unknown option '-'"},
        {{"--help=yes"}, std::nullopt, "unknown option '--help=yes'"},
        {{"--HELP"}, std::nullopt, "unknown option '--HELP'"},
        {{"file.txt"}, std::nullopt, "unexpected argument 'file.txt'"},
        {{"--version", "--help"}, std::nullopt, "unexpected argument '--help' after --version"},
        {{""}, std::nullopt, "unexpected argument ''"},
    };
    for (const auto& c : cases) {
        auto read = desktop::read_command_line(c.arguments);
        // Labels a failure with the first argument; the empty list has none, and calling front()
        // on it would be undefined.
        const std::string shown = c.arguments.empty() ? "(none)" : std::string(c.arguments.front());
        if (c.action) {
            ASSERT_TRUE(read) << shown;
            EXPECT_EQ(*read, *c.action) << shown;
        } else {
            // Fatal, because error() may only be read when no action was returned.
            ASSERT_FALSE(read) << shown;
            EXPECT_EQ(read.error(), c.error);
        }
    }
}

TEST(CommandLine, TextsNameTheProgram) {
    const desktop::ProgramNames names{
        .executable = "bantrel-desktop", .product = "Bantrel Desktop", .version = "1.2.3"};
    EXPECT_EQ(desktop::version_text(names), "bantrel-desktop 1.2.3\n");
    // Only the usage line is pinned, so the rest of the help can change freely; the version and
    // error texts are compared whole, line ends included.
    EXPECT_TRUE(desktop::help_text(names).starts_with("Usage: bantrel-desktop [--help | --version]\n"));
    EXPECT_EQ(desktop::usage_error_text(names, "unknown option '-x'"),
              "bantrel-desktop: unknown option '-x'\nTry 'bantrel-desktop --help' for more information.\n");
}

}  // namespace
