#pragma once
// Greedy CTC decoding of the recogniser's per-step class probabilities, pure.

#include <filesystem>
#include <string>
#include <vector>

namespace tessavel::ocr {

struct RecognizedText {
    std::string text;  ///< UTF-8, without spaces at either end
    float score = 0;   ///< mean probability of the kept characters; 0 for no text
};

class CtcDecoder {
public:
    /// `keys` are the characters of classes 1..n; class 0 is the blank and class n+1, when the
    /// network has it, a space.
    explicit CtcDecoder(std::vector<std::string> keys);

    /// Reads the key list (one character a line, UTF-8). Throws OcrError naming the file.
    static CtcDecoder load(const std::filesystem::path& key_file);

    std::size_t key_count() const { return keys_.size(); }

    /// One crop's output: `steps` rows of `classes` probabilities. Takes the best class of each
    /// step, merges repeats and drops blanks.
    RecognizedText decode(const float* probabilities, int steps, int classes) const;

private:
    std::vector<std::string> keys_;
};

}  // namespace tessavel::ocr
