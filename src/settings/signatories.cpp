/*
 * Reads and writes the two signatory blocks, four texts each from the first row of DOCTOR1 and
 * DOCTOR2, and edits them on the FRMDR screen. formLoad fills the eight boxes and records the
 * blocks as read. update sends the typed blocks, with that baseline, to updateSignatories. There
 * the stored blocks are re-read inside a transaction, and layOverStored decides whether each block
 * is written, kept as stored or refused. show both fills the boxes and resets the baseline, so
 * each save compares against what it last recorded.
 */
#include "settings/signatories.h"

#include "common/changed_meanwhile.h"
#include "common/dialogs.h"
#include "common/ui.h"
#include "data/db.h"
#include "settings/list_grid.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Only a failed query returns false. With no row or a null block it returns true and changes
// nothing. A Null column follows nullField: Empty clears the line and Blank sets one space.
// KeepsValue matches neither branch, so the line keeps what the caller put there.
bool readBlock(const char *sql, SignatoryBlock *block, NullField nullField, QString *error)
{
    QString why;
    const auto rows = db::rows(db::File::Data, QString::fromLatin1(sql), {}, &why);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    if (rows.empty() || !block)
        return true;
    for (size_t i = 0; i < 4; ++i) {
        const QVariant &f = rows.front()[i];
        if (!f.isNull())
            (*block)[i] = db::text(f);
        else if (nullField == NullField::Empty)
            (*block)[i].clear();
        else if (nullField == NullField::Blank)
            (*block)[i] = QStringLiteral(" ");
    }
    return true;
}

bool writeBlock(const char *sql, const SignatoryBlock &b, QString *error)
{
    return db::exec(db::File::Data, QString::fromLatin1(sql), {b[0], b[1], b[2], b[3]}, error);
}

} // namespace

bool readSignatories(SignatoryBlock *first, SignatoryBlock *second, NullField nullField, QString *error)
{
    // Both reads run even when the first fails. Each failing read overwrites error, so if both
    // fail it holds DOCTOR2's message.
    const bool one = readBlock("SELECT FIELD1, FIELD2, FIELD3, FIELD4 FROM DOCTOR1 LIMIT 1", first, nullField, error);
    const bool two = readBlock("SELECT FIELD1, FIELD2, FIELD3, FIELD4 FROM DOCTOR2 LIMIT 1", second, nullField, error);
    return one && two;
}

SignatoriesSave updateSignatories(const SignatoryBlock &readFirst, const SignatoryBlock &readSecond,
                                  const SignatoryBlock &first, const SignatoryBlock &second)
{
    SignatoriesSave out;
    const auto failed = [&](const QString &why) {
        out.kind = SignatoriesSave::Failed;
        out.message = QStringLiteral("SIGNATORIES NOT SAVED\n") + why;
        return out;
    };
    // The re-read and the writes share one data-file transaction, so the stored values compared
    // are the ones overwritten. Every return before the commit leaves it uncommitted.
    db::Transaction tx(db::File::Data);
    if (!tx.ok())
        return failed(tx.error());
    QString error;
    // out now holds what is stored, with nulls as empty texts. This is the stored side of the
    // comparison and what a conflict reports.
    if (!readSignatories(&out.first, &out.second, NullField::Empty, &error))
        return failed(error);
    // A block is one doctor's: it is laid over as a whole.
    const auto lines = [](const SignatoryBlock &b) { return QStringList(b.begin(), b.end()); };
    // Example: {"DR A", " MD ", "", " "} shows as "DR A / MD".
    const auto shown = [](const SignatoryBlock &b) {
        QStringList parts;
        for (const QString &line : b)
            if (!line.trimmed().isEmpty())
                parts << line.trimmed();
        return parts.join(QStringLiteral(" / "));
    };
    // Index 0 is DOCTOR 1 and index 1 is DOCTOR 2; the conflict loop below maps indices to
    // firstThere and secondThere by this order.
    const LaidOver laid =
        layOverStored({{QStringLiteral("DOCTOR 1"), lines(readFirst), lines(first), lines(out.first), shown(out.first)},
                       {QStringLiteral("DOCTOR 2"), lines(readSecond), lines(second), lines(out.second),
                        shown(out.second)}});
    if (!laid.conflicts.empty()) {
        out.kind = SignatoriesSave::Conflict;
        out.message = laid.message + shownAgainText(QStringLiteral("UPDATE"));
        for (size_t i : laid.conflicts)
            (i == 0 ? out.firstThere : out.secondThere) = true;
        return out;   // rolled back: nothing written
    }
    // QStringList::value gives an empty text past the end, so a shorter list still yields four
    // lines.
    const auto block = [](const QVariant &v) {
        const QStringList l = v.toStringList();
        return SignatoryBlock{l.value(0), l.value(1), l.value(2), l.value(3)};
    };
    const SignatoryBlock newFirst = block(laid.values[0]), newSecond = block(laid.values[1]);
    // The UPDATEs have no WHERE, so every row gets the block. The re-read puts what is stored into
    // out before the commit.
    if (!writeBlock("UPDATE DOCTOR1 SET FIELD1 = ?, FIELD2 = ?, FIELD3 = ?, FIELD4 = ?", newFirst, &error)
        || !writeBlock("UPDATE DOCTOR2 SET FIELD1 = ?, FIELD2 = ?, FIELD3 = ?, FIELD4 = ?", newSecond, &error)
        || !readSignatories(&out.first, &out.second, NullField::Empty, &error) || !tx.commit(&error))
        return failed(error);
    return out;
}

