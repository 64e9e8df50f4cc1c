#include "common/changed_meanwhile.h"

LaidOver layOverStored(const std::vector<ValueVersions> &values)
{
    LaidOver out;
    QString lines;
    for (size_t i = 0; i < values.size(); ++i) {
        const ValueVersions &v = values[i];
        const bool changedHere = v.mine != v.read;
        out.values.push_back(changedHere ? v.mine : v.stored);
        if (!changedHere || v.stored == v.read || v.stored == v.mine)
            continue;
        out.conflicts.push_back(i);
        lines += v.caption
                 + (v.secret ? QStringLiteral(": CHANGED BY ANOTHER COUNTER\n")
                             : QStringLiteral(": STORED NOW \"%1\"\n").arg(v.storedText));
    }
    if (!lines.isEmpty())
        out.message = QStringLiteral("NOTHING WAS SAVED: ANOTHER COUNTER CHANGED WHAT YOU CHANGED SINCE THIS SCREEN "
                                     "WAS OPENED:\n")
                      + lines;
    return out;
}

QString shownAgainText(const QString &button)
{
    return QStringLiteral("THE SCREEN NOW SHOWS WHAT IS STORED NOW, WITH YOUR OTHER CHANGES STILL ON IT AND NOT YET "
                          "SAVED: TYPE AGAIN WHAT YOU WANT OF THE BOXES NAMED ABOVE, THEN %1.")
        .arg(button);
}
