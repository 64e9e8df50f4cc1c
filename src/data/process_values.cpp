#include "data/process_values.h"

QString &ProcessValues::noteLine(int n)
{
    QString *lines[] = {&NOTE_LINE1, &NOTE_LINE2, &NOTE_LINE3, &NOTE_LINE4, &NOTE_LINE5,
                        &NOTE_LINE6, &NOTE_LINE7, &NOTE_LINE8, &NOTE_LINE9, &NOTE_LINE10};
    static QString outOfRange;
    if (n < 1 || n > 10) {
        outOfRange.clear();
        return outOfRange;
    }
    return *lines[n - 1];
}

ProcessValues &pv()
{
    static ProcessValues values;
    return values;
}

void resetProcessValues() { pv() = ProcessValues{}; }
