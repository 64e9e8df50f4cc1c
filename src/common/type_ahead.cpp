/*
 * Carries out the type-ahead search and key handling. typeAheadKey adds the key to state.typed,
 * searches with findEntry, and on a match records the index and the text. On a miss it keeps the
 * old selection and reshapes the typed text as options.unmatched says. typeAheadBackspace shortens
 * the text with the same dropLast rule.
 */
#include "common/type_ahead.h"

#include "common/text.h"

#include <algorithm>

namespace {

// Keeps the first (length without blanks around) - 1 characters.
QString dropLast(const QString &s)
{
    // Length is counted trimmed but cut from the untrimmed text: "ab " gives len 2, so the result
    // is "a".
    const int len = s.trimmed().size();
    return len > 0 ? s.left(len - 1) : QString();
}

} // namespace

int findEntry(const QStringList &entries, const QString &text, MatchMode mode, int first)
{
    const QString search = txt::trimRight(text).toLower();
    const int n = static_cast<int>(entries.size());
    // With no entries, max(n,1)-1 is 0, so the clamp range stays valid; the loop then never runs
    // and -1 is returned.
    const int start = std::clamp(first, 0, std::max(n, 1) - 1);
    for (int k = 0; k < n; ++k) {
        // Wraps past the end: n=5, start=3 visits 3, 4, 0, 1, 2.
        const int i = (start + k) % n;
        const QString e = entries[i].toLower();
        if (mode == MatchMode::Prefix) {
            if (e.startsWith(search))
                return i;
        } else if (search.isEmpty() ? !e.isEmpty() : e.contains(search)) {
            return i;
        }
    }
    return -1;
}

TypeAheadResult typeAheadKey(const QStringList &entries, TypeAheadState &state, QChar key,
                             const TypeAheadOptions &options)
{
    TypeAheadResult res;
    state.typed += key;
    const int found = findEntry(entries, state.typed, options.mode, options.firstIndex);
    if (found >= 0) {
        res.matched = true;
        res.select = found;
        state.matchIndex = found;
        // Stores the typed text with its trailing blanks cut.
        state.lastMatch = state.typed.left(txt::trimRight(state.typed).size());
        return res;
    }
    // A miss keeps the selection on the last matched entry while that index is still in the list.
    if (state.matchIndex >= 0 && state.matchIndex < entries.size())
        res.select = state.matchIndex;
    switch (options.unmatched) {
    case Unmatched::DropKey:
        if (state.typed.trimmed().isEmpty()) {
            state.typed = state.lastMatch;
        } else {
            state.typed = dropLast(state.typed);
            state.lastMatch = state.typed;
        }
        break;
    case Unmatched::RestoreLastMatch:
        state.typed = state.lastMatch;
        break;
    case Unmatched::KeepKey:
        break;
    }
    return res;
}

void typeAheadBackspace(TypeAheadState &state, bool followLastMatch)
{
    state.typed = dropLast(state.typed);
    if (followLastMatch)
        state.lastMatch = state.typed;
}
