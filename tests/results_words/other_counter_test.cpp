// The word list's editing grid saved while another counter changed the same
// list on its own connection since the grid was opened: its change stays,
// the operator's is laid over it, a word both changed refuses the save
// naming what is stored now, nothing written.
#include "common/flex_grid.h"
#include "data/db.h"
#include "data/process_values.h"
#include "results/result_tables.h"
#include "results/word_picker.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "support/other_connection.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace {

struct Case {
    const char *name;
    const char *sql;           // the other counter's change
    const char *there;         // its bound word
    int row;                   // the grid row changed here (words in order: Absent, Nil, Plenty, Present, Pus cells)
    const char *here;          // "" empties it
    const char *told;          // a refusal's line, or nullptr
    QStringList after;
};

const Case CASES[] = {
    {"added there, emptied here", "INSERT INTO MWI (\"DESC\", D_VALUE) VALUES ('URINE', ?)", "Trace", 2, "", nullptr,
     {"Absent", "Plenty", "Present", "Pus cells", "Trace"}},
    {"removed there, added here", "DELETE FROM MWI WHERE \"DESC\" = 'URINE' AND D_VALUE = ?", "Plenty", 6, "Few",
     nullptr, {"Absent", "Few", "Nil", "Present", "Pus cells"}},
    {"changed there, another changed here", "UPDATE MWI SET D_VALUE = ? WHERE D_VALUE = 'Nil'", "None", 4, "Seen",
     nullptr, {"Absent", "None", "Plenty", "Pus cells", "Seen"}},
    {"changed on both", "UPDATE MWI SET D_VALUE = ? WHERE D_VALUE = 'Nil'", "None", 2, "Not seen",
     "\nLINE 2: CHANGED OR REMOVED BY ANOTHER COUNTER\n", {"Absent", "None", "Plenty", "Present", "Pus cells"}},
};

class WordListOtherCounter : public AppFolderTest {};

TEST_F(WordListOtherCounter, TheOtherCountersChangeStays)
{
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.name);
        QString err;
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM MWI"));
        for (const char *w : {"Absent", "Present", "Pus cells", "Plenty", "Nil"})
            ASSERT_TRUE(results::addWord("URINE", w, &err)) << err.toStdString();
        pv().WORD_PICK[4] = "URINE";
        pv().WORD_PICKED = false;
        pv().TYPED_TEXT = "n";
        FRMWI *w = FRMWI::openFresh();
        present(w);
        pressF(w->txtwis, 7);   // the editing grid, as the list stands
        {
            OtherConnection o(db::dataPath(), 5000);
            QSqlQuery q(o.db());
            q.prepare(c.sql);
            q.addBindValue(QString(c.there));
            ASSERT_TRUE(q.exec());
        }
        w->MF4->setTextMatrix(c.row, 2, c.here);
        if (!*c.here)
            w->MF4->setTextMatrix(c.row, 1, "");   // the line emptied, as F9 empties it
        responder.clear();
        w->Command2->click();
        if (c.told) {
            ASSERT_EQ(responder.messages.size(), 1);
            EXPECT_TRUE(responder.messages[0].startsWith("NOTHING WAS SAVED: ANOTHER COUNTER CHANGED"));
            EXPECT_TRUE(responder.messages[0].contains(c.told)) << responder.messages[0].toStdString();
            EXPECT_EQ(w->MF4->textMatrix(c.row, 2), c.here) << "what was typed stays";
        } else {
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        }
        EXPECT_EQ(results::wordList("URINE", &err), c.after);
        closeScreens();
    }
}

} // namespace
