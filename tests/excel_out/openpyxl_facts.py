"""Reads or writes a workbook with openpyxl, the independent reader for the workbook tests.

read PATH:  prints one "key=value" line per fact (sheet order, active sheet, panes, filters,
            widths and every cell's value, type and look).
write PATH: writes a small workbook with shared strings for the reader under test.
"""
import sys

import openpyxl


def side(border):
    return "/".join(f"{s.style}:{s.color.rgb if s.color is not None else ''}"
                    for s in (border.left, border.right, border.top, border.bottom))


def read(path):
    wb = openpyxl.load_workbook(path)
    print(f"sheets={'|'.join(wb.sheetnames)}")
    print(f"active={wb.active.title}")
    for ws in wb.worksheets:
        print(f"{ws.title}.freeze={ws.freeze_panes}")
        print(f"{ws.title}.filter={ws.auto_filter.ref}")
        print(f"{ws.title}.max_row={ws.max_row}")
        for letter, dim in sorted(ws.column_dimensions.items()):
            print(f"{ws.title}.width.{letter}={dim.width}")
        for row in ws.iter_rows():
            for c in row:
                print(f"{ws.title}!{c.coordinate}={type(c.value).__name__}:{c.value!r}")
                fill = f"{c.fill.fill_type}:{c.fill.fgColor.rgb}" if c.fill.fill_type else "none"
                print(f"{ws.title}!{c.coordinate}.style={c.number_format}|{c.font.name}|{c.font.sz}|"
                      f"bold={bool(c.font.b)}|fill={fill}|border={side(c.border)}|"
                      f"align={c.alignment.horizontal}/{c.alignment.vertical}")


def write(path):
    wb = openpyxl.Workbook()
    first = wb.active
    first.title = "其他"
    first["A1"] = "无关"
    sheet = wb.create_sheet("票据汇总")
    sheet["A1"] = "文件名"
    sheet["A2"] = "a.jpg"
    sheet["B2"] = 12.5
    sheet["C7"] = "末行"
    wb.active = 1
    wb.save(path)


if __name__ == "__main__":
    {"read": read, "write": write}[sys.argv[1]](sys.argv[2])
