#pragma once
// The four standard peripheral-smear findings that Esc on a smear line of a
// result grid writes, in the order of their lines. The result screen, the
// histopathology screen and the blood report share them.
#include <QString>
#include <array>

namespace results {

inline const std::array<QString, 4> &smearFindings()
{
    static const std::array<QString, 4> texts{
        QStringLiteral("Normocytic and normochromic . No immature cell seen"),
        QStringLiteral("TLC within normal limit. No immature cell seen"),
        QStringLiteral("Adequate in no."),
        QStringLiteral("None found"),
    };
    return texts;
}

} // namespace results
