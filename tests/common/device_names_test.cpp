/*
 * Checks which file names is_device_name takes for reserved Windows devices, judging by the part
 * before the first dot and ignoring case.
 */
#include "common/device_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tessavel::is_device_name;

struct NameCase {
    const char* label;
    const char* name;
    bool device;
};

class DeviceNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(DeviceNameTest, JudgesTheStemBeforeTheFirstDot) {
    EXPECT_EQ(is_device_name(GetParam().name), GetParam().device) << GetParam().name;
}

// aux.tar.png counts because its stem is aux, and a.CON.jpg does not because its stem is a. A
// space after the stem is ignored. Port numbers 1 and 9 count, 0 and 10 do not. A leading dot
// leaves an empty stem, which is no device.
INSTANTIATE_TEST_SUITE_P(
    Names, DeviceNameTest,
    ::testing::Values(NameCase{"console_with_extension", "CON.jpg", true}, NameCase{"lower_case", "con.JPG", true},
                      NameCase{"bare", "NUL", true}, NameCase{"two_extensions", "aux.tar.png", true},
                      NameCase{"trailing_space", "PRN .pdf", true}, NameCase{"com_port", "COM1.png", true},
                      NameCase{"printer_port", "lpt9.jpeg", true}, NameCase{"port_zero", "COM0.png", false},
                      NameCase{"port_ten", "COM10.png", false}, NameCase{"longer_stem", "CONSOLE.jpg", false},
                      NameCase{"stem_inside", "a.CON.jpg", false}, NameCase{"chinese", "发票.jpg", false},
                      NameCase{"empty", "", false}, NameCase{"leading_dot", ".CON", false}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

}  // namespace
