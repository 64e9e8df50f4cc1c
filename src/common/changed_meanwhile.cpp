/*
 * Implements the three-way merge behind a save. For each value, layOverStored compares what the
 * screen read, what it holds now and what is stored now, keeps whichever side changed, and gathers
 * the values both sides changed differently into one refusal message. deleteAsRead applies the
 * same stored-since-read test to a delete. lineUpByKey turns keyed lines into the ValueVersions
 * that layOverStored takes, and the text helpers build the operator's wording.
 */
#include "common/changed_meanwhile.h"

LaidOver layOverStored(const std::vector<ValueVersions> &values)
{
    LaidOver out;
    QString lines;
    for (size_t i = 0; i < values.size(); ++i) {
        const ValueVersions &v = values[i];
        const bool changedHere = v.mine != v.read;
        // changedThere compares against storedAsRead when it is set, and against read otherwise.
        // For example, read 5, mine 5 and stored 7 gives no change here but a change there, so 7
        // is kept.
        const bool changedThere = v.stored != v.storedAsRead.value_or(v.read);
        // Left as read: what is stored now, or, where the screen showed what
        // was never stored and nobody stored since, what it shows.
        out.values.push_back(changedHere || (v.storedAsRead && !changedThere) ? v.mine : v.stored);
        // Only a value changed on both sides to different results conflicts. Read 5, mine 6,
        // stored 7 conflicts; read 5, mine 6, stored 6 does not. The conflict indexes point into
        // values.
        if (!changedHere || !changedThere || v.stored == v.mine)
            continue;
        out.conflicts.push_back(i);
        lines += v.caption
                 + (v.secret ? QStringLiteral(": CHANGED BY ANOTHER COUNTER\n")
                             : QStringLiteral(": STORED NOW \"%1\"\n").arg(v.storedText));
    }
    // values is filled for every entry even when there are conflicts; a non-empty message is what
    // marks the save as refused.
    if (!lines.isEmpty())
        out.message = QStringLiteral("NOTHING WAS SAVED: ANOTHER COUNTER CHANGED WHAT YOU CHANGED SINCE THIS SCREEN "
                                     "WAS OPENED:\n")
                      + lines;
    return out;
}

QString shownAgainText(const QString &button)
{
    return QStringLiteral("THE SCREEN NOW SHOWS WHAT IS STORED NOW, WITH YOUR OTHER CHANGES STILL ON IT AND NOT YET "
                          "SAVED: TYPE AGAIN WHAT YOU WANT OF THE BOXES NAMED ABOVE, THEN %1.")
        .arg(button);
}

QString givenAgainText(const QString &record, const QString &name, const QString &since, const QString &key,
                       const QString &kind, const QString &newName, const QString &nothingDone)
{
    return QStringLiteral("%1 (%2) WAS DELETED ON ANOTHER COUNTER %3, AND ITS %4 NOW BELONGS TO ANOTHER %5 (%6): %7")
        .arg(record, name.trimmed(), since, key, kind, newName.trimmed(), nothingDone);
}

DeleteAsRead deleteAsRead(const RecordRead &r, bool found, const std::vector<ValueVersions> &values,
                          const std::optional<QString> &holder)
{
    const QString nothing = QStringLiteral("NOTHING IS DELETED");
    DeleteAsRead out;
    // When the record is not found, the kind is GivenAgain if another record holds its key now,
    // otherwise Gone; either way the message ends with "NOTHING IS DELETED".
    if (!found) {
        out.kind = holder ? DeleteAsRead::GivenAgain : DeleteAsRead::Gone;
        out.message = holder ? givenAgainText(r.record, r.name, r.since, r.key, r.kind, *holder, nothing)
                             : QStringLiteral("%1 (%2) WAS DELETED ON ANOTHER COUNTER %3: %4")
                                   .arg(r.record, r.name.trimmed(), r.since, nothing);
        return out;
    }
    QString lines;
    // mine is not looked at: the only test is whether the stored value moved since it was read.
    for (const ValueVersions &v : values)
        if (v.stored != v.storedAsRead.value_or(v.read))
            lines += v.caption
                     + (v.secret ? QStringLiteral(": CHANGED BY ANOTHER COUNTER\n")
                                 : QStringLiteral(": STORED NOW \"%1\"\n").arg(v.storedText));
    // A found record with no value changed there leaves kind Stands and the message empty.
    if (lines.isEmpty())
        return out;
    out.kind = DeleteAsRead::Changed;
    out.message = QStringLiteral("%1 (%2) WAS CHANGED ON ANOTHER COUNTER %3: %4.\n")
                      .arg(r.record, r.name.trimmed(), r.since, nothing)
                  + lines + QStringLiteral("IT IS NOW SHOWN AS STORED: DELETE AGAIN TO DELETE IT.");
    return out;
}

LinedUp lineUpByKey(const std::vector<KeyedLine> &shown, const std::vector<KeyedLine> &storedAsRead,
                    const std::vector<KeyedLine> &mine, const std::vector<KeyedLine> &stored)
{
    LinedUp out;
    auto find = [](const std::vector<KeyedLine> &lines, const QString &key) -> const KeyedLine * {
        for (const KeyedLine &l : lines)
            if (l.key == key)
                return &l;
        return nullptr;
    };
    // Keys are gathered once each, in the order mine, stored, storedAsRead, shown, so the lines
    // held now come first, in their own order.
    for (const auto *set : {&mine, &stored, &storedAsRead, &shown})
        for (const KeyedLine &l : *set)
            if (!out.keys.contains(l.key))
                out.keys << l.key;
    for (const QString &key : out.keys) {
        const KeyedLine *s = find(shown, key), *r = find(storedAsRead, key), *m = find(mine, key),
                        *n = find(stored, key);
        ValueVersions v;
        // The caption is the first non-empty one found, looking at stored now, then mine, then
        // stored as read, then shown.
        for (const KeyedLine *l : {n, m, r, s})
            if (l && v.caption.isEmpty())
                v.caption = l->caption;
        // A key missing from a set gives an invalid QVariant there. storedAsRead is always set
        // here, even when invalid, so changedThere compares stored with the content as stored at
        // the load and not with read.
        v.read = s ? s->content : QVariant();
        v.storedAsRead = r ? r->content : QVariant();
        v.mine = m ? m->content : QVariant();
        v.stored = n ? n->content : QVariant();
        v.storedText = n ? n->text : QString();
        out.values.push_back(v);
    }
    return out;
}
