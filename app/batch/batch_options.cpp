/*
 * Turns the argument list into a BatchOptions in one pass from left to right, and holds the help
 * text. The first argument that does not fit throws, so a caller gets either complete options or a
 * UsageError.
 */
#include "app/batch/batch_options.h"

namespace tessavel::batch {

BatchOptions parse_batch_args(const std::vector<std::string>& args) {
    BatchOptions options;
    bool have_folder = false;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // After "--" the option branches are switched off, so a folder named "-scans" can be given
        // as: -- -scans
        if (!options_ended && arg == "--") {
            options_ended = true;
        } else if (!options_ended && (arg == "--help" || arg == "-h")) {
            options.help = true;
        } else if (!options_ended && arg == "--version") {
            options.version = true;
        } else if (!options_ended && (arg == NO_CONVERT || arg == NO_CONVERT_ALIAS)) {
            options.convert_documents = false;
            options.no_convert_option = arg;
        } else if (!options_ended && arg == "--jsonl") {
            if (i + 1 >= args.size() || args[i + 1].empty()) throw UsageError("--jsonl 需要一个文件名");
            // Takes the next argument as the file name and steps past it, so the loop does not
            // read it again as the folder.
            options.jsonl = args[++i];
        } else if (!options_ended && arg.size() > 1 && arg[0] == '-') {
            throw UsageError("未知选项：" + arg);
        } else if (have_folder) {
            throw UsageError("只能给一个文件夹：" + arg);
        } else {
            options.folder = arg;
            have_folder = true;
        }
    }
    if (!have_folder && !options.help && !options.version) throw UsageError("缺少票据文件夹");
    return options;
}

std::string usage_text() {
    return "用法：tessavel-batch FOLDER [--no-convert] [--jsonl FILE]\n"
           "\n"
           "识别 FOLDER 中的全部票据图片（PDF、OFD 先逐页转成 JPG），把结果写入工作目录里的 Tessavel.xlsx。\n"
           "\n"
           "  --no-convert  不转换 PDF 和 OFD，只识别文件夹里原有的图片（旧名 --no-pdf 同样可用）\n"
           "  --jsonl FILE  另把每张图片的识别结果写成一行 JSON\n"
           "  --help        显示本说明\n"
           "  --version     显示版本\n"
           "\n"
           "退出码：0 已生成 Excel；1 没有可识别的图片；2 出错（原因见标准错误）。\n";
}

}  // namespace tessavel::batch
