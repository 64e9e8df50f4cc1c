#pragma once
// The blank result lines an older test save stored below a test's last line:
// rows 2 to 999 of TSDT with nothing in them but the test's name and code.
#include "data/db.h"

#include <QString>

inline bool storeOlderBlankLines(const QString &testName, const QString &testCode)
{
    db::Transaction tx(db::File::Data);
    for (int n = 2; n <= 999; ++n) {
        if (!db::exec(db::File::Data,
                      "INSERT INTO TSDT (TEST_NAME, DESCRIPTION, TEST_V, NORMAL_R, T_TYPE, T_CODE, F_TYPE, S_TYPE, "
                      "TS_CODE, GS_CODE, PRICE, TS_TYPE, DMETHOD, DSHORT_DES, PRICE_CGS, PRICE_LAB) "
                      "VALUES (?, ' ', ' ', ' ', ' ', ?, ' ', ' ', ?, ' ', 0, 'Single', ' ', '0', 0, 0)",
                      {testName, n, testCode}))
            return false;
    }
    return tx.commit();
}
