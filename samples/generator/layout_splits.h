#pragma once
// The seed ranges of the varied pages. Rules are tuned on the tuning split; the validation
// split is never tuned on: it stands for pages nobody here has seen, and is only measured.

#include <QString>
#include <cstdint>
#include <optional>

namespace samples {

inline constexpr std::uint64_t TUNING_FIRST_SEED = 100000;
inline constexpr std::uint64_t VALIDATION_FIRST_SEED = 900000;
inline constexpr std::uint64_t SPLIT_SEEDS = 100000;  ///< how many seeds a split holds

/// The first seed of the split named "tuning" or "validation"; none for another name.
inline std::optional<std::uint64_t> split_first_seed(const QString& split) {
    if (split == QStringLiteral("tuning")) return TUNING_FIRST_SEED;
    if (split == QStringLiteral("validation")) return VALIDATION_FIRST_SEED;
    return std::nullopt;
}

}  // namespace samples
