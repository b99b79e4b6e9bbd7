/*
 * Table-driven checks of two helpers that mend party names: one takes off a tail that says again
 * what the name already holds, the other joins two pieces so that characters ending one and
 * beginning the other come out once. PrintTo's output becomes the test name through
 * PrintToStringParamName, so row names must be unique and hold only letters, digits and
 * underscores.
 */
#include "parser/party_names.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace tessavel::parser;

struct TailCase {
    const char* name;
    std::string read;
    std::string kept;
};

void PrintTo(const TailCase& c, std::ostream* os) { *os << c.name; }

class RepeatedTailTest : public ::testing::TestWithParam<TailCase> {};

TEST_P(RepeatedTailTest, DropsWhatTheSealRepeats) { EXPECT_EQ(without_repeated_tail(GetParam().read), GetParam().kept); }

// The tail 武任公司 goes although one of its four characters differs from 责任公司, but 乙有限 stays: with
// three characters, one difference against 丁有限 is too many.
INSTANTIATE_TEST_SUITE_P(Cases, RepeatedTailTest, ::testing::ValuesIn(std::vector<TailCase>{
    {"TheNameItsTailRepeated", "甲乙丙丁有限公司丙丁有限公司", "甲乙丙丁有限公司"},
    {"AllButTheFirstCharacters", "杭州甲乙用品有限公司甲乙用品有限公司", "杭州甲乙用品有限公司"},
    {"ShortRepeat", "甲乙丙丁科技有限公司有限公司", "甲乙丙丁科技有限公司"},
    {"RepeatCutOffBeforeTheEnd", "甲乙丙丁服务有限公司甲乙丙丁服务有限", "甲乙丙丁服务有限公司"},
    {"RepeatWithItsFirstCharacterMisread", "北京甲乙设备（集团）有限公司料乙设备（集团）有限公司",
     "北京甲乙设备（集团）有限公司"},
    {"FourCharactersOneMisread", "甲乙丙丁五金有限责任公司武任公司", "甲乙丙丁五金有限责任公司"},
    {"RepeatGoingOnBeyondACutName", "甲乙丙丁有限公司丁有限公司总店", "甲乙丙丁有限公司总店"},
    {"ThreeCharactersMustBeExact", "甲乙丙丁有限公司乙有限", "甲乙丙丁有限公司乙有限"},
    {"TwoCharactersAreNoRepeat", "甲乙丙丁有限公司公司", "甲乙丙丁有限公司公司"},
    {"BranchOfACompany", "中国某某银行股份有限公司北京分公司", "中国某某银行股份有限公司北京分公司"},
    {"PlainName", "上海某某办公设备有限公司", "上海某某办公设备有限公司"},
    {"PersonsName", "张三", "张三"},
    {"Empty", "", ""},
}), ::testing::PrintToStringParamName());

struct SeamCase {
    const char* name;
    std::string left;
    std::string right;
    std::string joined;
};

void PrintTo(const SeamCase& c, std::ostream* os) { *os << c.name; }

class SeamTest : public ::testing::TestWithParam<SeamCase> {};

TEST_P(SeamTest, GivesTheSeamOnce) {
    EXPECT_EQ(joined_at_seam(GetParam().left, GetParam().right), GetParam().joined);
}

// The overlap looked for ends at two characters: 服务 is written once, while the shared 有限公 is left
// doubled.
INSTANTIATE_TEST_SUITE_P(Cases, SeamTest, ::testing::ValuesIn(std::vector<SeamCase>{
    {"OneCharacterInBoth", "甲乙五金制品", "品（集团）有限公司", "甲乙五金制品（集团）有限公司"},
    {"TwoCharactersInBoth", "甲乙销售服务", "服务有限公司", "甲乙销售服务有限公司"},
    {"NoSeam", "甲乙销售", "服务有限公司", "甲乙销售服务有限公司"},
    {"ThreeCharactersAreNoSeam", "甲乙有限公", "有限公司", "甲乙有限公有限公司"},
    {"EmptyRight", "甲乙", "", "甲乙"},
}), ::testing::PrintToStringParamName());

}  // namespace
