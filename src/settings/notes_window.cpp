/*
 * Keeps ten note lines in ten one-line boxes that several screens can own in turn. A box copies
 * itself into its note line when it loses the focus, and Enter walks down the boxes to box 10,
 * which closes the window. A module-wide hash holds the lines of each owner not in the boxes:
 * takeOver puts the present owner's boxes there, showFor and fillFor take them back out, and
 * readFor answers from the boxes or from the hash depending on who holds the boxes.
 */
#include "settings/notes_window.h"

#include "common/ui.h"
#include "data/process_values.h"
#include "settings/list_grid.h"

#include <QCloseEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

const QColor WHITE(255, 255, 255);

// Lines of screens whose notes are not in the boxes just now.
QHash<QString, NoteLines> &keptLines()
{
    // Keyed by owner name. An entry is added when the boxes change hands or when fillFor finds
    // them shown for someone else, and it is taken out when that owner's lines go back into the
    // boxes.
    static QHash<QString, NoteLines> kept;
    return kept;
}


} // namespace

FRMNT::FRMNT()
{
    setObjectName("FRMNT");
    setWindowTitle(QStringLiteral("NOTES"));
    setBackground(this, SCREEN_BACKGROUND);
    const QFont font = listFont();
    QLineEdit *prev = nullptr;
    for (int k = 1; k <= 10; ++k) {
        // Box k sits 480 twips below box k-1 and is 495 high, so neighbouring boxes overlap by 15
        // twips.
        auto *b = placed<QLineEdit>(this, qPrintable(QStringLiteral("TXTNT%1").arg(k)), 360, 360 + 480 * (k - 1), 7575, 495);
        b->setFont(font);
        b->installEventFilter(this);
        // Any change of the text, typed or written, turns the box white.
        connect(b, &QLineEdit::textChanged, this, [b] { setFocusTint(b, false); });
        if (prev)
            setTabOrder(prev, b);
        prev = b;
        m_boxes[size_t(k - 1)] = b;
    }
}

void FRMNT::formLoad()
{
    for (int k = 1; k <= 10; ++k)
        m_boxes[size_t(k - 1)]->setText(pv().noteLine(k));
    m_boxes[0]->setFocus();
}

void FRMNT::formActivate() { setGeometry(twips(6000), twips(4000), twips(9000), twips(7000)); }

// An out-of-range k gives null, which boxText turns into an empty text and setBoxText into no
// change.
QLineEdit *FRMNT::box(int k) const { return k >= 1 && k <= 10 ? m_boxes[size_t(k - 1)] : nullptr; }

QString FRMNT::boxText(int k) const { return box(k) ? box(k)->text() : QString(); }

void FRMNT::setBoxText(int k, const QString &text)
{
    if (QLineEdit *b = box(k))
        b->setText(text);
}

NoteLines FRMNT::boxTexts() const
{
    NoteLines out;
    for (size_t i = 0; i < 10; ++i)
        out[i] = m_boxes[i]->text();
    return out;
}

void FRMNT::setBoxTexts(const NoteLines &lines)
{
    for (size_t i = 0; i < 10; ++i)
        m_boxes[i]->setText(lines[i]);
}

void FRMNT::takeOver(const QString &owner)
{
    if (m_owner == owner)
        return;
    if (!m_owner.isEmpty())
        keptLines().insert(m_owner, boxTexts());
    m_owner = owner;
}

FRMNT *FRMNT::showFor(const QString &owner)
{
    FRMNT *w = screens().get<FRMNT>();
    // With the same owner, the boxes already hold its lines, edits included, so they are left
    // alone.
    if (w->m_owner != owner) {
        w->takeOver(owner);
        if (keptLines().contains(owner))
            w->setBoxTexts(keptLines().take(owner));
        else
            for (int k = 1; k <= 10; ++k)
                w->setBoxText(k, pv().noteLine(k));
    }
    screens().present(w);
    return w;
}

void FRMNT::fillFor(const QString &owner, const NoteLines &lines)
{
    FRMNT *w = screens().get<FRMNT>();
    // Example: the boxes are shown for owner T and R fills its lines. R's lines go to the hash and
    // the boxes keep T's.
    if (w->isVisible() && w->m_owner != owner) {
        keptLines().insert(owner, lines);
        return;
    }
    w->takeOver(owner);
    // Any kept copy is dropped so that a later showFor does not bring back older lines over these.
    keptLines().remove(owner);
    w->setBoxTexts(lines);
}

NoteLines FRMNT::readFor(const QString &owner)
{
    FRMNT *w = screens().find<FRMNT>();
    // Boxes held by nobody answer for any owner that has no kept lines.
    if (w && (w->m_owner == owner || (w->m_owner.isEmpty() && !keptLines().contains(owner))))
        return w->boxTexts();
    if (keptLines().contains(owner))
        return keptLines().value(owner);
    // If the lines are neither held nor kept, the window is reached and its boxes are read.
    w = screens().get<FRMNT>();
    return w->boxTexts();
}

// Every other box copied itself on FocusOut, so only the focused box is written here before the
// base close.
void FRMNT::closeEvent(QCloseEvent *e)
{
    // The box with the focus keeps its text in its note line.
    for (int k = 1; k <= 10; ++k)
        if (m_boxes[size_t(k - 1)]->hasFocus())
            pv().noteLine(k) = m_boxes[size_t(k - 1)]->text();
    Screen::closeEvent(e);
}

bool FRMNT::eventFilter(QObject *obj, QEvent *e)
{
    // Events of anything but the ten boxes go straight to the base filter.
    const auto it = std::find(m_boxes.begin(), m_boxes.end(), obj);
    if (it == m_boxes.end())
        return Screen::eventFilter(obj, e);
    const int k = int(it - m_boxes.begin()) + 1;
    QLineEdit *b = *it;
    switch (e->type()) {
    case QEvent::FocusIn:
        setFocusTint(b, true);
        break;
    case QEvent::FocusOut:
        setFocusTint(b, false);
        pv().noteLine(k) = b->text();
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (!isEnterKey(key)) {
            // A blank note line takes the typed text in place of its blank.
            replaceBlanksOnType(b, static_cast<QKeyEvent *>(e));
            break;
        }
        // m_boxes[k] is box k+1, the next one down.
        if (k < 10) {
            m_boxes[size_t(k)]->setFocus();
        } else {
            pv().NOTE_LINE10 = b->text();
            // The screen that showed the window places its focus first, so
            // that its window takes the focus back when this one closes.
            emit lastLineEntered();
            closeScreen();
        }
        // Enter is consumed in every box, so the line edit itself never receives it.
        return true;
    }
    default:
        break;
    }
    return Screen::eventFilter(obj, e);
}
