#pragma once
// A name that fills its column touches the model printed beside it, and the detector (or the text
// layer's joining) returns both as one box: "*计算机外部设备*无线键盘鼠标27英寸".

#include <optional>
#include <string>

#include "parser/table_columns.h"
#include "parser/text_lines.h"

namespace tessavel::parser {

struct NameAndModel {
    std::string name;
    std::string model;
};

/// The box parted where its text turns from the name's Chinese to a model's Latin letters or
/// figures, when the part from there on, its place estimated from the characters' widths, stands
/// in the model column and the part before it in the name column; none otherwise.
std::optional<NameAndModel> split_model_tail(const TextLine& line, const TableColumns& columns);

}  // namespace tessavel::parser
