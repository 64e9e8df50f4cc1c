#pragma once
// The type-ahead of the pick lists: each typed key narrows a search over the
// entries of a list; what the box shows is the typed text.
#include <QString>
#include <QStringList>

enum class MatchMode {
    Prefix,     // the entry starts with the typed text
    Contains    // the entry holds the typed text anywhere
};

// What a key after which nothing matches does to the typed text.
enum class Unmatched {
    // The key is dropped: the typed text loses its last character (counted
    // without leading blanks) and becomes the last-match text; an empty text
    // takes the last-match text back.
    DropKey,
    // The typed text goes back to the last-match text.
    RestoreLastMatch,
    // The key stays in the typed text (a scanned code); the selection stays
    // on the entry matched last.
    KeepKey
};

struct TypeAheadOptions {
    MatchMode mode = MatchMode::Contains;
    int firstIndex = 0;          // the search starts here and ends with the entries before it
    Unmatched unmatched = Unmatched::DropKey;
};

struct TypeAheadState {
    QString typed;       // the typed text
    QString lastMatch;   // the typed text at its last match
    int matchIndex = 0;  // the entry selected by the last match
};

struct TypeAheadResult {
    bool matched = false;
    int select = -1;     // entry to select; -1: leave the selection
};

// The entry index where `text` (trailing blanks cut, case ignored) is found,
// searching from `first` to the last entry and then the entries before
// `first`, or -1. Every entry can be found.
int findEntry(const QStringList &entries, const QString &text, MatchMode mode, int first);

// One typed character (not Enter, not Backspace).
TypeAheadResult typeAheadKey(const QStringList &entries, TypeAheadState &state, QChar key,
                             const TypeAheadOptions &options);

// Backspace: the typed text loses its last character (counted without blanks
// around); when `followLastMatch` the last-match text follows it.
void typeAheadBackspace(TypeAheadState &state, bool followLastMatch = true);