FRMDR::FRMDR()
{
    setObjectName("FRMDR");
    setWindowTitle(QStringLiteral("PATHOLOGIST DETAILS"));
    setBackground(this, SCREEN_BACKGROUND);

    const QString doctorName = QStringLiteral("DOCTOR NAME");
    const QString designation = QStringLiteral("DESIGNATION");
    placed<QLabel>(this, "Label1", 600, 720, 2600, 375, doctorName);
    placed<QLabel>(this, "Label2", 600, 1320, 2600, 375, designation);
    placed<QLabel>(this, "Label3", 360, 3360, 2600, 375, doctorName);
    placed<QLabel>(this, "Label4", 360, 4080, 2600, 375, designation);

    // Each box sends its key presses to eventFilter, which handles Enter, the arrows and Esc.
    auto box = [this](const char *name, int top, int height) {
        auto *b = placed<QLineEdit>(this, name, 3480, top, 3855, height);
        b->installEventFilter(this);
        return b;
    };
    // The designation lines stand 360 twips apart: boxes of that height touch
    // without overlapping.
    TXTDR1 = box("TXTDR1", 720, 360);
    DES1 = box("DES1", 1320, 360);
    DES2 = box("DES2", 1680, 360);
    DES3 = box("DES3", 2040, 495);
    TXTDR2 = box("TXTDR2", 3240, 405);
    DES11 = box("DES11", 3960, 360);
    DES22 = box("DES22", 4320, 360);
    DES33 = box("DES33", 4680, 360);

    Command1 = placed<QPushButton>(this, "Command1", 3600, 5520, 1215, 375, QStringLiteral("UPDATE"));
    Command1->setAutoDefault(true);
    Command2 = placed<QPushButton>(this, "Command2", 4920, 5520, 1095, 375, QStringLiteral("QUIT"));
    Command1->installEventFilter(this);
    Command2->installEventFilter(this);

    QWidget *prev = nullptr;
    for (QWidget *w : boxes()) {
        if (prev)
            setTabOrder(prev, w);
        prev = w;
    }
    setTabOrder(DES33, Command1);
    setTabOrder(Command1, Command2);
    enableFocusTint(this);

    connect(Command1, &QPushButton::clicked, this, [this] { update(); });
    connect(Command2, &QPushButton::clicked, this, [this] { quit(); });
}

// show, update and eventFilter index by this order: 0 to 3 are DOCTOR1's FIELD1 to FIELD4, and 4
// to 7 are DOCTOR2's.
std::array<QLineEdit *, 8> FRMDR::boxes() const
{
    return {TXTDR1, DES1, DES2, DES3, TXTDR2, DES11, DES22, DES33};
}

void FRMDR::formLoad()
{
    SignatoryBlock first, second;
    QString error;
    // A failed read is reported, but the screen still opens; a block whose table failed stays
    // empty.
    if (!readSignatories(&first, &second, NullField::Empty, &error))
        msg(QStringLiteral("THE SIGNATORIES COULD NOT BE READ\n") + error);
    show(first, second, true, true);
    TXTDR1->setFocus();
}

