#include "common/type_ahead.h"

#include <gtest/gtest.h>

namespace {

struct Step {
    QString keys;        // typed one by one; '\b' is Backspace
    QString typed;       // typed text afterwards
    int selected;        // entry selected by the last key (-1: none)
};

void run(const char *what, const QStringList &entries, const TypeAheadOptions &o, int startIndex,
         const std::vector<Step> &steps)
{
    TypeAheadState st;
    st.matchIndex = startIndex;
    for (const Step &s : steps) {
        int selected = -1;
        for (QChar c : s.keys) {
            if (c == QChar('\b')) {
                typeAheadBackspace(st);
            } else {
                selected = typeAheadKey(entries, st, c, o).select;
            }
        }
        EXPECT_EQ(st.typed, s.typed) << what << " after " << s.keys.toStdString();
        EXPECT_EQ(selected, s.selected) << what << " after " << s.keys.toStdString();
    }
}

} // namespace

TEST(TypeAhead, DoctorListContainsFromFirstEntry)
{
    const QStringList doctors{" SELF", "ABRAMS", "RAMESH", "VIKRAM"};
    const TypeAheadOptions o{MatchMode::Contains, 0, Unmatched::DropKey};
    run("ram", doctors, o, 0, {{"ram", "ram", 1}});
    run("el finds SELF", doctors, o, 0, {{"el", "el", 0}});
    run("unmatched key dropped", doctors, o, 0, {{"vikx", "vik", 3}});
    run("SELF backspace", doctors, o, 0, {{" SELF\b", " SE", 0}});
    run("SELF then a key that matches nothing", doctors, o, 0, {{" SELFx", " SEL", 0}});
    run("blanks only", doctors, o, 0, {{"  ", "  ", 0}, {"\b", "", -1}});
}

TEST(TypeAhead, PatientTypePrefixFromSecondEntryThenFirst)
{
    const QStringList types{"GENERAL", "CGS", "LAB"};
    const TypeAheadOptions o{MatchMode::Prefix, 1, Unmatched::RestoreLastMatch};
    run("c", types, o, 0, {{"c", "c", 1}});
    run("la then x", types, o, 0, {{"la", "la", 2}, {"x", "la", 2}});
    // The first entry is searched last: it is found too.
    run("G finds GENERAL", types, o, 0, {{"G", "G", 0}});
    run("G after a saved bill", types, o, 1, {{"g", "g", 0}});
    run("x after G", types, o, 0, {{"Gx", "G", 0}});
    run("backspace", types, o, 0, {{"cg\b", "c", 1}});
}

TEST(TypeAhead, GroupListPrefixFromFirstEntry)
{
    const QStringList groups{"BIOCHEMISTRY", "HAEMATOLOGY", "SEROLOGY"};
    const TypeAheadOptions o{MatchMode::Prefix, 0, Unmatched::DropKey};
    run("b", groups, o, 0, {{"b", "b", 0}});
    run("hx", groups, o, 0, {{"hx", "h", 1}});
}

TEST(TypeAhead, TestListNameBox)
{
    const QStringList tests{"NO", "BLOOD SUGAR", "CBC", "HAEMOGRAM", "URINE ROUTINE"};
    // The name box finds the text anywhere from the second entry on.
    run("ana", tests, {MatchMode::Contains, 1, Unmatched::DropKey}, 0, {{"mog", "mog", 3}});
    run("first entry found last", tests, {MatchMode::Contains, 1, Unmatched::DropKey}, 0, {{"n", "n", 4}, {"o", "no", 0}});
    // A scanned code keeps every key.
    run("code", tests, {MatchMode::Contains, 1, Unmatched::KeepKey}, 0, {{"C1", "C1", 2}});
    // The grid's first key matches from the start.
    run("first key", tests, {MatchMode::Prefix, 1, Unmatched::DropKey}, 0, {{"h", "h", 3}, {"x", "h", 3}});
    run("blank first", tests, {MatchMode::Prefix, 1, Unmatched::DropKey}, 0, {{" ", " ", 1}});
}

TEST(TypeAhead, EveryEntryCanBeFound)
{
    // The starter catalogue's first tests: the typed text selects the test it
    // names, the first entry included, in every mode a list uses.
    const QStringList tests{"BLOOD SUGAR FASTING", "BLOOD SUGAR PP", "BLOOD UREA", "CBC"};
    for (const TypeAheadOptions &o : {TypeAheadOptions{MatchMode::Prefix, 1, Unmatched::DropKey},
                                      TypeAheadOptions{MatchMode::Contains, 1, Unmatched::DropKey},
                                      TypeAheadOptions{MatchMode::Prefix, 1, Unmatched::RestoreLastMatch},
                                      TypeAheadOptions{MatchMode::Contains, 0, Unmatched::KeepKey}}) {
        run("fasting", tests, o, 0, {{"blood sugar f", "blood sugar f", 0}});
        run("pp", tests, o, 0, {{"blood sugar p", "blood sugar p", 1}});
        run("cbc", tests, o, 0, {{"cb", "cb", 3}});
    }
    EXPECT_EQ(findEntry(tests, "BLOOD SUGAR F", MatchMode::Prefix, 1), 0);
    EXPECT_EQ(findEntry(tests, "blood", MatchMode::Prefix, 1), 1);   // the search starts at `first`
    EXPECT_EQ(findEntry(tests, "x", MatchMode::Contains, 1), -1);
    EXPECT_EQ(findEntry({}, "x", MatchMode::Contains, 1), -1);
}
