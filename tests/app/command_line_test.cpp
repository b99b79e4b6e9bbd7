/*
 * Checks through a table of argument lists when the program takes its self-test path, and with
 * which folder.
 */
#include <gtest/gtest.h>

#include <optional>

#include "app/command_line.h"

namespace {

struct ArgsCase {
    const char* name;
    std::vector<std::string> args;
    // No value means an ordinary start. An empty string is different: the switch was followed by
    // an argument, though an empty one.
    std::optional<std::string> folder;
};

class CommandLine : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(CommandLine, ChoosesSelfTestOnlyForTheExactSwitchWithAFolder) {
    EXPECT_EQ(tessavel::app::selftest_folder(GetParam().args), GetParam().folder);
}

// The first argument is the program name, so the switch counts in second place alone and the
// folder is what follows it. The match is case-sensitive, and an empty folder text is passed on
// rather than treated as missing.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLine,
    ::testing::Values(ArgsCase{"no_argument", {"tessavel"}, std::nullopt},
                      ArgsCase{"switch_alone", {"tessavel", "--selftest"}, std::nullopt},
                      ArgsCase{"switch_in_other_case", {"tessavel", "--SelfTest", "D:\\收据"}, std::nullopt},
                      ArgsCase{"folder_first", {"tessavel", "D:\\收据", "--selftest"}, std::nullopt},
                      ArgsCase{"switch_and_folder", {"tessavel", "--selftest", "D:\\收据"}, "D:\\收据"},
                      ArgsCase{"further_arguments_ignored", {"tessavel", "--selftest", "收据", "-x", "y"}, "收据"},
                      ArgsCase{"empty_folder_text", {"tessavel", "--selftest", ""}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
