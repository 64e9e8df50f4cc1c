// Typing results by keys: the first value after a load is kept whole, a key
// on a heading or spacer row reaches the next result line, a comma that does
// not group digits is refused however the editor is left, and with no visit
// the grid takes nothing.
#include "result_keys.h"

#include <functional>

namespace {

// Working rows holding a comma: none where no print database was set yet.
QStringList workingValues()
{
    if (readBack::printCount("SELECT COUNT(*) FROM TEMP_DT WHERE TEST_V LIKE '%,%'") == 0)
        return {};
    return storedRows("SELECT TEST_V FROM TEMP_DT WHERE TEST_V LIKE '%,%'", db::File::Print);
}

} // namespace

// The visit loads with the cursor on its first result line, so "12.5" typed at
// once is HAEMOGLOBIN's value, whole, and is what is saved.
TEST_F(ResultKeys, FirstValueTypedAfterTheLoadIsKeptWhole)
{
    FRMRP *s = loadByKeys(billVisit());
    FlexGrid *g = s->MF3;
    const int hb = resultRow(g, "NHB");
    ASSERT_EQ(hb, 3) << "under its heading and spacer rows";
    ASSERT_EQ(focused(), g);
    EXPECT_EQ(g->row(), hb);
    EXPECT_EQ(g->col(), 3);

    typeIntoFocus("12.5");
    enterOnFocus();
    EXPECT_EQ(g->textMatrix(hb, 3), "12.5");
    EXPECT_EQ(g->textMatrix(hb, 13), "1");   // below 13-17 for a man
    for (int heading : {1, 2})
        EXPECT_EQ(g->textMatrix(heading, 3), "") << heading;
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    // Enter left the cursor on the closing row below HAEMOGLOBIN: the next
    // value typed goes past the rows that take none, to TOTAL CHOLESTEROL.
    const int cholesterol = resultRow(g, "NTO");
    ASSERT_GT(cholesterol, hb + 2);
    EXPECT_EQ(g->row(), hb + 1);
    typeIntoFocus("180");
    enterOnFocus();
    EXPECT_EQ(g->textMatrix(cholesterol, 3), "180");
    for (int r = hb + 1; r < cholesterol; ++r)
        EXPECT_EQ(g->textMatrix(r, 3).trimmed(), "") << r;

    // A key on a heading row of a test in the middle of the visit, too.
    g->setCurrentCell(cholesterol - 2, 3);
    typeIntoFocus("1");
    ASSERT_TRUE(g->editorOpen());
    EXPECT_EQ(g->editorRow(), cholesterol);
    EXPECT_EQ(g->editorText(), "1");
    typeIntoFocus("75");
    enterOnFocus();
    EXPECT_EQ(g->textMatrix(cholesterol, 3), "175");
    EXPECT_EQ(g->textMatrix(cholesterol - 2, 3), "");

    key(Qt::Key_F11);
    key(Qt::Key_Return);   // PRINT PREVIEW
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(savedValue(s, hb), "12.5");
    EXPECT_EQ(savedValue(s, cholesterol), "175");
}

// "4,9" is refused however the editor is left: the message, the editor open
// with what was typed and the focus, the cell and the tables unchanged.
TEST_F(ResultKeys, RefusedCommaHoweverTheEditorIsLeft)
{
    const QString ref = billVisit();
    struct Way {
        const char *name;
        std::function<void(FRMRP *)> leave;
    };
    const Way ways[] = {
        {"Enter", [](FRMRP *) { key(Qt::Key_Return); }},
        {"Tab", [](FRMRP *) { key(Qt::Key_Tab); }},
        {"Shift+Tab", [](FRMRP *) { key(Qt::Key_Backtab, Qt::ShiftModifier); }},
        {"click on another cell",
         [](FRMRP *s) {
             FlexGrid *g = s->MF3;
             const QRect cell = g->cellRect(resultRow(g, "NTO"), 3).translated(-g->viewport()->pos());
             clickAt(g->viewport(), QRectF(cell).center());
             flushEvents();
         }},
        {"PRINT PREVIEW clicked",
         [](FRMRP *s) {
             s->Command6->setFocus(Qt::MouseFocusReason);   // the press takes the focus, then the click acts
             click(s->Command6);
         }},
        {"F10", [](FRMRP *) { key(Qt::Key_F10); }},
        {"F11", [](FRMRP *) { key(Qt::Key_F11); }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        FRMRP *s = loadByKeys(ref);
        FlexGrid *g = s->MF3;
        const int hb = resultRow(g, "NHB");
        ASSERT_EQ(focused(), g);
        const QString before = g->textMatrix(hb, 3);
        const QStringList saved = storedRows("SELECT TEST_V FROM PER_DT");
        typeIntoFocus("4,9");
        ASSERT_TRUE(g->editorOpen());
        responder.clear();

        way.leave(s);
        flushEvents();
        ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
        EXPECT_TRUE(responder.messages[0].startsWith("\"4,9\" IS NOT A NUMBER")) << responder.messages[0].toStdString();
        EXPECT_TRUE(g->editorOpen());
        EXPECT_EQ(g->editorRow(), hb);
        EXPECT_EQ(g->editorText(), "4,9");
        EXPECT_EQ(focused(), g->editor()) << (focused() ? focused()->objectName().toStdString() : "none");
        EXPECT_EQ(g->row(), hb) << "the cursor stays on the refused cell";
        EXPECT_EQ(g->textMatrix(hb, 3), before);
        EXPECT_EQ(storedRows("SELECT TEST_V FROM PER_DT"), saved);
        EXPECT_TRUE(workingValues().isEmpty()) << workingValues().join('|').toStdString();

        // Mended with a point, the same way takes it.
        responder.clear();
        g->editor()->selectAll();
        typeIntoFocus("4.9");
        way.leave(s);
        flushEvents();
        EXPECT_FALSE(g->editorOpen());
        EXPECT_EQ(g->textMatrix(hb, 3), "4.9");
        EXPECT_EQ(g->textMatrix(hb, 13), "1");   // below its range
        closeScreens();
    }
}

// With no visit loaded the grid takes no typing: it says why and the cell
// stays empty.
TEST_F(ResultKeys, NoVisitNoTyping)
{
    FRMRP *s = openScreen<FRMRP>();
    key(Qt::Key_Up);   // to REF NO, left empty
    ASSERT_EQ(focused(), s->TXTREF);
    key(Qt::Key_Return);
    ASSERT_EQ(focused(), s->MF3);
    ASSERT_FALSE(s->visit.loaded());
    responder.clear();
    typeIntoFocus("1");
    EXPECT_EQ(responder.messages, QStringList{FRMRP::NO_VISIT_TO_TYPE});
    EXPECT_FALSE(s->MF3->editorOpen());
    EXPECT_EQ(s->MF3->textMatrix(1, 3), "");
}
