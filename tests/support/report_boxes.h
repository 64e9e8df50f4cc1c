#pragma once
// The boxes a text report's save writes on each of its rows, for tables of
// two counters' changes to them: typed on the screen (the doctor picked from
// its list), read off the screen, off the stored rows and off the page.
#include "data/db.h"
#include "support/keys.h"
#include "support/render_pdf.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

template <class Screen>
struct ReportBoxCase {
    const char *caption;       // as the save's refusal names it
    const char *column;        // written on every row
    QLineEdit *Screen::*box;   // none: the doctor, "Dr. NAME" picked from the list
    const char *theirs;        // the other counter's
    const char *mine;          // this screen's
};

// `b.mine` typed into its box on `s`, or its doctor picked from the list.
template <class Screen>
void typeMine(Screen *s, const ReportBoxCase<Screen> &b)
{
    if (b.box) {
        (s->*b.box)->setText(QString::fromLatin1(b.mine));
        return;
    }
    s->DLIST->show();
    s->DLIST->setFocus();
    const auto found = s->DLIST->findItems(QString::fromLatin1(b.mine).mid(4), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    s->DLIST->setCurrentItem(found[0]);
    pressEnter(s->DLIST);
    ASSERT_EQ(s->TXTDR->text(), b.mine);
}

template <class Screen>
QString shownBox(Screen *s, const ReportBoxCase<Screen> &b)
{
    return (b.box ? (s->*b.box) : s->TXTDR)->text().trimmed();
}

// The values of `column` on the rows of reference 45 in `table`, blanks at
// their ends aside.
inline QStringList storedColumn(const char *table, const char *column)
{
    QStringList out;
    for (const db::Row &r : readBack::rows(db::File::Data, QStringLiteral("SELECT DISTINCT TRIM(%1) FROM %2 WHERE "
                                                                          "REF_NO = 45")
                                                               .arg(QLatin1String(column), QLatin1String(table))))
        out << db::text(r[0]);
    return out;
}

// The doctor of a visit billed to SELF after the other counter's change and
// this screen's: the other's, this screen's, or SELF.
template <class Screen>
QString doctorAfter(const ReportBoxCase<Screen> &their, const ReportBoxCase<Screen> &my)
{
    return QString::fromLatin1(!their.box ? their.theirs : !my.box ? my.mine : "SELF");
}

// The page in `pdf` names `doctor` after `caption`.
inline void expectPageNames(const QString &pdf, const char *caption, const QString &doctor)
{
    const QString page = pdfText(pdf, true).all();
    EXPECT_TRUE(QRegularExpression(QString::fromLatin1(caption) + "[\\s:]*" + QRegularExpression::escape(doctor))
                    .match(page)
                    .hasMatch())
        << doctor.toStdString() << "\n"
        << page.toStdString();
}

// The one message of a save refused for `b`, changed on both counters.
template <class Screen>
void expectRefusedFor(const QStringList &messages, const ReportBoxCase<Screen> &b)
{
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("NOTHING WAS SAVED: ANOTHER COUNTER CHANGED"));
    EXPECT_TRUE(messages[0].contains(QString("\n%1: STORED NOW \"%2\"\n").arg(b.caption, b.theirs)))
        << messages[0].toStdString();
}
