// The rule that tells the engine which of its held-back boxes no field reads: the older VAT
// form's cipher lines, right of its 密码区 label. The boxes stand where the engine finds them on
// the sample's 200-dpi page.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parser/cipher_area.h"

namespace {

using tessavel::ocr::Detection;
using tessavel::parser::boxes_outside_cipher_area;

Detection _box(double left, double top, double right, double bottom, std::string text = {}) {
    return {{{left, top}, {right, top}, {right, bottom}, {left, bottom}}, std::move(text), 1};
}

// The read rows beside the area, as every case has them.
std::vector<Detection> _buyer_rows() {
    return {_box(134, 297, 233, 326, "名称："), _box(315, 301, 533, 324, "北京某某贸易有限公司"),
            _box(137, 338, 272, 363, "纳税人识别号："), _box(137, 379, 263, 403, "地址、电话："),
            _box(137, 419, 271, 441, "开户行及账号：")};
}

// The held boxes: the four cipher lines, then a buyer's line left of the label, the check code
// above the area and an item's line below it, beginning where the cipher does.
const std::vector<Detection> HELD = {
    _box(1181, 302, 1503, 325), _box(1182, 341, 1503, 363), _box(1180, 379, 1502, 405), _box(1180, 418, 1502, 443),
    _box(315, 379, 705, 402),   _box(1448, 243, 1708, 265), _box(1180, 524, 1600, 550)};
const std::vector<bool> CIPHER_UNREAD = {false, false, false, false, true, true, true};
const std::vector<bool> ALL_READ(HELD.size(), true);

struct CipherCase {
    const char* name;
    std::vector<Detection> label;  ///< the read boxes beside the buyer's rows
    std::vector<bool> outside;
};
void PrintTo(const CipherCase& c, std::ostream* os) { *os << c.name; }

class CipherAreaTest : public ::testing::TestWithParam<CipherCase> {};

TEST_P(CipherAreaTest, LeavesOutTheLinesBesideTheLabel) {
    std::vector<Detection> read = _buyer_rows();
    read.insert(read.end(), GetParam().label.begin(), GetParam().label.end());
    EXPECT_EQ(boxes_outside_cipher_area(read, HELD), GetParam().outside);
}

INSTANTIATE_TEST_SUITE_P(Cases, CipherAreaTest, ::testing::ValuesIn(std::vector<CipherCase>{
    {"LabelInTwoStackedBoxes", {_box(1119, 329, 1149, 391, "密码"), _box(1121, 379, 1145, 410, "区")}, CIPHER_UNREAD},
    {"LabelInOneUprightBox", {_box(1119, 329, 1149, 410, "密码区")}, CIPHER_UNREAD},
    {"LabelOneCharacterABox",
     {_box(1121, 329, 1147, 355, "密"), _box(1121, 356, 1147, 382, "码"), _box(1121, 384, 1147, 410, "区")},
     CIPHER_UNREAD},
    {"LabelReadWithoutItsFirstCharacter", {_box(1121, 356, 1147, 382, "码"), _box(1121, 384, 1147, 410, "区")},
     CIPHER_UNREAD},
    {"LabelReadWithAMisreadCharacter",
     {_box(1121, 329, 1147, 355, "密"), _box(1121, 356, 1147, 382, "码"), _box(1121, 384, 1147, 410, "冈")},
     CIPHER_UNREAD},
    {"NoLabel", {}, ALL_READ},
    {"LabelReadAcrossTheLine", {_box(1100, 329, 1170, 353, "密码区")}, ALL_READ},
    {"AnotherAreasLabel", {_box(1121, 340, 1147, 370, "备"), _box(1120, 375, 1147, 403, "注")}, ALL_READ},
    {"LabelsCharactersApart", {_box(1119, 329, 1149, 350, "密码"), _box(1121, 600, 1145, 630, "区")}, ALL_READ},
}), ::testing::PrintToStringParamName());

TEST(CipherAreaTest, AnswersEveryHeldBoxEvenWithoutPoints) {
    std::vector<Detection> read = _buyer_rows();
    read.push_back(_box(1119, 329, 1149, 410, "密码区"));
    std::vector<Detection> held = HELD;
    held.push_back({});
    std::vector<bool> expected = CIPHER_UNREAD;
    expected.push_back(true);
    EXPECT_EQ(boxes_outside_cipher_area(read, held), expected);
    EXPECT_EQ(boxes_outside_cipher_area(read, {}), std::vector<bool>{});
}

}  // namespace