// The baseline is reset even for a block whose boxes are left alone. The next UPDATE then lays the
// typed text over what was stored at this point.
void FRMDR::show(const SignatoryBlock &first, const SignatoryBlock &second, bool showFirst, bool showSecond)
{
    const auto b = boxes();
    for (size_t i = 0; i < 4; ++i) {
        if (showFirst)
            b[i]->setText(first[i]);
        if (showSecond)
            b[i + 4]->setText(second[i]);
    }
    m_readFirst = first;
    m_readSecond = second;
}

void FRMDR::formActivate() { resize(twips(8000), twips(9000)); }

bool FRMDR::update()
{
    const auto b = boxes();
    const SignatoryBlock first{b[0]->text(), b[1]->text(), b[2]->text(), b[3]->text()};
    const SignatoryBlock second{b[4]->text(), b[5]->text(), b[6]->text(), b[7]->text()};
    const SignatoriesSave r = updateSignatories(m_readFirst, m_readSecond, first, second);
    if (r.kind == SignatoriesSave::Failed) {
        msg(r.message);
        return false;
    }
    // What is stored shows: all of it once saved; after a refusal the blocks
    // left as read and those both changed, the others keeping what was typed.
    const bool saved = r.kind == SignatoriesSave::Saved;
    // first == m_readFirst is tested before show replaces the baseline. Example: on a conflict in
    // DOCTOR 2 alone with DOCTOR 1 edited, DOCTOR 1 keeps its typed text and DOCTOR 2 shows what
    // is stored.
    show(r.first, r.second, saved || r.firstThere || first == m_readFirst,
         saved || r.secondThere || second == m_readSecond);
    // The focus goes to DOCTOR 1's name box when that block conflicts, otherwise to DOCTOR 2's.
    if (!saved) {
        msg(r.message);
        (r.firstThere ? TXTDR1 : TXTDR2)->setFocus();
        return false;
    }
    for (QLineEdit *box : b)
        box->setModified(false);
    return true;
}

void FRMDR::quit()
{
    if (m_closing)
        return;
    closeScreen();
}

void FRMDR::closeEvent(QCloseEvent *e)
{
    // The base handler decides whether the close goes ahead. Only the first accepted close sets
    // m_closing and calls showMainMenu, when one is set.
    Screen::closeEvent(e);
    if (!e->isAccepted() || m_closing)
        return;
    m_closing = true;
    if (listScreenExits().showMainMenu)
        listScreenExits().showMainMenu();
}

bool FRMDR::eventFilter(QObject *obj, QEvent *e)
{
    if (obj == Command2 && e->type() == QEvent::FocusIn) {
        // QUIT acts as soon as it receives the focus.
        if (isVisible() && !m_closing)
            quit();
        // Returning false lets QUIT still receive its focus.
        return false;
    }
    if (e->type() != QEvent::KeyPress)
        return Screen::eventFilter(obj, e);
    auto *k = static_cast<QKeyEvent *>(e);
    if (obj == Command1) {
        // Q on UPDATE moves the focus to QUIT, and its focus-in then quits through the branch
        // above.
        if (k->text() == QLatin1String("q") || k->text() == QLatin1String("Q")) {
            Command2->setFocus();
            return true;
        }
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
            leaveByEsc();
            return true;
        }
        return Screen::eventFilter(obj, e);
    }
    const auto b = boxes();
    const auto it = std::find(b.begin(), b.end(), obj);
    if (it == b.end())
        return Screen::eventFilter(obj, e);
    const size_t i = size_t(it - b.begin());
    const int key = k->key();
    if (key == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
        leaveByEsc();
        return true;
    }
    // From DES33, Enter or Down goes to UPDATE. Up on TXTDR1 stays put, but the key is still
    // consumed.
    if (isEnterKey(key) || key == Qt::Key_Down) {
        if (i + 1 < b.size())
            b[i + 1]->setFocus();
        else
            Command1->setFocus();
        return true;
    }
    if (key == Qt::Key_Up) {
        if (i > 0)
            b[i - 1]->setFocus();
        return true;
    }
    return Screen::eventFilter(obj, e);
}
